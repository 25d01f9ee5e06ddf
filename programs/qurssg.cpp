// programs/qurssg.cpp
// The state space generator: a LOTOS specification in, its complete LTS out, then the report of
// the dynamic memory each record kind took.
#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "behaviour/sbprint.h"
#include "behaviour/sfileout.h"
#include "behaviour/srecur.h"
#include "behaviour/sssg.h"
#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/flavour.h"
#include "foundation/halt.h"
#include "foundation/memreport.h"
#include "foundation/util.h"
#include "lotos/sparser.h"
#include "lts/param.h"
#include "windows/textwin.h"
#include "windows/windows.h"

namespace {

int GenerateStateSpace(int, char**) {
  qur::windows_Init();
  qur::behaviour_Init();
  qur::Banner("State Space Generator");
  qur::bexpr_store_init();
  qur::ParamFiles("LOT", "LTS");
  if (qur::parse_file(qur::ParamInfile())) {  // false after the line naming a missing file: no statistics
    qur::check_recursion();
    qur::bexpr_canonicalise();
    qur::process_definition_record* root = qur::process_with_index(qur::pretty_stdout, 0);
    if (root != nullptr && root->formal_params != nullptr) {
      qur::ConsoleLine("**** Error: process with variable list cannot be used as a root process!");
    } else if (root != nullptr) {
      qur::check_lts_file(qur::ParamOutfile());  // before the work of generating
      qur::set_root_process(root->body);
      qur::generate_lts();
      qur::write_lts(qur::ParamOutfile());
    }
    if constexpr (!qur::WindowsFlavour) qur::PrintMemoryStatistics();  // the Windows form writes none
  }
  qur::EndTextWindow();
  return qur::ExitNormal;
}

}  // namespace

int main(int argc, char** argv) {
  return qur::RunProgramOnStack(argc, argv, GenerateStateSpace, qur::LotosStackBytes);
}
