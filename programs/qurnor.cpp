// programs/qurnor.cpp
// The LTS normaliser: LTS to AG, AG minimisation, AG back to LTS.
#include "foundation/halt.h"
#include "lts/bag2lts.h"
#include "lts/bconvert.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "windows/textwin.h"
#include "windows/windows.h"

namespace {

// Normalises an LTS by a round trip through the AG form, where the minimising is done, and back.
// One pointer carries the graph through all steps after LtsToAg has set it.
qur::LtsGraph* NormalizeLts(qur::LtsGraph* lts) {
  qur::LtsGraph* ag = nullptr;
  qur::LtsToAg(lts, ag);
  qur::AgToMinimizedAg(ag);
  qur::AgToLts(ag);
  return ag;
}

int Normalize(int, char**) {
  qur::windows_Init();
  const int code = qur::RunConversion({"LTS Normalizer", "LTS", "LTS", qur::InputKind::Lts, NormalizeLts, false});
  qur::EndTextWindow();
  return code;
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Normalize); }
