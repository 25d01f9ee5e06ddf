// tests/foundation/tick_fake.h
// The fake host that the unit tests link in place of tick_linux.cpp: vectors are plain handler
// pointers, and every idle pause is one timer interrupt.
#pragma once
#include "foundation/tick.h"

namespace qur::fake {

struct TickHost {
  IntHandler vectors[256];
  int idles;          // IdleUntilInterrupt calls, each one timer interrupt
  int key_at_idle;    // a key arrives during this idle (0: never)
  bool key_waiting;
  int drops;          // DropKeys calls
};

TickHost& Tick();  // all zero after ResetTick
void ResetTick();

}  // namespace qur::fake
