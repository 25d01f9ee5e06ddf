// lotos/svprint.cpp
#include "lotos/svprint.h"

#include <string>
#include <string_view>

#include "foundation/util.h"
#include "lotos/ssymbols.h"

namespace qur {
namespace {

// The infix word of a binary opcode; empty for one without an infix form.
// Only the word operators carry blanks: the symbols and "mod" stand next to their operands.
std::string_view InfixWord(std::uint8_t opcode) {
  // Adding a binary opcode means adding its word here, or vexpr_print shows it as {UNKNOWN}.
  switch (opcode) {
    case vop_max: return " max ";
    case vop_min: return " min ";
    case vop_plus: return "+";
    case vop_minus: return "-";
    case vop_mod: return "mod";
    case vop_equal: return "==";
    case vop_not_equal: return "<>";
    case vop_less: return "<";
    case vop_less_equal: return "<=";
    case vop_greater_equal: return ">=";
    case vop_greater: return ">";
    // Named as in the operator table, with blanks like max and min so that the name stays apart.
    case vop_iff: return " IFF ";
    case vop_and: return " AND ";
    case vop_or: return " OR ";
    case vop_xor: return " XOR ";
    default: return {};
  }
}

// Writes name(operand) as one group of the writer. Each pretty_word_open needs its
// pretty_word_close, also around the nested groups that the operand may open.
void Prefix(pretty_file out, std::string_view name, vexpr operand) {
  pretty_word_open(out, name);
  pretty_word(out, "(");
  vexpr_print(out, operand);
  pretty_word_close(out, ")");
}

}  // namespace

void svprint_Init() {}

// Walks the expression recursively from left to right. Neither e nor an operand it prints may be
// nil, since the opcode is read without a test; an operator must have its operands set before it
// is printed.
void vexpr_print(pretty_file out, vexpr e) {
  switch (e->opcode) {
    case vop_constant:
      const_print(out, e->value, e->sort);
      return;
    case vop_variable:
      var_print(out, e->value, e, e->name);
      return;
    case vop_undefined: {
      std::string word = "$";  // appended, not concatenated: g++ 12 misreports "literal" + temporary
      // The value of a placeholder is its serial, so the one with serial 7 prints as $7_UNDEFINED.
      word.append(IntToStr(e->value)).append("_UNDEFINED");
      pretty_word(out, word);
      return;
    }
    case vop_not:
      Prefix(out, "not", e->operand1);
      return;
    case vop_negate:
      Prefix(out, "-", e->operand1);
      return;
    case vop_ofsort:
      // Only the guarded expression is shown; neither the opcode nor operand 3, which may hold a
      // let's variable, leaves a trace in the output.
      vexpr_print(out, e->operand1);
      return;
    case vop_convert:
      // A conversion looks like a call of its target sort, whose name is found from the sort
      // number of this node.
      Prefix(out, qualified_name(sort_by_number(e->sort)), e->operand1);
      return;
    case vop_order:
      pretty_word_open(out, "ORDER");
      pretty_word(out, "(");
      vexpr_print(out, e->operand1);
      pretty_word(out, ", ");
      vexpr_print(out, e->operand2);
      pretty_word(out, ", ");
      vexpr_print(out, e->operand3);
      pretty_word_close(out, ")");
      return;
    default:
      break;
  }
  const std::string_view infix = InfixWord(e->opcode);
  if (infix.empty()) {
    pretty_word(out, "{UNKNOWN}");
    return;
  }
  // Each binary node brings its own parentheses, so a-(b-c) and (a-b)-c stay distinct without any
  // rule of precedence.
  pretty_word_open(out, "(");
  vexpr_print(out, e->operand1);
  pretty_word(out, infix);
  vexpr_print(out, e->operand3);
  pretty_word_close(out, ")");
}

// The letter repeats every 26 slots and the number counts the rounds: slot 25 is z, 26 is a1, and
// 53 is b2, from 53 % 26 = 1 and 53 / 26 = 2. The slot must not be negative, or the character
// falls before a.
void var_name_of_slot(pretty_file out, int slot) {
  std::string name(1, static_cast<char>('a' + slot % 26));
  if (slot / 26 != 0) name += IntToStr(slot / 26);
  pretty_word(out, name);
}

void var_print(pretty_file out, int slot, vexpr expression, literal_id name) {
  // An id outside the literal range counts as no name, and the slot supplies one.
  if (name >= FirstLiteralId && name <= LastLiteralId) {
    std::string word = " ";
    word.append(literal_name(name));
    pretty_word(out, word);
  } else {
    var_name_of_slot(out, slot);
  }
  // A nil expression is allowed and simply yields no sort suffix.
  sort_suffix_print(out, expression == nullptr ? nullptr : sort_by_number(expression->sort));
}

void const_print(pretty_file out, int value, int sort) {
  // One lookup serves both the constant's image and the suffix, so the two agree on the sort.
  const sort_record* record = sort_by_number(sort);
  pretty_word(out, data_image(record, value));
  sort_suffix_print(out, record);
}

void sort_suffix_print(pretty_file out, const sort_record* sort) {
  std::string word;
  if (sort != nullptr) word.append(":").append(qualified_name(sort));
  // The writer is given a word even when there is no sort; it is then empty.
  pretty_word(out, word);
}

}  // namespace qur
