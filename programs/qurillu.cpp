// programs/qurillu.cpp
// The LTS illustrator: reads an LTS (or builds a ring), lays it out on a grid and draws it.
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "illustrator/glayout.h"
#include "illustrator/gload.h"
#include "illustrator/grlow.h"
#include "illustrator/gtypes.h"
#include "illustrator/illustrator.h"
#include "windows/textwin.h"
#include "windows/windows.h"

namespace {

// Draws a state graph from an LTS file, or a ring when no file is named. The parameters are
// scanned first: mode letters set the illustrator's globals or the local Modes record, and one
// other parameter may name the file. Loading then sets the node count, which decides whether a
// layout is searched for.
constexpr const char* Synopsis = "input_file.lts [mode]";

struct Modes {
  bool usage_wanted = false;
  bool exclude_loops = false;
  bool keep_text_window = false;
};

void Help() {
  qur::Usage(Synopsis);
  qur::ConsoleLine("- [mode] is optional. It is \"-\" followed by zero or more");
  qur::ConsoleLine("  letters meaning");
  qur::ConsoleLine("    N : print (running) numbers into vertices");
  qur::ConsoleLine("    O : print numbers from LTS file into vertices (overrides \"N\")");
  qur::ConsoleLine("    X : root is frozen at the leftmost column");
  qur::ConsoleLine("    Y : root is frozen at the top row");
  qur::ConsoleLine("    I : inverse mode: uses white background");
  qur::ConsoleLine("    L : loops to vertices are not displayed");
  qur::ConsoleLine("- The parameters may be given in any order.");
  qur::ConsoleLine("");
}

// An absolute path also begins with "/": it is a file when it names one or holds a second "/".
bool IsModeParam(const std::string& p) {
  // The parameter must not be empty, which the caller checks first.
  if (p[0] == '-') return true;
  if (p[0] != '/') return false;
  if (p.size() == 1) return true;
  // "/n" is a mode when no file has that name, while "/tmp/x.lts" is a file because of its second
  // slash.
  return !qur::FileExists(p) && p.find('/', 1) == std::string::npos;
}

void ApplyMode(char ch, Modes& m) {
  // Only the switch value is upper-cased, so the warning for an unknown letter shows it as typed.
  switch (ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
      // The digit is the thickness itself: '3' - '0' gives 3.
      qur::line_thickness = static_cast<std::uint16_t>(ch - '0');
      break;
    case 'N': qur::show_numbers = true; break;
    case 'O': qur::show_file_numbers = true; break;
    case 'X': qur::root_free_x = false; break;
    case 'Y': qur::root_free_y = false; break;
    case 'I': qur::inverse_mode = true; break;
    case 'L': m.exclude_loops = true; break;
    case 'W': m.keep_text_window = true; break;
    case 'H':
    case '?': m.usage_wanted = true; break;
    default: {
      qur::ConsoleLine(std::string("Unknow mode character ") + ch + " -- ignored.");
      qur::ConsoleLine("Press <RETURN>");
      std::string line;
      qur::ReadInputLine(line);
    }
  }
}

int Illustrate(int, char**) {
  qur::windows_Init();
  qur::illustrator_Init();
  qur::GrStartLibrary();
  qur::Banner("LTS Illustrator");
  qur::inverse_mode = false;
  const std::vector<std::string>& params = qur::ProgramParams();
  if (params.size() == 1 && params[0] == "/?") {
    Help();
    return qur::ExitNormal;
  }
  Modes m;
  m.usage_wanted = params.empty();
  std::size_t file_param = 0;
  qur::root_free_x = true;
  qur::root_free_y = true;
  qur::show_numbers = false;
  qur::show_file_numbers = false;
  for (std::size_t i = 1; i <= params.size(); ++i) {
    const std::string& p = params[i - 1];
    if (!p.empty() && IsModeParam(p)) {
      if (p.size() == 1) m.usage_wanted = true;
      for (std::size_t c = 1; c < p.size(); ++c) ApplyMode(p[c], m);
    } else if (p == "?" || file_param != 0) {
      m.usage_wanted = true;
    } else {
      file_param = i;
    }
  }
  if (m.usage_wanted) qur::UsageHalt(Synopsis);
  if (m.exclude_loops) qur::ConsoleLine("Warning: loops are not included!");
  qur::node_cnt = 0;
  qur::lts_graph = nullptr;
  if (file_param != 0) {
    const std::string& name = params[file_param - 1];
    qur::GrSetPictureName(qur::BaseName(name));
    qur::load_lts(name, m.exclude_loops);
  } else {
    qur::GrSetPictureName("ring");
    qur::make_ring();
  }
  if (qur::node_cnt > 0) qur::find_layout();
  if (!m.keep_text_window) qur::CloseTextWindow();
  return qur::ExitNormal;
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Illustrate); }
