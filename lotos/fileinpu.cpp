// lotos/fileinpu.cpp
#include "lotos/fileinpu.h"

#include <cstdio>

#include "foundation/util.h"
#include "lotos/stypes.h"

namespace qur {
namespace {

void reopen(line_file& lf) {
  lf.handle.reset();
  SaveFileMode();
  lf.handle = OpenInputFile(lf.name);
  RestoreFileMode();
}

bool at_end(line_file& lf) { return !lf.handle || std::ferror(lf.handle.get()) || AtEndOfFile(lf.handle.get()); }

void position_line_file(line_file& lf) {
  if (lf.next_line > lf.wanted_line) {
    reopen(lf);
    lf.next_line = lf.handle ? 1 : 0;
    if (!lf.handle) lf.wanted_line = 0;
  }
  while (lf.next_line < lf.wanted_line) {
    if (at_end(lf)) {
      lf.wanted_line = lf.next_line;
    } else {
      SkipLine(lf.handle.get());
      ++lf.next_line;
    }
  }
}

}  // namespace

void fileinpu_Init() {}

void open_line_file(line_file& lf, std::string_view name) {
  lf.name = std::string(name.substr(0, MaxLineFileName));
  reopen(lf);
  lf.next_line = lf.handle ? 1 : 0;
  lf.wanted_line = lf.next_line;
}

int close_line_file(line_file& lf) {
  lf.name.clear();
  lf.next_line = 0;
  lf.wanted_line = 0;
  if (!lf.handle) return 0;
  return std::fclose(lf.handle.release()) == 0 ? 0 : 1;
}

void seek_line_file(line_file& lf, std::uint16_t n) { lf.wanted_line = n; }

bool line_file_eof(line_file& lf) {
  position_line_file(lf);
  return at_end(lf);
}

std::string read_line_file(line_file& lf) {
  position_line_file(lf);
  std::string text;
  if (lf.next_line == lf.wanted_line && !at_end(lf)) {
    // A line of MaxRawLine characters is too long already: more of it is never held.
    bool too_long = false;
    text = ReadLine(lf.handle.get(), MaxRawLine, &too_long);
    ++lf.next_line;
    if (std::ferror(lf.handle.get())) text.clear();
  }
  lf.wanted_line = lf.next_line;
  return text;
}

}  // namespace qur
