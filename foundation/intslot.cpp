// foundation/intslot.cpp
#include "foundation/intslot.h"

#include "foundation/exitproc.h"

namespace qur {
namespace {
struct State {
  IntSlot slots[IntSlotCount];
  ExitProcedure previous_exit;
};
State g;

bool ValidSlot(int slot) { return slot >= 1 && slot <= IntSlotCount; }
}  // namespace

void intslot_Init() {
  ClearIntSlots();
  g.previous_exit = ExitProc();
  SetExitProc(IntSlotExitProc);
}

void ClearIntSlots() {
  for (IntSlot& s : g.slots) s = IntSlot{};
}

bool InstallIntHandler(std::uint8_t interrupt, int slot, IntHandler handler) {
  if (!ValidSlot(slot) || g.slots[slot - 1].InUse) return false;
  IntSlot& s = g.slots[slot - 1];
  s.Interrupt = interrupt;
  // Saved before the new handler goes in: the handler may run at once and chain to it.
  GetIntVec(interrupt, s.Saved);
  SetIntVec(interrupt, handler);
  s.Installed = handler;
  s.InUse = true;
  return true;
}

void RestoreIntHandler(int slot) {
  if (!ValidSlot(slot) || !g.slots[slot - 1].InUse) return;
  IntSlot& s = g.slots[slot - 1];
  // The vector goes back before the saved copy is cleared: a last interrupt may still chain.
  RestoreIntVec(s.Interrupt, s.Saved);
  s.InUse = false;
  s.Saved = IntVector{};
}

void RestoreAllIntHandlers() {
  // From slot 20 down: handlers stacked on one interrupt in rising slots unwind to the first vector.
  for (int slot = IntSlotCount; slot >= 1; --slot) RestoreIntHandler(slot);
}

void IntSlotExitProc() {
  SetExitProc(g.previous_exit);
  RestoreAllIntHandlers();
}

void ChainIntHandler(int slot) {
  if (!ValidSlot(slot) || !g.slots[slot - 1].InUse) return;
  const IntSlot& s = g.slots[slot - 1];
  ChainIntVec(s.Interrupt, s.Saved);
}

}  // namespace qur
