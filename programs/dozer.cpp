// programs/dozer.cpp
// dozer: waits the given number of timer ticks, or until a key is pressed, for batch scripts.
#include "foundation/console.h"
#include "foundation/doze.h"
#include "foundation/exitcode.h"
#include "foundation/exitproc.h"
#include "foundation/foundation.h"
#include "foundation/halt.h"
#include "foundation/intslot.h"

namespace {

int Dozer(int argc, char** argv) {
  qur::foundation_Init();
  // Only this program hooks the end of the program and the timer interrupt.
  qur::exitproc_Init();
  qur::intslot_Init();
  qur::doze_Init();
  if (argc != 2) {
    qur::ConsoleLine("Usage: dozer <tick count>");
    return qur::ExitNormal;
  }
  qur::Doze(qur::TickLimit(argv[1]));
  return qur::ExitNormal;
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Dozer); }
