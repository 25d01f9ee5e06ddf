// programs/qura2l.cpp
// AG to LTS.
#include "foundation/halt.h"
#include "lts/bag2lts.h"
#include "lts/bconvert.h"
#include "lts/lts.h"

namespace {

// Supplies the step that turns an AG into an LTS for a shared conversion run, which starts once
// lts_Init has prepared the modules.
qur::LtsGraph* ConvertAgToLts(qur::LtsGraph* ag) {
  qur::AgToLts(ag);
  return ag;
}

int Convert(int, char**) {
  qur::lts_Init();
  return qur::RunConversion({"AG to LTS Converter", "AG", "LTS", qur::InputKind::Ag, ConvertAgToLts, false});
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Convert); }
