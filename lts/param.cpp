// lts/param.cpp
#include "lts/param.h"

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Turns the stored program parameters into file names held in one file-scope record, which the
// getters then copy out. ParamFiles has to run before the getters, since a name that is still
// empty ends the program through param_Check. The option queries store nothing and search the
// parameters afresh at each call.
struct State {
  std::string in_file;
  std::string out_file;
  std::string in_file2;
  bool converter_wording = true;
};
State g;

// Searches indexes 2 to 4 only, so a sixth parameter is ignored, and a mixed-case "-Ds" matches
// neither spelling.
bool HasOption(std::string_view lower, std::string_view upper) {
  const auto& params = ProgramParams();
  for (std::size_t i = 2; i < params.size() && i < 5; ++i) {
    if (params[i] == lower || params[i] == upper) return true;
  }
  return false;
}

bool IsDefExt(std::size_t index) {
  const auto& params = ProgramParams();
  return index < params.size() && params[index] == "-DEFEXT";
}

}  // namespace

void param_Init() { g = State{}; }

void param_Check(bool failed, std::string_view message) {
  if (!failed) return;
  std::string line = "error in module param: ";
  line.append(message);
  ConsoleLine(line);
  HaltProgram(ExitParameterError);
}

void ParamFiles(std::string_view ext1, std::string_view ext2) {
  const std::string e1 = LowerStr(ext1);
  const std::string e2 = LowerStr(ext2);
  const auto& params = ProgramParams();
  bool fit = params.size() >= 2;
  if (fit) {
    g.in_file = params[0];
    g.out_file = params[1];
    // rfind from position 0 tests just the start: "a-b.lts" passes, "-b.lts" does not.
    fit = g.in_file.rfind('-', 0) != 0 && g.out_file.rfind('-', 0) != 0;
  }
  if (!fit) {
    if (g.converter_wording) UsageHalt("input_file." + e1 + " output_file." + e2);
    UsageHalt("input_file1." + e1 + " input_file2." + e2);
  }
  if (IsDefExt(2) || IsDefExt(3)) {
    ChangeExt(g.in_file, e1);
    ChangeExt(g.out_file, e2);
  }
  // Copied after the extension change, so ParamInFile2 and ParamOutfile return the same name.
  g.in_file2 = g.out_file;
}

void ParamCompareOptions(std::string_view ext) {
  // Cleared before ParamFiles, whose usage line would otherwise speak of an output file.
  g.converter_wording = false;
  if (!ParamCompareStab()) ConsoleLine("Comparison of initial stabilities deactivated.");
  if (!ParamCompareDiv()) ConsoleLine("Comparison of divergences deactivated.");
  ParamFiles(ext, ext);
}

std::string ParamInfile() {
  param_Check(g.in_file.empty(), "ParamInfile: InFile is empty string");
  return g.in_file;
}

std::string ParamOutfile() {
  param_Check(g.out_file.empty(), "ParamOutfile: OutFile is empty string");
  return g.out_file;
}

std::string ParamInFile2() {
  param_Check(g.in_file2.empty(), "ParamInFile2: InFile2 is empty string");
  return g.in_file2;
}

bool ParamCompareStab() { return !HasOption("-ds", "-DS"); }

bool ParamCompareDiv() { return !HasOption("-dd", "-DD"); }

bool ParamKeepWindow() { return HasOption("-we", "-WE"); }

}  // namespace qur
