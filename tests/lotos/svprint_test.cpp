// tests/lotos/svprint_test.cpp
#include "lotos/svprint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/memstat.h"
#include "lotos/sliteral.h"
#include "lotos/spretty.h"
#include "lotos/ssymbols.h"
#include "lotos/svalcons.h"
#include "tests/lotos/value_helpers.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::Declared;
using test::Int;
using test::Op;
using test::Var;

// What the printer writes on a fresh line, its lines joined by "|".
std::string Printed(const std::function<void()>& print) {
  std::vector<std::string> lines = test::CaptureLines([&] {
    // Starts from an empty line, so the column reached by an earlier print cannot change where
    // this one wraps.
    pretty_reset_empty(pretty_stdout);
    print();
  });
  std::string text;
  for (std::size_t n = 1; n < lines.size(); ++n) text += (n > 1 ? "|" : "") + lines[n];
  return text;
}

class svprint : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitValues();
    // The sort is registered before its constants are declared. It is the first one after start-up
    // and so takes the number FirstEnumSort, which the cases use directly; GREEN, declared second,
    // gets the value 1.
    colour = sort_find_or_add("COLOUR");
    sort_register(colour);
    for (const char* name : {"RED", "GREEN", "BLUE"}) constant_declare(name, colour);
  }
  sort_record* colour = nullptr;
};

TEST_F(svprint, Forms) {
  // A variable with a name is printed with a space before it, one without falls back to the letter
  // of its slot.
  const literal_id x = literal_add("X");
  struct Case { const char* want; std::function<vexpr()> build; };
  // The spacing differs on purpose of the expected texts: max, min and the logical operators have
  // blanks around them, mod and the signs have none. An ofsort prints as its first operand alone,
  // and ORDER lists its operands as 1, 2, 3 although the helper receives the middle one last.
  const Case cases[] = {
      {"TRUE:BOOL", [] { return Declared(BoolSort, 1); }},
      {"7:INT", [] { return Int(7); }},
      {"GREEN:COLOUR", [] { return Declared(FirstEnumSort, 1); }},
      {"5:COLOUR", [] { return Declared(FirstEnumSort, 5); }},  // no constant with that value
      {"5", [] { return vexpr_constant(NoSort, 5); }},          // untyped: no suffix
      {"9", [] { return vexpr_constant(44, 9); }},              // a number that names no sort
      {"( X:INT+1:INT)", [&] { return Op(vop_plus, IntSort, 0, Var(0, IntSort, 0, x), Int(1)); }},
      {"(a:INT max b:INT)", [] { return Op(vop_max, IntSort, 0, Var(0, IntSort, 0), Var(1, IntSort, 0)); }},
      {"(a:INT min 2:INT)", [] { return Op(vop_min, IntSort, 0, Var(0, IntSort, 0), Int(2)); }},
      {"(7:INTmod3:INT)", [] { return Op(vop_mod, IntSort, 0, Int(7), Int(3)); }},
      {"(1:INT-2:INT)", [] { return Op(vop_minus, IntSort, 0, Int(1), Int(2)); }},
      {"(1:INT==2:INT)", [] { return Op(vop_equal, BoolSort, 2, Int(1), Int(2)); }},
      {"(1:INT<>2:INT)", [] { return Op(vop_not_equal, BoolSort, 2, Int(1), Int(2)); }},
      {"(1:INT<2:INT)", [] { return Op(vop_less, BoolSort, 2, Int(1), Int(2)); }},
      {"(1:INT<=2:INT)", [] { return Op(vop_less_equal, BoolSort, 2, Int(1), Int(2)); }},
      {"(1:INT>=2:INT)", [] { return Op(vop_greater_equal, BoolSort, 2, Int(1), Int(2)); }},
      {"(1:INT>2:INT)", [] { return Op(vop_greater, BoolSort, 2, Int(1), Int(2)); }},
      {"not(FALSE:BOOL)", [] { return Op(vop_not, BoolSort, 2, Declared(BoolSort, 0)); }},
      {"-( X:INT)", [&] { return Op(vop_negate, IntSort, 0, Var(0, IntSort, 0, x)); }},
      {"3:INT", [] { return Op(vop_ofsort, IntSort, 0, Int(3), Var(0, IntSort, 0)); }},
      {"COLOUR(4:INT)", [] { return Op(vop_convert, FirstEnumSort, 3, Int(4)); }},
      {"$12_UNDEFINED", [] {
         // The printed number is the value field, normally the serial. Setting it to 12 keeps the
         // expected text independent of how many frames the earlier cases made.
         vexpr placeholder = vexpr_undefined();
         vexpr_set_value(placeholder, 12);
         return placeholder;
       }},
      {"c1:INT", [] { return Var(28, IntSort, 0); }},
      {"z", [] { return Var(25, NoSort, CardNotSet); }},
      {"(TRUE:BOOL AND FALSE:BOOL)", [] { return Op(vop_and, BoolSort, 2, Declared(BoolSort, 1), Declared(BoolSort, 0)); }},
      {"(TRUE:BOOL OR FALSE:BOOL)", [] { return Op(vop_or, BoolSort, 2, Declared(BoolSort, 1), Declared(BoolSort, 0)); }},
      {"(TRUE:BOOL XOR FALSE:BOOL)", [] { return Op(vop_xor, BoolSort, 2, Declared(BoolSort, 1), Declared(BoolSort, 0)); }},
      {"(TRUE:BOOL IFF FALSE:BOOL)", [] { return Op(vop_iff, BoolSort, 2, Declared(BoolSort, 1), Declared(BoolSort, 0)); }},
      {"ORDER(1:INT, 2:INT, 3:INT)", [] { return Op(vop_order, BoolSort, 2, Int(1), Int(3), Int(2)); }},
      {"{UNKNOWN}", [] { return Op(14, IntSort, 0, Int(1), Int(2)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    vexpr e = c.build();
    EXPECT_EQ(Printed([&] { vexpr_print(pretty_stdout, e); }), c.want);
  }
}

TEST_F(svprint, SlotNames) {
  struct Case { int slot; const char* want; };
  // The letter is the slot modulo 26 and the number is the slot divided by 26, left out when zero:
  // slot 28 gives remainder 2 and quotient 1, hence c1.
  const Case cases[] = {{0, "a"}, {25, "z"}, {26, "a1"}, {27, "b1"}, {52, "a2"}, {28, "c1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(Printed([&] { var_name_of_slot(pretty_stdout, c.slot); }), c.want);
  }
}

// Long expressions wrap before column 78, a continuation line indented by 3 for each parenthesis still open;
// a number and its sort suffix are two words, so the break may fall between them.
TEST_F(svprint, LongExpressionsWrapInsideTheirParentheses) {
  vexpr e = Int(30000);
  // Each round wraps the previous sum as the left operand, so all six parentheses open at the
  // start and close one by one.
  for (int n = 0; n < 6; ++n) e = Op(vop_plus, IntSort, 0, e, Int(30001 + n));
  // The first line ends at 76 characters; the suffix :INT would bring it to 80, so it moves down.
  // Five of the six parentheses are closed by then, which leaves an indent of 3.
  EXPECT_EQ(Printed([&] { vexpr_print(pretty_stdout, e); }),
            "((((((30000:INT+30001:INT)+30002:INT)+30003:INT)+30004:INT)+30005:INT)+30006|"
            "   :INT)");
}

}  // namespace
}  // namespace qur
