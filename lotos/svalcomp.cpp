// lotos/svalcomp.cpp
#include "lotos/svalcomp.h"

#include <cstdint>
#include <string>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "lotos/spretty.h"
#include "lotos/svprint.h"

namespace qur {
namespace {

// Results are computed in 32 bits, so a sum of two bounded values is exact before this test.
int_value Bounded(std::int32_t result, vexpr expression) {
  // The card step in vexpr_eval comes only after this test, so a result of 33000 stops the program
  // even in a sort whose constants would cycle.
  svalcomp_Check(result < MinValue || result > MaxValue,
                 [&] { return "value " + IntToStr(result) + " beyond -32000..32000"; }, expression);
  return static_cast<int_value>(result);
}

// Gives the raw result of one node. The operands come back through vexpr_eval, so each is already
// reduced by its own card and lies within the value range; the raw result is reduced and bounded
// by the caller. With 30000 and 5000 under vop_plus this returns 35000, which Bounded then
// rejects.
std::int32_t Compute(vexpr e, data_table table) {
  switch (e->opcode) {
    case vop_constant:
      return e->value;
    case vop_variable:
      return data_get(table, e->value);
    case vop_undefined:
      svalcomp_Check(true, "Sort undefined", nullptr);
      return 0;
    case vop_not:
      // A BOOL operand is 0 or 1, so the subtraction swaps the two.
      return 1 - vexpr_eval(e->operand1, table);
    case vop_max:
    case vop_or: {
      // On 0 and 1 the larger value is the logical or, so both opcodes share this code. Both
      // operands are evaluated even when the left one is already 1, so a stop in the right one is
      // still reported.
      const std::int32_t l = vexpr_eval(e->operand1, table);
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return l > r ? l : r;
    }
    case vop_min:
    case vop_and: {
      // The smaller of two BOOL values is their logical and; here too the right operand is
      // evaluated when the left one is 0.
      const std::int32_t l = vexpr_eval(e->operand1, table);
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return l < r ? l : r;
    }
    // The right operand first for +, -, ==, <>, > and >=: it decides which of two stops is reported.
    case vop_plus: {
      // The value is kept in a variable because C++ does not fix which of two calls within one
      // expression runs first.
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return vexpr_eval(e->operand1, table) + r;
    }
    case vop_minus: {
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return vexpr_eval(e->operand1, table) - r;
    }
    case vop_negate:
      return -vexpr_eval(e->operand1, table);
    case vop_mod: {
      const std::int32_t l = vexpr_eval(e->operand1, table);
      const std::int32_t r = vexpr_eval(e->operand3, table);
      // Must stand before the %, which is undefined in C++ for a zero divisor. A negative left
      // operand keeps its sign: -7 mod 3 gives -1.
      svalcomp_Check(r == 0, "division by zero", nullptr);
      return l % r;  // truncating: the sign of l
    }
    case vop_equal: {
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return vexpr_eval(e->operand1, table) == r ? 1 : 0;
    }
    case vop_iff: {
      const std::int32_t l = vexpr_eval(e->operand1, table);
      return l == vexpr_eval(e->operand3, table) ? 1 : 0;
    }
    case vop_not_equal: {
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return vexpr_eval(e->operand1, table) != r ? 1 : 0;
    }
    case vop_xor: {
      const std::int32_t l = vexpr_eval(e->operand1, table);
      return l != vexpr_eval(e->operand3, table) ? 1 : 0;
    }
    case vop_less: {
      const std::int32_t l = vexpr_eval(e->operand1, table);
      return l < vexpr_eval(e->operand3, table) ? 1 : 0;
    }
    case vop_less_equal: {
      const std::int32_t l = vexpr_eval(e->operand1, table);
      return l <= vexpr_eval(e->operand3, table) ? 1 : 0;
    }
    case vop_greater_equal: {
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return vexpr_eval(e->operand1, table) >= r ? 1 : 0;
    }
    case vop_greater: {
      const std::int32_t r = vexpr_eval(e->operand3, table);
      return vexpr_eval(e->operand1, table) > r ? 1 : 0;
    }
    case vop_order: {
      const std::int32_t l = vexpr_eval(e->operand1, table);
      const std::int32_t m = vexpr_eval(e->operand2, table);
      const std::int32_t r = vexpr_eval(e->operand3, table);
      // Strictly rising values only: 1, 2, 3 gives 1, but 1, 1, 2 gives 0. All three operands have
      // been evaluated by now, whatever the first comparison says.
      return l < m && m < r ? 1 : 0;
    }
    // A guard's ofsort holds the guard in operand 1 only; a let's also holds its variable in operand 3.
    case vop_ofsort:
    case vop_convert:
      // The value passes through unchanged; what converts it is the card of this node, applied in
      // vexpr_eval. A 5 converted to a sort of 3 constants becomes 2.
      return vexpr_eval(e->operand1, table);
    default:
      svalcomp_Check(true, "vexpr_eval: op code not implemented", e);
      return 0;
  }
}

}  // namespace

void svalcomp_Init() {}

void svalcomp_Check(bool failed, CheckMessage message, vexpr expression) {
  if (!failed) return;
  ConsoleLine("");
  std::string line = "*** Error in value expression: ";
  line.append(message.Text());
  if (expression == nullptr) {
    ConsoleLine(line);
  } else {
    ConsoleWrite(line);  // the writer's new line ends it
    pretty_newline(pretty_stdout);
    vexpr_print(pretty_stdout, expression);
    pretty_newline(pretty_stdout);
  }
  HaltProgram(ExitNormal);
}

int_value vexpr_eval(vexpr expression, data_table table) {
  // Stops on nil before Compute reads the opcode through the pointer.
  svalcomp_Check(expression == nullptr, "vexpr_eval(nil,...)", nullptr);
  std::int32_t result = Compute(expression, table);
  // A positive card keeps BOOL in 0..1 and makes enumeration arithmetic cycle through its constants.
  if (expression->card > 0) {
    result = Bounded(result, expression) % expression->card;
    // The C++ remainder takes the sign of the dividend. With card 3, a result of -1 stays -1 after
    // the % and becomes 2 here, the last constant.
    if (result < 0) result += expression->card;
  }
  return Bounded(result, expression);
}

}  // namespace qur
