// lotos/svalcons.cpp
#include "lotos/svalcons.h"

#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {
namespace {

struct State {
  int placeholder_serial = 1;  // wider than the stored value, so the limit is seen before a wrap
};
State g;

void svalcons_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("svalcons", message.Text());
}

}  // namespace

// Belongs with a freshly made store: serials start again at 1, and a placeholder still in the
// table with the same serial would be found by vexpr_intern and shared.
void svalcons_Init() { g = State{}; }

// The serial stored as the value makes the key differ from those of earlier placeholders, so
// interning makes a new frame. Serial 32000 is the last one admitted.
vexpr vexpr_undefined() {
  svalcons_Check(g.placeholder_serial > MaxPlaceholderSerial,
                 "more than 32000 placeholders, variables, operators and conversions");
  vexpr_key key;
  key.opcode = vop_undefined;
  key.value = static_cast<std::int16_t>(g.placeholder_serial++);
  return vexpr_intern(key);
}

// Equal sort and value give the same shared frame. The limits are tested on the int arguments,
// since narrowing 65537 to 16 bits would give a valid-looking 1.
vexpr vexpr_constant(int sort, int value) {
  svalcons_Check(sort < MinValue || sort > MaxValue || value < MinValue || value > MaxValue, [&] {
    return "constant " + IntToStr(value) + " of sort " + IntToStr(sort) + " beyond -32000..32000";
  });
  vexpr_key key;
  key.opcode = vop_constant;
  key.sort = static_cast<std::int16_t>(sort);
  key.value = static_cast<std::int16_t>(value);
  return vexpr_intern(key);
}

// Starts as a placeholder to get a new frame. Interning the variable's key directly could share
// one frame between two variables of the same slot, and a later setter would then change both. The
// slot overwrites the serial.
vexpr vexpr_variable(int slot) {
  vexpr frame = vexpr_undefined();
  vexpr_set_opcode(frame, vop_variable);
  vexpr_set_value(frame, slot);
  return frame;
}

// The serial stays in the value field, so two operators with the same operands still have
// different keys.
vexpr vexpr_operator(std::uint8_t opcode) {
  vexpr frame = vexpr_undefined();
  vexpr_set_opcode(frame, opcode);
  return frame;
}

vexpr vexpr_convert(int sort, int card) {
  vexpr frame = vexpr_undefined();
  vexpr_set_opcode(frame, vop_convert);
  vexpr_set_sort(frame, sort, card);
  return frame;
}

}  // namespace qur
