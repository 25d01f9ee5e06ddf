// tests/lotos/svalcomp_test.cpp
#include "lotos/svalcomp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/memstat.h"
#include "lotos/sdatat.h"
#include "lotos/sliteral.h"
#include "lotos/spretty.h"
#include "lotos/ssymbols.h"
#include "lotos/svalcons.h"
#include "tests/lotos/value_helpers.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::Declared;
using test::Halted;
using test::Int;
using test::Op;
using test::Var;

// Builds small expression trees by hand, evaluates them and compares either the value or the lines
// printed on a halt. Each tree comes from a lambda and carries its sort and cardinality
// explicitly, so the evaluator is tested without a parser or a declared enumeration. Trees without
// a readable variable are evaluated with a null data table; the variable test supplies a real one.
// The failing cases run under a halt capture, which lets the test go on after the evaluator has
// stopped.
constexpr int Colour = FirstEnumSort;  // an enumeration of three constants
// Passed as the card of an operator's result, where a positive card makes the value wrap into
// 0..card-1. With 3, the sum 2 + 1 becomes 0 and the difference 0 - 1 becomes 2.
constexpr int ColourCard = 3;

class svalcomp : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitValues();
  }
  vexpr True() { return Declared(BoolSort, 1); }
  vexpr False() { return Declared(BoolSort, 0); }
  // Each call makes a new frame, so comparing two colours tests their values and not the identity
  // of a shared frame.
  vexpr Colour0() { return Declared(Colour, 0); }
  vexpr Colour2() { return Declared(Colour, 2); }
};

TEST_F(svalcomp, OperatorsGiveTheirValues) {
  struct Case { const char* what; std::function<vexpr()> build; int want; };
  // The result's card decides on wrapping, not the operands: the same colours subtracted with card
  // 0 give a plain -2. Remainders keep the sign of the dividend, as in C++. The helper takes left,
  // right, middle, so the ORDER case written 1, 3, 2 compares 1 < 2 < 3, and equal neighbours make
  // it false.
  const Case cases[] = {
      {"last colour + 1 cycles to the first", [&] { return Op(vop_plus, Colour, ColourCard, Colour2(), Int(1)); }, 0},
      {"first colour - 1 cycles to the last", [&] { return Op(vop_minus, Colour, ColourCard, Colour0(), Int(1)); }, 2},
      {"difference of two colours is an INT", [&] { return Op(vop_minus, IntSort, 0, Colour0(), Colour2()); }, -2},
      {"colour comparison", [&] { return Op(vop_less, BoolSort, 2, Colour0(), Colour2()); }, 1},
      {"colour equality", [&] { return Op(vop_equal, BoolSort, 2, Colour2(), Declared(Colour, 2)); }, 1},
      {"not true", [&] { return Op(vop_not, BoolSort, 2, True()); }, 0},
      {"not false", [&] { return Op(vop_not, BoolSort, 2, False()); }, 1},
      {"and", [&] { return Op(vop_and, BoolSort, 2, True(), False()); }, 0},
      {"or", [&] { return Op(vop_or, BoolSort, 2, False(), True()); }, 1},
      {"xor of equals", [&] { return Op(vop_xor, BoolSort, 2, True(), True()); }, 0},
      {"iff of equals", [&] { return Op(vop_iff, BoolSort, 2, False(), False()); }, 1},
      {"min", [&] { return Op(vop_min, IntSort, 0, Int(-4), Int(3)); }, -4},
      {"max", [&] { return Op(vop_max, IntSort, 0, Int(-4), Int(3)); }, 3},
      {"-7 mod 3 truncates", [&] { return Op(vop_mod, IntSort, 0, Int(-7), Int(3)); }, -1},
      {"7 mod -3 truncates", [&] { return Op(vop_mod, IntSort, 0, Int(7), Int(-3)); }, 1},
      {"16001 == -16000", [&] { return Op(vop_equal, BoolSort, 2, Int(16001), Int(-16000)); }, 0},
      {"<> of differents", [&] { return Op(vop_not_equal, BoolSort, 2, Int(1), Int(2)); }, 1},
      {"<=", [&] { return Op(vop_less_equal, BoolSort, 2, Int(2), Int(2)); }, 1},
      {">=", [&] { return Op(vop_greater_equal, BoolSort, 2, Int(1), Int(2)); }, 0},
      {">", [&] { return Op(vop_greater, BoolSort, 2, Int(3), Int(2)); }, 1},
      {"order 1 2 3", [&] { return Op(vop_order, BoolSort, 2, Int(1), Int(3), Int(2)); }, 1},
      {"order 1 1 3", [&] { return Op(vop_order, BoolSort, 2, Int(1), Int(3), Int(1)); }, 0},
      {"32000 is the top", [&] { return Op(vop_plus, IntSort, 0, Int(31999), Int(1)); }, 32000},
      {"-32000 is the bottom", [&] { return Op(vop_negate, IntSort, 0, Int(32000)); }, -32000},
      {"conversion", [&] { return Op(vop_convert, Colour, ColourCard, Int(4)); }, 1},
      {"untyped: no reduction", [&] { return Op(vop_plus, NoSort, CardNotSet, Int(4), Int(5)); }, 9},
      // The variable in operand 3 of a let's ofsort is not evaluated: it may lie beyond the table.
      {"ofsort takes operand 1", [&] { return Op(vop_ofsort, IntSort, 0, Int(6), Var(40, IntSort, 0)); }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No table is needed because these trees read no variable. The ofsort case depends on this:
    // evaluating its second variable would halt on the null table.
    EXPECT_EQ(vexpr_eval(c.build(), nullptr), c.want);
  }
}

TEST_F(svalcomp, VariablesReadTheirSlot) {
  data_table table = data_table_new(4, nullptr, 0, 0);
  data_put(table, 3, NoLiteral, 5);
  EXPECT_EQ(vexpr_eval(Var(3, IntSort, 0), table), 5);
  // Slot 0 was not written and contributes 0, so the sum stays 5.
  EXPECT_EQ(vexpr_eval(Op(vop_plus, IntSort, 0, Var(3, IntSort, 0), Var(0, IntSort, 0)), table), 5);
  // A missing table halts the evaluation instead of yielding a default value.
  Halted h = test::RunToHalt([] { (void)vexpr_eval(Var(3, IntSort, 0), nullptr); });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"**** Error in data table: value assignment of variable missing"}));
}

TEST_F(svalcomp, StopsWithTheirMessages) {
  struct Case { const char* what; std::function<vexpr()> build; std::vector<std::string> lines; };
  const std::string prefix = "*** Error in value expression: ";
  // The two order cases use the same pair of failing operands, so the message tells which side was
  // evaluated first. In the last case 32001 modulo 2 would be 1, yet the range check stops it.
  // Where a message is about an operator or its result, the printed expression follows as a third
  // line.
  const Case cases[] = {
      {"nil", [] { return nullptr; }, {"", prefix + "vexpr_eval(nil,...)"}},
      {"placeholder", [] { return vexpr_undefined(); }, {"", prefix + "Sort undefined"}},
      {"mod by zero", [] { return Op(vop_mod, IntSort, 0, Int(5), Int(0)); }, {"", prefix + "division by zero"}},
      // The right operand of + is evaluated first, the left one of < first.
      {"+ reports its right operand",
       [] { return Op(vop_plus, IntSort, 0, vexpr_undefined(), Op(vop_mod, IntSort, 0, Int(1), Int(0))); },
       {"", prefix + "division by zero"}},
      {"< reports its left operand",
       [] { return Op(vop_less, BoolSort, 2, vexpr_undefined(), Op(vop_mod, IntSort, 0, Int(1), Int(0))); },
       {"", prefix + "Sort undefined"}},
      {"opcode without a meaning", [] { return Op(14, IntSort, 0, Int(1), Int(2)); },
       {"", prefix + "vexpr_eval: op code not implemented", "{UNKNOWN}"}},
      {"20000 + 20000", [] { return Op(vop_plus, IntSort, 0, Int(20000), Int(20000)); },
       {"", prefix + "value 40000 beyond -32000..32000", "(20000:INT+20000:INT)"}},
      {"-32000 - 1", [] { return Op(vop_minus, IntSort, 0, Int(-32000), Int(1)); },
       {"", prefix + "value -32001 beyond -32000..32000", "(-32000:INT-1:INT)"}},
      // Checked before the reduction, although the reduced value would fit.
      {"beyond before the reduction", [] { return Op(vop_plus, BoolSort, 2, Int(32000), Int(1)); },
       {"", prefix + "value 32001 beyond -32000..32000", "(32000:INT+1:INT)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built outside the capture, so the captured lines can come from the evaluation alone.
    vexpr e = c.build();
    Halted h = test::RunToHalt([&] { (void)vexpr_eval(e, nullptr); });
    EXPECT_EQ(h.lines, c.lines);
    EXPECT_EQ(h.exit_code, 0);
  }
}

}  // namespace
}  // namespace qur
