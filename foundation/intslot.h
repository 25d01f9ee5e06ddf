// foundation/intslot.h
// The table of interrupt-vector slots: a handler installed through a slot has the vector it
// replaced saved there, and every changed vector is put back when the program ends.
#pragma once
#include <cstdint>

#include "foundation/tick.h"

namespace qur {

inline constexpr int IntSlotCount = 20;  // slots 1..20

struct IntSlot {
  std::uint8_t Interrupt;
  IntVector Saved;
  IntHandler Installed;
  bool InUse;
};

void intslot_Init();  // clears the slots and joins the exit chain
void ClearIntSlots();

// False, changing nothing, when the slot is outside 1..20 or in use.
bool InstallIntHandler(std::uint8_t interrupt, int slot, IntHandler handler);
void RestoreIntHandler(int slot);  // nothing for a slot outside 1..20 or not in use
void RestoreAllIntHandlers();      // slots 20 down to 1
void IntSlotExitProc();

// For the slot's handler: continue in the vector it replaced.
void ChainIntHandler(int slot);

}  // namespace qur
