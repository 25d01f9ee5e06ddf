// foundation/fileread.h
// Tokenizer of LTS and AG text files: delivers a file as one stream of characters in which every
// line ends in one blank, comments ("--" to the line end) and blank lines are gone, and the end of
// the file shows as the character 26. Owns the current and previous line, the line count and the
// column of one input file at a time, for the error reports.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qur {

inline constexpr char EndOfFileChar = 26;

// A set of characters; the character 26 is never in one for ReadWhile.
struct CharSet {
  std::array<bool, 256> in{};
  constexpr CharSet& Add(char from, char to) {
    for (int c = static_cast<unsigned char>(from); c <= static_cast<unsigned char>(to); ++c) in[c] = true;
    return *this;
  }
  constexpr CharSet& Add(char c) { return Add(c, c); }
  constexpr bool Contains(char c) const { return in[static_cast<unsigned char>(c)]; }
};

inline constexpr CharSet TokenChars = CharSet{}.Add('0', '9').Add('A', 'Z').Add('_').Add('a', 'z');

void fileread_Init();

// Module state. Line numbers and columns count from 1 and are not cut at 16 bits.
const std::string& CurrentLine();
const std::string& PreviousLine();
std::int32_t LineCount();  // ReadNextLine calls since ResetLineCount
std::int32_t Column();     // position of the current character in CurrentLine

// Lines
void ResetLineCount();
// The next line that is not blank, cut before "--", with one blank appended; empty at the end of the file.
void ReadNextLine(std::FILE* file);

// Characters
char CurrentChar();  // the character 26 beyond the end of CurrentLine
void NextChar(std::FILE* file);
bool IsChar(char c);
bool IsWhite();  // TAB, CR or blank
void SkipWhite(std::FILE* file);  // crosses line ends
bool IsBlank();  // TAB or blank before the last character of the line
void SkipBlanks(std::FILE* file);  // stays on the line

// Words
void ReadWhile(std::FILE* file, std::string& text, const CharSet& set);
void ReadUntil(std::FILE* file, std::string& text, const CharSet& set);
void ReadToken(std::FILE* file, std::string& text);  // empty: the current character cannot start a token
// A value between two equal delimiter characters, which may run across lines; a missing closing
// delimiter writes its three-line report and sets error.
void ReadDelimited(std::FILE* file, std::string& text, bool& error);

// Reports
// Four lines: the current line with its number, a caret under the current character with the
// message, " ERROR IN INPUT FILE" and an empty line. Does not stop the program.
void ReportError(std::string_view message);
// True when the file opens and its first line, after leading blanks, begins with "LTS".
bool IsLTSFile(const std::string& name);

}  // namespace qur
