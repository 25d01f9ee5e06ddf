// behaviour/sfileout.cpp
#include "behaviour/sfileout.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "behaviour/sssg.h"
#include "behaviour/sstates.h"
#include "foundation/halt.h"
#include "foundation/qurenv.h"
#include "foundation/textout.h"
#include "foundation/util.h"
#include "lotos/serror.h"
#include "lotos/sgates.h"
#include "lotos/sparser.h"
#include "lotos/ssymbols.h"

namespace qur {

namespace {

// The decimal digits of n, written backwards so that they end at end; returns where they begin.
// Two digits a step: an LTS file holds millions of numbers.
char* DigitsBefore(char* end, std::uint32_t n) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (n >= 100) {
    const std::uint32_t k = (n % 100) * 2;
    n /= 100;
    *--end = pairs[k + 1];
    *--end = pairs[k];
  }
  if (n >= 10) {
    *--end = pairs[n * 2 + 1];
    *--end = pairs[n * 2];
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// The decimal digits of n from p on; returns where they end.
char* DigitsAt(char* p, std::uint32_t n) {
  int length = 1;
  for (std::uint32_t bound = 10; length < 10 && n >= bound; bound *= 10) ++length;
  DigitsBefore(p + length, n);
  return p + length;
}

[[noreturn]] void internal_sort_error(TextOut& file, action a, int value, int sort) {
  // The symbol line in question has already been written by now. The file is closed before the
  // message is built, and error_halt then ends the run, so no arcs follow.
  file.Close();
  append_error_text("External event with (value " + IntToStr(value) + " of) internal sort ");
  append_error_text(qualified_name(sort_by_number(sort)));
  append_error_text(" on gate " + gate_name(a->gate));
  end_error_message("");
  error_halt();
}

}  // namespace

void sfileout_Init() {}

std::string lts_file_problem(const std::string& name) {
  if (name.size() > static_cast<std::size_t>(MaxLtsFileName))
    return "file name longer than " + IntToStr(MaxLtsFileName) + " characters: " + name;
  // HISTORY holds the command line between "|": a "|" in it ends the value early, and a "--"
  // starts a comment; no tool could read the file back.
  for (const std::string& p : ProgramParams()) {
    for (const char* bad : {"--", "|"}) {
      if (p.find(bad) != std::string::npos)
        return "a file name holding \"" + std::string(bad) + "\" cannot be recorded in the header: " + p;
    }
  }
  if (file_was_read(name)) return "input and output files cannot be same: " + name;
  if (!TextOut::CanOpen(name)) return "error in creating file " + name;
  return "";
}

void check_lts_file(const std::string& name) {
  const std::string problem = lts_file_problem(name);
  IOError(!problem.empty(), problem);
}

namespace {

std::string write_lts_file(const std::string& name) {
  if (std::string problem = lts_file_problem(name); !problem.empty()) return problem;
  number_untraversed_actions();
  TextOut file;
  if (!file.Open(name)) return "error in creating file " + name;
  lts_size size = ss_size();
  file.Line("LTS |B|");
  file.Line("ROOT |" + IntToStr(root_defined() ? root_state()->id : 0) + "|");
  file.Line("NODE_COUNT   |" + IntToStr(size.states) + "|");
  file.Line("ARC_COUNT    |" + IntToStr(size.transitions) + "|");
  file.Line("SYMBOL_COUNT |" + IntToStr(size.actions) + "|");
  if (lts_incomplete()) file.Line("STATUS  |LTS_INCOMPLETE|");
  std::string history = FileDateText(file.File()) + " " + BaseName(ProgramPath());
  for (const std::string& p : ProgramParams()) history += " " + p;
  file.Line("HISTORY      |" + history + "|");
  file.Line("END_HEADER");
  file.Line("SYMBOLS");
  file.Line("0 i");
  for (action a = first_action(); a != nullptr; a = next_action(a)) {
    if (a->id <= 0) continue;
    std::string line = IntToStr(a->id) + " " + gate_name(a->gate);
    std::string image;
    int value = 0;
    int sort = 0;
    sort_table st = a->sorts;
    for (data_table d = a->values; d != nullptr; d = d->next, st = st->next) {
      value = d->value;
      sort = st->sort;
      image = value_image(value, sort);
      line += "!" + image;
    }
    file.Line(line);
    if (!image.empty() && image.back() == '$') internal_sort_error(file, a, value, sort);
  }
  file.Line("END_SYMBOLS");
  file.Line("ARCS");
  // Each arc is written in place; the source's digits are kept while its arcs are written, and
  // every action's digits, by the action's serial, for the whole list.
  struct ActionDigits {
    char text[8];  // an action number has at most 5 digits; copied whole
    std::size_t length;
  };
  static_assert(MaxActions < 100000);
  std::vector<ActionDigits> action_digits(sstates_view::actions.size());
  for (std::size_t n = 0; n < action_digits.size(); ++n) {
    ActionDigits& d = action_digits[n];
    d.length = static_cast<std::size_t>(
        DigitsAt(d.text, static_cast<std::uint32_t>(action_id(sstates_view::actions[n]))) - d.text);
  }
  char source_digits[16];
  std::size_t source_length = 0;
  state source = nullptr;
  for_each_numbered_arc([&](state s, transition t) {
    if (s != source) {
      source = s;
      char* end = source_digits + sizeof source_digits;
      char* begin = DigitsBefore(end - 1, static_cast<std::uint32_t>(s->id));
      end[-1] = ' ';
      source_length = static_cast<std::size_t>(end - begin);
      std::memmove(source_digits, begin, source_length);
    }
    char* p = file.LineRoom();
    std::memcpy(p, source_digits, sizeof source_digits);  // all of it: a fixed size is two stores
    p = DigitsAt(p + source_length, static_cast<std::uint32_t>(transition_target(t)->id));
    *p++ = ' ';
    const ActionDigits& a = action_digits[t->action];
    std::memcpy(p, a.text, sizeof a.text);
    file.EndLine(p + a.length);
  });
  file.Line("END_ARCS");
  file.Line("NODES");
  file.Line("END_NODES");
  file.Line("END_LTS");
  if (!file.Close()) return "error in writing file " + name;
  return "";
}

}  // namespace

void write_lts(const std::string& name) {
  const std::string problem = write_lts_file(name);
  IOError(!problem.empty(), problem);
}

bool write_lts_reported(const std::string& name) {
  const std::string problem = write_lts_file(name);
  if (!problem.empty()) IOErrorLine(problem);
  return problem.empty();
}

}  // namespace qur
