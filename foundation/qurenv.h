// foundation/qurenv.h
// Where the programs touch their environment beyond console and file text: the open mode of input
// files, a file's time stamp as text, the time of day in milliseconds, the free heap, and a number
// conversion that tells whether the text was a number. Owns the open mode and its saved copy.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/halt.h"
#include "foundation/host.h"

namespace qur {

inline constexpr int ReadOnlyFileMode = 0;

void qurenv_Init();  // open mode := read-only
void qurenv_Check(bool failed, CheckMessage message);

// Open mode of input files
int FileOpenMode();
void SaveFileMode();     // saved copy := open mode; open mode := read-only
void RestoreFileMode();  // open mode := saved copy

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;
// Opens a file for reading in the open mode (always read-only, so a file may be read-only or open
// elsewhere); empty when it cannot be opened or is not a readable file (a directory, for one).
InputFile OpenInputFile(const std::string& name);

// Numbers
// Empty text or a first character that is not a digit: value 0, code -1. Otherwise code 0 and the
// decimal value, 0 when other characters follow the digits. Digits beyond the 32-bit range stop the
// program ("error in module qurenv: number too large: " and the text) instead of giving a wrong value,
// unless halt_when_too_large is false: then they give 0 as well, as any text that is no 32-bit number.
void StrToLongCode(std::string_view text, std::int32_t& value, std::int16_t& code, bool halt_when_too_large = true);

// Time
// The open file's date and time of last change, "1994-06-09  9:05:04"; empty when unknown, and
// always empty in the Windows flavour.
std::string FileDateText(std::FILE* file);
// Milliseconds since local midnight, in steps of 10 ms. The day is not counted.
std::int32_t MsSinceMidnight();
std::int32_t TimeMs();

// Memory
// The free heap in bytes: the figure after "Memory available: " and the one the memory guards test.
// Cheap enough to call before every allocation: the system is asked at most every 10 ms.
std::int64_t FreeHeapBytes();
// The free heap the figures leave: the least of what the machine can still give, what the control
// group's limit leaves and what the address-space limit leaves. Linux grants memory it does not
// have and kills a process before the last of it is gone, so the machine and the group each keep
// a reserve of MemoryReserveShare of their memory out of the figure.
inline constexpr int MemoryReserveShare = 32;  // a 32nd
std::int64_t FreeBytesOf(const HostMemory& m);

}  // namespace qur
