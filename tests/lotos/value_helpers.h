// tests/lotos/value_helpers.h
// Shared by the value tests: expressions built directly as frames, typed as the symbol tables would.
#pragma once
#include <cstdint>

#include "lotos/lotos.h"
#include "lotos/ssymbols.h"
#include "lotos/svalcons.h"
#include "lotos/svalexpr.h"

namespace qur::test {

// The folder's start-up, then a fresh root scope with BOOL and INT.
inline void InitValues() {
  lotos_Init();
  symbols_init();
}

// A constant as declared in a sort: card 0, like TRUE or an enumeration constant.
inline vexpr Declared(int sort, int value) {
  vexpr frame = vexpr_undefined();
  vexpr_key key;
  key.opcode = vop_constant;
  key.sort = static_cast<std::int16_t>(sort);
  key.card = CardNone;
  key.value = static_cast<std::int16_t>(value);
  vexpr_replace(frame, key);
  return frame;
}

inline vexpr Int(int value) { return vexpr_constant(IntSort, value); }

// An operator frame with its operands (left as operand 1, right as operand 3) and its typed sort.
inline vexpr Op(std::uint8_t opcode, int sort, int card, vexpr left, vexpr right = nullptr, vexpr middle = nullptr) {
  vexpr frame = vexpr_operator(opcode);
  vexpr_set_operand(frame, 1, left);
  vexpr_set_operand(frame, 2, middle);
  vexpr_set_operand(frame, 3, right);
  vexpr_set_sort(frame, sort, card);
  return frame;
}

inline vexpr Var(int slot, int sort, int card, literal_id name = NoLiteral) {
  vexpr frame = vexpr_variable(slot);
  vexpr_set_sort(frame, sort, card);
  if (name != NoLiteral) vexpr_set_name(frame, name);
  return frame;
}

}  // namespace qur::test
