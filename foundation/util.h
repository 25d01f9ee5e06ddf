// foundation/util.h
// Small routines every program shares: number and case conversion, file paths, words of a line,
// the banner and usage line, the free-memory guard, the io-error halt and the text-line reader.
// Texts are whole std::strings: nothing here cuts a text at a fixed length.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/halt.h"

namespace qur {

inline constexpr int MinFreeHeap = 200;  // free heap bytes below which CheckMemory stops the program
inline constexpr const char* VersionText = "v2.01";

// Numbers and case
std::string IntToStr(std::int64_t value);  // "-12", "0", "345"
// 0 unless the whole text is digits; digits beyond the 32-bit range stop the program (StrToLongCode).
std::int32_t StrToLong(std::string_view text);
// The same, but digits beyond the 32-bit range give 0 too: for the numbers a user types, where a
// wrong number must not end the run.
std::int32_t StrToLongOrZero(std::string_view text);
std::string UpperStr(std::string_view text);    // only a..z change
std::string LowerStr(std::string_view text);    // only A..Z change
// Right-aligns the text in a field of the width (a longer text stays whole).
std::string PadLeft(std::string_view text, std::size_t width);
// The value rounded to the decimals (halves away from zero), right-aligned in the width: (2.25, 5, 1) gives "  2.3".
std::string RealToStr(double value, std::size_t width, int decimals);

// Paths: a separator is "/", ":", "\" or the character 0.
std::string FileNamePart(std::string_view path);  // after the last separator (the whole path when there is none)
std::string BaseName(std::string_view path);      // FileNamePart cut before its first "."
std::string DirPart(std::string_view path);       // up to and including the last separator
void ChangeExt(std::string& path, std::string_view ext);  // DirPart + BaseName + "." + ext
bool FileExists(const std::string& name);         // not empty and opens for reading

// Words: only the blank separates words.
int WordPos(std::uint8_t n, std::string_view text);  // position (from 1) of the n-th word; 0 when none
std::string ExtractWord(std::uint8_t n, std::string_view text);

// Program lines and halts
void Banner(std::string_view title);  // "QUR " + title + "/v2.01"
void Usage(std::string_view synopsis);  // "Usage: " + program base name + " " + synopsis
[[noreturn]] void UsageHalt(std::string_view synopsis);
// Fewer than MinFreeHeap free bytes: "Not enough continuous memory", exit code 0.
void CheckMemory();
// When the condition holds: program base name + " io-error: " + message, exit code 0.
// The message may be a callable, called only when the condition holds (CheckMessage).
void IOError(bool condition, CheckMessage message);
// The line of IOError alone, for a program that goes on after a file error.
void IOErrorLine(std::string_view message);

// Text files
// The next line without its end (CR LF, LF or a lone CR); at the end of the file what was left,
// empty when nothing. Lines are read whole, whatever their length.
std::string ReadLine(std::FILE* file);
// The same, but never more than limit characters: a line that goes on past them sets *too_long and
// is left there, its rest unread, so an endless line costs neither memory nor time.
std::string ReadLine(std::FILE* file, std::size_t limit, bool* too_long);
void SkipLine(std::FILE* file);  // reads through the end of the line, keeping nothing
bool AtEndOfFile(std::FILE* file);  // no character is left to read

}  // namespace qur
