// foundation/exitproc.cpp
#include "foundation/exitproc.h"

#include <atomic>
#include <cstdlib>

#include "foundation/tick.h"

namespace qur {
namespace {
// Read and changed from the break handler too, hence atomic.
std::atomic<ExitProcedure> g_head{nullptr};
static_assert(std::atomic<ExitProcedure>::is_always_lock_free);
}  // namespace

void exitproc_Init() {
  g_head = nullptr;
  static bool hooked = false;  // the hooks last for the process, the chain for the program
  if (hooked) return;
  hooked = true;
  std::atexit(RunExitChain);
  CatchBreak(RunExitChain);
}

ExitProcedure ExitProc() { return g_head.load(); }

void SetExitProc(ExitProcedure proc) { g_head.store(proc); }

void RunExitChain() {
  while (ExitProcedure proc = g_head.exchange(nullptr)) proc();
}

}  // namespace qur
