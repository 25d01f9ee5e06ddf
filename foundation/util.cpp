// foundation/util.cpp
#include "foundation/util.h"

#include <cmath>
#include <cstdlib>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/pool.h"
#include "foundation/qurenv.h"

namespace qur {
namespace {

bool IsSeparator(char c) { return c == '/' || c == ':' || c == '\\' || c == '\0'; }

// Scans from the back and gives the index just after the last separator: 2 for "a/b.c", 0 when
// there is none. A path ending in a separator gives its full size, so its file part is empty.
std::size_t FilePartStart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

std::string ProgramBaseName() { return BaseName(ProgramPath()); }

}  // namespace

// Numbers and case

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::int32_t StrToLong(std::string_view text) {
  std::int32_t value = 0;
  std::int16_t code = 0;
  StrToLongCode(text, value, code);
  return code == 0 ? value : 0;
}

std::int32_t StrToLongOrZero(std::string_view text) {
  std::int32_t value = 0;
  std::int16_t code = 0;
  StrToLongCode(text, value, code, false);
  return code == 0 ? value : 0;
}

std::string UpperStr(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    // The range is tested by hand, so the result does not depend on the locale and bytes outside
    // a..z pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string LowerStr(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string s;
  // The sizes are unsigned: without this test a text longer than the width would make the
  // difference wrap to a huge count.
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s.append(text);
  return s;
}

// Rounds once to a whole number of the smallest decimal unit, then splits that into digits. For
// 2.25 and 1 decimal, scale is 10 and 22.5 rounds to 23, giving "2" and "3". The sign comes from
// the rounded number, so -0.04 with 1 decimal gives "0.0", while -0.5 keeps its minus although its
// whole part is 0.
std::string RealToStr(double value, std::size_t width, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::int64_t scaled = std::llround(value * static_cast<double>(scale));  // halves away from zero
  std::string text = scaled < 0 ? "-" : "";
  std::int64_t magnitude = std::llabs(scaled);
  text += std::to_string(magnitude / scale);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % scale);
    text += '.';
    // The remainder has lost its leading zeros: 3.05 with 2 decimals leaves 5, which needs one "0"
    // in front to become ".05".
    text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return PadLeft(text, width);
}

// Paths

std::string FileNamePart(std::string_view path) { return std::string(path.substr(FilePartStart(path))); }

std::string BaseName(std::string_view path) {
  std::string name = FileNamePart(path);
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string DirPart(std::string_view path) { return std::string(path.substr(0, FilePartStart(path))); }

// Only a dot in the file part counts: "a.b/c.d" with "e" becomes "a.b/c.e", and a name without an
// extension gets one. The new path is complete before path is overwritten, so ext may be a view
// into path.
void ChangeExt(std::string& path, std::string_view ext) {
  std::string changed = DirPart(path) + BaseName(path);
  changed += '.';
  changed.append(ext);
  path = std::move(changed);
}

bool FileExists(const std::string& name) { return !name.empty() && OpenInputFile(name) != nullptr; }

// Words

int WordPos(std::uint8_t n, std::string_view text) {
  int count = 0;
  std::size_t pos = 0;  // from 0 here; the result counts from 1
  // In " ab c" the second word is found at index 4, so the result is 5. For n = 0 the loop does
  // not start and the result is 0.
  while (pos < text.size() && count != n) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos < text.size()) {
      ++count;
      if (count == n) return static_cast<int>(pos) + 1;
      while (pos < text.size() && text[pos] != ' ') ++pos;
    }
  }
  return 0;
}

std::string ExtractWord(std::uint8_t n, std::string_view text) {
  int pos = WordPos(n, text);
  if (pos == 0) return "";
  std::string_view rest = text.substr(static_cast<std::size_t>(pos) - 1);
  // For the last word find gives npos, and substr then takes all that is left.
  return std::string(rest.substr(0, rest.find(' ')));
}

// Program lines and halts

void Banner(std::string_view title) {
  std::string line = "QUR ";
  line.append(title).append("/").append(VersionText);
  ConsoleLine(line);
}

void Usage(std::string_view synopsis) {
  std::string line = "Usage: " + ProgramBaseName() + " ";
  line.append(synopsis);
  ConsoleLine(line);
}

void UsageHalt(std::string_view synopsis) {
  Usage(synopsis);
  HaltProgram(ExitNormal);
}

void CheckMemory() {
  if (FreeHeapBytes() < MinFreeHeap) {
    ConsoleLine("Not enough continuous memory");
    HaltProgram(ExitNormal);
  }
}

void IOError(bool condition, CheckMessage message) {
  if (!condition) return;
  IOErrorLine(message.Text());
  HaltProgram(ExitNormal);
}

void IOErrorLine(std::string_view message) {
  std::string line = ProgramBaseName() + " io-error: ";
  line.append(message);
  ConsoleLine(line);
}

// Text files

namespace {

// A file is read by one thread only, so the characters are taken without the stream's lock.
// Stops after limit characters when the line goes on; keep says whether they are stored.
bool ReadLineInto(std::FILE* file, std::size_t limit, bool keep, std::string& line) {
  std::size_t length = 0;
  int c;
  while ((c = getc_unlocked(file)) != EOF) {
    if (c == '\n') break;
    if (c == '\r') {
      int next = getc_unlocked(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      break;
    }
    if (length == limit) {
      std::ungetc(c, file);
      return false;
    }
    ++length;
    if (keep) line.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

std::string ReadLine(std::FILE* file) {
  std::string line;
  ReadLineInto(file, std::string::npos, true, line);
  return line;
}

std::string ReadLine(std::FILE* file, std::size_t limit, bool* too_long) {
  std::string line;
  *too_long = !ReadLineInto(file, limit, true, line);
  return line;
}

void SkipLine(std::FILE* file) {
  std::string none;
  ReadLineInto(file, std::string::npos, false, none);
}

bool AtEndOfFile(std::FILE* file) {
  // The stream's end flag is set only by a read that fails, so one character is read and put back
  // for the next ReadLine.
  int c = getc_unlocked(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return false;
}

}  // namespace qur
