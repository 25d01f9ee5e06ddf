// lotos/spretty.cpp
#include "lotos/spretty.h"

#include <string>

#include "foundation/console.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Turns a stream of words into wrapped, indented text, with one layout state for the whole module.
// pretty_word settles the blank before a word from the marks on both sides of the gap, then starts
// a new line first if the word does not fit or a break is due. The open and close variants change
// the indent after their word. Column, indent and prefix are shared whatever file is passed, so
// one text must be finished before pretty_reset starts another.
constexpr int LineStartMark = -9;

struct State {
  int pretty_column = 0;
  int pretty_indent = 0;
  int pretty_line_indent = 0;
  bool pretty_force = false;
  int pretty_last_mark = LineStartMark;
  std::string pretty_prefix;
};
State g;

void write(pretty_file file, std::string_view text) {
  if (file == pretty_stdout) {
    ConsoleWrite(text);
  } else {
    file->Write(text);
  }
}

void end_line(pretty_file file) {
  if (file == pretty_stdout) {
    ConsoleLine("");
  } else {
    file->Line("");
  }
}

int mark_of(char c) { return c == ' ' ? 1 : c == PrettyNoBlank ? -1 : 0; }

}  // namespace

void spretty_Init() {
  g = State{};
  pretty_reset_empty(pretty_stdout);
}

void pretty_reset(pretty_file file, std::string_view prefix) {
  g = State{};
  g.pretty_prefix = std::string(prefix);
  end_line(file);
  write(file, g.pretty_prefix);
}

void pretty_reset_empty(pretty_file file) { pretty_reset(file, ""); }

void pretty_word(pretty_file file, std::string_view word) {
  word = word.substr(0, PrettyWidth);
  int lead = 0;
  if (!word.empty()) {
    lead = mark_of(word.front());
    if (lead != 0) word.remove_prefix(1);
  }
  int trail = lead;
  if (!word.empty()) {
    trail = mark_of(word.back());
    if (trail != 0) word.remove_suffix(1);
  }
  // The marks on both sides of the gap are summed: wanted (1) and forbidden (-1) give 0 and no
  // blank. LineStartMark outweighs a wanted blank: -9 + 1 = -8.
  const bool blank = g.pretty_last_mark + lead > 0;
  g.pretty_column += static_cast<int>(word.size()) + (blank ? 1 : 0);
  if (g.pretty_column > PrettyWidth || g.pretty_force) {
    pretty_newline(file);
    g.pretty_column += static_cast<int>(word.size());  // no blank at a line start
  } else if (blank) {
    write(file, " ");
  }
  write(file, word);
  g.pretty_last_mark = trail;
}

void pretty_word_open(pretty_file file, std::string_view word) {
  pretty_word(file, word);
  g.pretty_indent += PrettyIndentStep;
}

void pretty_word_close(pretty_file file, std::string_view word) {
  const bool force = g.pretty_force;
  // A pending break is held back during the closing word, so a run of closing words can share a
  // line and the break waits for the next ordinary word.
  g.pretty_force = false;
  pretty_word(file, word);
  g.pretty_force = force;
  g.pretty_indent -= PrettyIndentStep;
  if (g.pretty_indent < g.pretty_line_indent) g.pretty_force = true;
}

void pretty_newline(pretty_file file) {
  end_line(file);
  write(file, g.pretty_prefix);
  g.pretty_force = false;
  // A negative indent writes no blanks and counts as none, so the line still ends before column 78.
  const int blanks = g.pretty_indent > 0 ? g.pretty_indent : 0;
  write(file, std::string(static_cast<std::size_t>(blanks), ' '));
  g.pretty_column = static_cast<int>(g.pretty_prefix.size()) + blanks;
  g.pretty_line_indent = g.pretty_indent;
  g.pretty_last_mark = LineStartMark;
}

void pretty_integer(pretty_file file, std::int16_t n) { pretty_word(file, IntToStr(n)); }

}  // namespace qur
