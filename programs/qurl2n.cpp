// programs/qurl2n.cpp
// LTS to minimised AG.
#include "foundation/halt.h"
#include "lts/bconvert.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "lts/lts.h"

namespace {

// Chains two steps for a shared conversion run: LtsToAg sets the null pointer to a new AG, which
// is then minimised. The order is fixed, as minimising works on an AG.
qur::LtsGraph* LtsToNormalizedAg(qur::LtsGraph* lts) {
  qur::LtsGraph* ag = nullptr;
  qur::LtsToAg(lts, ag);
  qur::AgToMinimizedAg(ag);
  return ag;
}

int Convert(int, char**) {
  qur::lts_Init();
  return qur::RunConversion(
      {"LTS to normalized AG Converter", "LTS", "AGM", qur::InputKind::Lts, LtsToNormalizedAg, true});
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Convert); }
