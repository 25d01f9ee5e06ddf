// lotos/serror.cpp
#include "lotos/serror.h"

#include <string>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "lotos/fileinpu.h"
#include "lotos/sinput.h"
#include "lotos/stypes.h"

namespace qur {
namespace {

// Gathers one error report in a single module state and writes it to the console in pieces. A mark
// lists the source up to its line and puts its character into the marker line, while message text
// collects in a buffer. flush_listing writes out both; it also runs when a mark moves to another
// line or added text would not fit. Ending a message and halting flush first, so pending output
// still appears.
struct State {
  std::string listing_prefix = "*** ";
  std::string listed_file = " ";  // one blank, which no file name equals
  std::uint16_t listed_line = 0;
  std::string marker_line;
  std::string error_message;
};
State g;

void list_lines(const std::string& file, std::uint16_t last) {
  line_file lf;
  open_line_file(lf, file);
  line_record record;
  int status = LineRead;
  while (g.listed_line < last) {
    ++g.listed_line;
    get_source_line(lf, g.listed_line, record, status);
    ConsoleLine("  > " + record.text.substr(0, record.length));
  }
  close_line_file(lf);
}

}  // namespace

void serror_Init() { reset_listing(); }

void reset_listing() { g = State{}; }

void mark_error_position(std::string_view file_name, std::uint16_t line, int column, char character) {
  const std::string file(file_name.substr(0, MaxLineFileName));
  if (file.empty() || line == 0) return;
  if (file != g.listed_file || line != g.listed_line) {
    flush_listing();
    if (file != g.listed_file || line < g.listed_line || line - g.listed_line > ListingContext) {
      ConsoleLine(g.listing_prefix + file + " : " + IntToStr(line));
      g.listed_line = static_cast<std::uint16_t>(line - 1);
      g.listed_file = file;
      g.listing_prefix = "  * ";
    }
    if (g.listed_line < line) list_lines(file, line);
  }
  if (column > 0 && column <= MaxLineText && character != ' ') {
    const auto at = static_cast<std::size_t>(column - 1);
    if (g.marker_line.size() <= at) g.marker_line.resize(at + 1, ' ');
    // A '!' already in this column stays, whatever character is marked there later.
    if (g.marker_line[at] != '!') g.marker_line[at] = character;
  }
}

void append_error_text(std::string_view text) {
  if (text.size() + g.error_message.size() > MaxErrorMessage) flush_listing();
  g.error_message.append(text);
  if (g.error_message.size() > MaxErrorMessage) g.error_message.resize(MaxErrorMessage);
}

void end_error_message(std::string_view text) {
  append_error_text(text);
  flush_listing();
  reset_listing();
}

void error_halt() {
  flush_listing();
  HaltProgram(ExitInputError);
}

void flush_listing() {
  if (!g.marker_line.empty()) {
    ConsoleLine("    " + g.marker_line);
    g.marker_line.assign(1, ' ');
  }
  if (!g.error_message.empty()) {
    ConsoleLine(g.listing_prefix + g.error_message);
    reset_listing();
    // Set after the reset, which restores the opening prefix, so that the next piece of a long
    // message is shown as a continuation.
    g.listing_prefix = "  * ";
  }
}

}  // namespace qur
