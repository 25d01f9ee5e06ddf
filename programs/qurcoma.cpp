// programs/qurcoma.cpp
// The comparator: tells whether two normalised AG files are equivalent. A batch script tests its
// exit code, so every halt ends with a code of its own, never with the code of "equivalent".
#include <string>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "lts/bcompare.h"
#include "lts/bfilein.h"
#include "lts/lts.h"
#include "lts/param.h"

namespace qur {
namespace {

constexpr int ExitEquivalent = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitHalted = 2;  // usage, io-error, module check; the parameter module keeps its 10

int Compare(int, char**) {
  lts_Init();
  Banner("Normalized AG Comparator");
  ParamCompareOptions("AGM");
  const std::string first_name = ParamInfile();
  const std::string second_name = ParamInFile2();
  ConsoleLine("    " + first_name + " compared to " + second_name);
  LtsGraph* first = nullptr;
  FileHeader* first_header = nullptr;
  ReadAg(first, first_name, first_header);
  CheckDistinctSymbols(first, first_name);
  LtsGraph* second = nullptr;
  FileHeader* second_header = nullptr;
  ReadAg2(second, second_name, second_header, first);
  int exit_code = ExitDifferent;
  const bool compare_stabilities = ParamCompareStab();
  const bool compare_divergences = ParamCompareDiv();
  if (CompareAgs(first, second, first_name, second_name, compare_stabilities, compare_divergences)) {
    ConsoleLine("");
    ConsoleLine("AGs are equivalent.");
    exit_code = ExitEquivalent;
  }
  ConsoleLine("");
  if (!compare_stabilities) {
    ConsoleLine(compare_divergences ? "Differences of initial stabilities, if any, were ignored."
                                    : "Differences of initial stabilities and divergences, if any, were ignored.");
  } else if (!compare_divergences) {
    ConsoleLine("Differences of divergences, if any, were ignored.");
  }
  ConsoleLine("End of comparison.");
  return exit_code;
}

}  // namespace
}  // namespace qur

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, qur::Compare, qur::ExitHalted); }
