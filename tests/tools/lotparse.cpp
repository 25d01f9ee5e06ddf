// tests/tools/lotparse.cpp
// Reads a LOTOS specification exactly as the state space generator does up to the end of parsing
// and stops there, so that the parser's end-to-end cases run on their own.
#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "lotos/sparser.h"
#include "lts/param.h"

namespace {

int ParseOnly(int, char**) {
  qur::behaviour_Init();
  qur::Banner("State Space Generator");
  qur::bexpr_store_init();
  qur::ParamFiles("LOT", "LTS");
  qur::parse_file(qur::ParamInfile());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, ParseOnly); }
