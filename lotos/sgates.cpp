// lotos/sgates.cpp
#include "lotos/sgates.h"

#include <vector>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/util.h"

namespace qur {

// Keeps gate names in a vector whose position is the gate id, found by linear search. gate_add
// lower-cases a name and returns its old id, or takes the next free entry. sgates_Init must run
// before the other calls: it sizes the table and enters the five predefined names first, which
// gives them ids 0 to 4.
gate_id gate_i = 0;
gate_id gate_delta = 1;
gate_id gate_delta1 = 2;
gate_id gate_catastrophe = 3;
gate_id gate_error = 4;

namespace {
// 1001 entries of a length byte and 40 characters, as the record statistics show it.
constexpr int GateTableBytes = (MaxGate + 1) * (MaxGateNameLength + 1);

struct State {
  std::vector<std::string> table;  // entries 0..next_free-1 are in use
  int next_free = 0;
};
State g;
}  // namespace

void sgates_Init() {
  g = State{};
  int kind = RegisterRecordType("gate_table", GateTableBytes);
  CheckMemory();
  // Sized in full at once, so gate_name can index any id up to MaxGate; an id not yet in use
  // yields an empty string.
  g.table.assign(MaxGate + 1, std::string());
  CountAllocation(kind);
  gate_i = gate_add("i");
  gate_delta = gate_add("$delta");
  gate_delta1 = gate_add("$delta1");
  gate_catastrophe = gate_add("$catastrophe");
  gate_error = gate_add("$error");
}

void sgates_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("sgates", message.Text());
}

gate_id gate_add(std::string_view text) {
  sgates_Check(text.size() > MaxGateNameLength,
               "string too long: max len = " + IntToStr(MaxGateNameLength));
  std::string name = LowerStr(text);
  gate_id id = gate_lookup(name);
  if (id != NoGate) return id;
  if (g.next_free > MaxGate) {
    ConsoleLine("error: too many different gates. Limit = " + IntToStr(MaxGate));
    HaltProgram(ExitNormal);
  }
  g.table[g.next_free] = name;
  return static_cast<gate_id>(g.next_free++);
}

gate_id gate_lookup(std::string_view text) {
  for (int id = 0; id < g.next_free; ++id) {
    if (g.table[id] == text) return static_cast<gate_id>(id);
  }
  return NoGate;
}

const std::string& gate_name(gate_id id) {
  sgates_Check(id < 0 || id > MaxGate, [&] { return "gate id out of range in gate_name: " + IntToStr(id); });
  return g.table[id];
}

}  // namespace qur
