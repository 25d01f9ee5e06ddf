// programs/qurl2a.cpp
// LTS to AG, not minimised.
#include "foundation/halt.h"
#include "lts/bconvert.h"
#include "lts/blts2ag.h"
#include "lts/lts.h"

namespace {

// Supplies the LTS to AG step for a shared conversion run. The pointer starts null and LtsToAg
// sets it to the graph that is returned, without minimising it.
qur::LtsGraph* ConvertLtsToAg(qur::LtsGraph* lts) {
  qur::LtsGraph* ag = nullptr;
  qur::LtsToAg(lts, ag);
  return ag;
}

int Convert(int, char**) {
  qur::lts_Init();
  return qur::RunConversion({"LTS to AG Converter", "LTS", "AG", qur::InputKind::Lts, ConvertLtsToAg, true});
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Convert); }
