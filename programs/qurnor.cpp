// programs/qurnor.cpp
// The LTS normaliser: LTS to AG, AG minimisation, AG back to LTS.
#include "foundation/halt.h"
#include "lts/bag2lts.h"
#include "lts/bconvert.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "lts/lts.h"

namespace {

qur::LtsGraph* NormalizeLts(qur::LtsGraph* lts) {
  qur::LtsGraph* ag = nullptr;
  qur::LtsToAg(lts, ag);
  qur::AgToMinimizedAg(ag);
  qur::AgToLts(ag);
  return ag;
}

int Normalize(int, char**) {
  qur::lts_Init();
  return qur::RunConversion({"LTS Normalizer", "LTS", "LTS", qur::InputKind::Lts, NormalizeLts, false});
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Normalize); }
