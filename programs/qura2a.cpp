// programs/qura2a.cpp
// AG to minimised AG.
#include "foundation/halt.h"
#include "lts/bconvert.h"
#include "lts/bminimiz.h"
#include "lts/lts.h"

namespace {

// Supplies the minimising step for a shared conversion run from AG to AGM. The step returns its ag
// pointer as it stands after AgToMinimizedAg.
qur::LtsGraph* AgToNormalizedAg(qur::LtsGraph* ag) {
  qur::AgToMinimizedAg(ag);
  return ag;
}

int Convert(int, char**) {
  qur::lts_Init();
  return qur::RunConversion(
      {"AG to normalized AG Converter", "AG", "AGM", qur::InputKind::Ag, AgToNormalizedAg, true});
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Convert); }
