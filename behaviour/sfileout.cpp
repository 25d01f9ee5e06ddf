// behaviour/sfileout.cpp
#include "behaviour/sfileout.h"

#include <charconv>
#include <cstdint>
#include <string>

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

void AppendNumber(std::string& text, std::int32_t n) {
  char digits[12];
  auto [end, unused] = std::to_chars(digits, digits + sizeof digits, n);
  text.append(digits, end);
}

[[noreturn]] void internal_sort_error(TextOut& file, action a, int value, int sort) {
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
  std::string line;  // one buffer for every arc line: an LTS may have millions
  for_each_numbered_arc([&](state s, transition t) {
    line.clear();
    AppendNumber(line, s->id);
    line += ' ';
    AppendNumber(line, t->target->id);
    line += ' ';
    AppendNumber(line, action_id(t->action));
    file.Line(line);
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
