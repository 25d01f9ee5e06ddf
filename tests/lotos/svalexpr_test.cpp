// tests/lotos/svalexpr_test.cpp
#include "lotos/svalexpr.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memstat.h"
#include "lotos/lotos.h"
#include "lotos/svalcons.h"
#include "tests/support/halt_capture.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

using test::Halted;

// Exercises the frames that make up value expressions and the hash table that chains them.
// Constants are looked up by key and shared, while placeholders, variables, operators and
// conversions get a frame of their own and use up a limited serial. Changing a frame moves it to
// the chain its new key hashes to, and dropping the last reference takes it out of its chain and
// releases its operands. Two helpers inspect the chains directly, so the tests can check position
// as well as membership. The start-up in the fixture resets the table and the serial, which the
// exact hash and limit tests rely on.
class svalexpr : public ::testing::Test {
 protected:
  void SetUp() override { lotos_Init(); }
};

// The chain its bucket names holds the frame, and the frame's key hashes to that bucket.
bool InItsChain(vexpr frame) {
  // A stale bucket number is caught here, before the walk: a frame could still be linked in the
  // old chain although its key now hashes elsewhere.
  if (vexpr_hash(*frame) != frame->bucket) return false;
  for (vexpr p = vexpr_chain_head(frame->bucket); p != nullptr; p = p->link) {
    if (p == frame) return true;
  }
  return false;
}

vexpr LastOfChain(int bucket) {
  // An empty chain gives null, so the comparison with a frame then fails without a dereference.
  vexpr p = vexpr_chain_head(bucket);
  while (p != nullptr && p->link != nullptr) p = p->link;
  return p;
}

TEST_F(svalexpr, TableIsOneCountedRecord) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  const int kind = FindRecordType("value_expr_hash_table");
  ASSERT_NE(kind, 0);
  EXPECT_EQ(RecordType(kind).size, 8016);
  EXPECT_EQ(RecordType(kind).count, 1);
}

TEST_F(svalexpr, ConstantsAreSharedByKey) {
  vexpr five = vexpr_constant(IntSort, 5);
  // Every call to vexpr_constant hands the caller a reference of its own, so the second call with
  // the same key returns the same frame and raises the count to 2.
  EXPECT_EQ(five->count, 1u);
  EXPECT_EQ(vexpr_constant(IntSort, 5), five);
  EXPECT_EQ(five->count, 2u);
  EXPECT_EQ(five->card, CardNotSet);
  EXPECT_NE(vexpr_constant(BoolSort, 1), vexpr_constant(IntSort, 1));
  // The limits themselves are accepted, for the sort as well as for the value.
  EXPECT_EQ(vexpr_constant(MinValue, MaxValue)->value, MaxValue);

  // The declared TRUE has card 0, the constant built from its value keeps -1: two frames.
  vexpr declared_true = vexpr_undefined();
  vexpr_key key;
  key.opcode = vop_constant;
  key.sort = BoolSort;
  key.card = CardNone;
  key.value = 1;
  vexpr_replace(declared_true, key);
  // The card is not part of the hash, so both frames fall into the same chain and the equality
  // comparison alone keeps them apart.
  EXPECT_NE(vexpr_constant(BoolSort, 1), declared_true);
  EXPECT_FALSE(vexpr_equal(vexpr_constant(BoolSort, 1), declared_true));
}

TEST_F(svalexpr, ConstantsBeyondTheValueRangeHalt) {
  struct Case { int sort; int value; };
  const Case cases[] = {{IntSort, 32001}, {IntSort, -32001}, {32001, 0}, {-32001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sort) + " " + std::to_string(c.value));
    Halted h = test::RunToHalt([&] { (void)vexpr_constant(c.sort, c.value); });
    ASSERT_EQ(h.lines.size(), 1u);
    // rfind with start 0 is a prefix test, which leaves the rest of the message free to change.
    // The prefix shows that the constructor rejects the value itself, before the frame setters
    // would.
    EXPECT_EQ(h.lines[0].rfind("error in module svalcons: ", 0), 0u);
    EXPECT_EQ(h.exit_code, 0);
  }
}

TEST_F(svalexpr, FieldsBeyondTheirRangeHalt) {
  struct Case { const char* what; void (*change)(vexpr); };
  // Card -1 means not set and is allowed, so -2 is the first bad card below it. The last case
  // shows that replacing a whole key applies the same range checks as the single setters.
  const Case cases[] = {
      {"value", [](vexpr f) { vexpr_set_value(f, 32001); }},
      {"sort", [](vexpr f) { vexpr_set_sort(f, -32001, 0); }},
      {"card", [](vexpr f) { vexpr_set_sort(f, 3, -2); }},
      {"name", [](vexpr f) { vexpr_set_name(f, 1001); }},
      {"key", [](vexpr f) {
         // Copies just the key part of the frame, so changing the copy leaves the frame untouched
         // until the replace.
         vexpr_key key = *f;
         key.value = 32500;  // fits the field, but not the value range
         vexpr_replace(f, key);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vexpr frame = vexpr_undefined();
    Halted h = test::RunToHalt([&] { c.change(frame); });
    ASSERT_EQ(h.lines.size(), 1u);
    EXPECT_EQ(h.lines[0].rfind("error in module svalexpr: ", 0), 0u);
  }
}

TEST_F(svalexpr, EveryNonConstantTakesTheNextSerial) {
  vexpr a = vexpr_undefined();
  vexpr b = vexpr_undefined();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->opcode, vop_undefined);
  EXPECT_EQ(b->value, a->value + 1);
  vexpr op = vexpr_operator(vop_plus);
  EXPECT_EQ(op->value, b->value + 1);  // an operator keeps its serial, so it is never shared
  EXPECT_EQ(op->opcode, vop_plus);
  vexpr var = vexpr_variable(7);
  EXPECT_EQ(var->opcode, vop_variable);
  // The slot number takes the place of the serial in the value field, but the serial has been used
  // up all the same.
  EXPECT_EQ(var->value, 7);
  EXPECT_EQ(var->sort, NoSort);
  EXPECT_EQ(var->name, NoLiteral);
  vexpr conv = vexpr_convert(4, 3);
  EXPECT_EQ(conv->opcode, vop_convert);
  EXPECT_EQ(conv->sort, 4);
  EXPECT_EQ(conv->card, 3);
  // After b came the operator, the variable and the conversion, so the next placeholder is the
  // fourth: with b at 2 it gets 6.
  EXPECT_EQ(vexpr_undefined()->value, b->value + 4);
  for (vexpr f : {a, b, op, var, conv}) EXPECT_TRUE(InItsChain(f));
}

TEST_F(svalexpr, TheSerialStopsAt32000) {
  // Uses 31999 serials, which leaves exactly one for the variable below.
  for (int n = 1; n < MaxPlaceholderSerial; ++n) (void)vexpr_undefined();
  EXPECT_EQ(vexpr_variable(0)->value, 0);  // the 32000th, which is still allowed
  Halted h = test::RunToHalt([] { (void)vexpr_operator(vop_not); });
  EXPECT_EQ(h.lines, (std::vector<std::string>{
                         "error in module svalcons: more than 32000 placeholders, variables, operators and conversions"}));
  EXPECT_EQ(h.exit_code, 0);
}

TEST_F(svalexpr, SettersRechainTheFrameAtTheEnd) {
  vexpr other = vexpr_constant(IntSort, 1);
  vexpr frame = vexpr_variable(0);
  vexpr holder = frame;  // a second holder sees every change
  // The copied pointer is not counted by itself; the hold raises the count to 2, which the last
  // check of this test expects.
  frame_hold(holder);

  vexpr_set_value(frame, 3);
  EXPECT_TRUE(InItsChain(frame));
  // Checking for the last place, not just membership, matters because lookups walk from the head
  // and so prefer older entries.
  EXPECT_EQ(LastOfChain(frame->bucket), frame);
  EXPECT_EQ(holder->value, 3);

  vexpr_set_sort(frame, IntSort, CardNone);
  vexpr_set_name(frame, 1002);
  vexpr_set_opcode(frame, vop_negate);
  vexpr_set_operand(frame, 1, other);
  vexpr_set_operand(frame, 2, other);
  vexpr_set_operand(frame, 3, other);
  EXPECT_EQ(LastOfChain(frame->bucket), frame);
  EXPECT_TRUE(InItsChain(frame));
  EXPECT_EQ(holder->name, 1002);
  EXPECT_EQ(other->count, 4u);  // its own reference and three operand slots

  // Another k changes nothing but the place: the frame goes to the end of its chain again.
  vexpr same = vexpr_undefined();
  // A placeholder's value is its serial, so it must be overwritten before the key can equal that
  // of the other frame.
  vexpr_set_value(same, frame->value);
  vexpr_key key = *same;
  key.name = 1002;
  key.opcode = vop_negate;
  key.sort = IntSort;
  key.card = CardNone;
  key.operand1 = key.operand2 = key.operand3 = other;
  vexpr_replace(same, key);
  // The two keys are now equal, yet the frames stay separate: a replace moves a frame but does not
  // merge it with an equal one.
  ASSERT_EQ(same->bucket, frame->bucket);
  EXPECT_EQ(LastOfChain(frame->bucket), same);
  vexpr_set_operand(frame, 4, nullptr);
  EXPECT_EQ(LastOfChain(frame->bucket), frame);
  EXPECT_EQ(frame->operand1, other);
  EXPECT_EQ(frame->count, 2u);  // identity and holders are kept through every change
}

TEST_F(svalexpr, ReplacingAnOperandByItselfKeepsItAlive) {
  vexpr frame = vexpr_operator(vop_not);
  vexpr operand = vexpr_undefined();
  vexpr_set_operand(frame, 1, operand);
  // The release also sets the variable to null, so from here on the operand is reached through the
  // frame.
  frame_release(operand);  // now only the frame holds it
  ASSERT_EQ(frame->operand1->count, 1u);
  vexpr held = frame->operand1;
  // The new operand must be held before the old one is released. In the other order the count
  // would go from 1 to 0 and the frame would be recycled while still in use.
  vexpr_set_operand(frame, 1, held);
  EXPECT_EQ(frame->operand1, held);
  EXPECT_EQ(held->count, 1u);
  EXPECT_EQ(held->opcode, vop_undefined);
  EXPECT_TRUE(InItsChain(held));
}

TEST_F(svalexpr, ReleaseRecyclesAtZeroAndReleasesOperands) {
  vexpr left = vexpr_constant(IntSort, 2);
  vexpr right = vexpr_constant(IntSort, 3);
  vexpr sum = vexpr_operator(vop_plus);
  // Each operand slot takes its own reference, so left and right both stand at 2 after these two
  // calls.
  vexpr_set_operand(sum, 1, left);
  vexpr_set_operand(sum, 3, right);
  frame_release(right);
  EXPECT_EQ(right, nullptr);
  vexpr three = sum->operand3;
  EXPECT_EQ(three->count, 1u);

  vexpr copy = sum;
  frame_hold(copy);
  frame_release(copy);
  EXPECT_TRUE(InItsChain(sum));  // one holder is left

  // Saved first, because the next release recycles the frame and its fields can no longer be
  // relied on.
  const int bucket = three->bucket;
  // The count of the sum reaches zero, which releases both operands: left drops from 2 to 1, while
  // three drops from 1 to 0 and leaves its chain.
  frame_release(sum);
  EXPECT_EQ(left->count, 1u);  // the test's own reference remains
  for (vexpr p = vexpr_chain_head(bucket); p != nullptr; p = p->link) EXPECT_NE(p, three);

  // The recycled frame comes back first, with a new identity.
  const std::int32_t old_serial = frame_of(three);
  vexpr again = vexpr_constant(IntSort, 4);
  EXPECT_TRUE(again == three || again->serial > old_serial);
  EXPECT_NE(frame_of(again), old_serial);
  frame_hold(nullptr);
  vexpr none = nullptr;
  frame_release(none);
  EXPECT_EQ(frame_of(nullptr), 0);
}

TEST_F(svalexpr, EqualityComparesAllButTheName) {
  vexpr op = vexpr_undefined();
  vexpr_key base;
  base.sort = IntSort;
  base.card = CardNone;
  base.opcode = vop_plus;
  base.name = 1002;
  base.value = 9;
  base.operand1 = op;
  // Plain function pointers cannot capture, so the operand frame is handed in as the second
  // argument.
  struct Case { const char* what; void (*change)(vexpr_key&, vexpr); bool equal; };
  const Case cases[] = {
      {"same", [](vexpr_key&, vexpr) {}, true},
      {"name", [](vexpr_key& k, vexpr) { k.name = 1003; }, true},
      {"sort", [](vexpr_key& k, vexpr) { k.sort = 3; }, false},
      {"card", [](vexpr_key& k, vexpr) { k.card = 2; }, false},
      {"opcode", [](vexpr_key& k, vexpr) { k.opcode = vop_minus; }, false},
      {"value", [](vexpr_key& k, vexpr) { k.value = 8; }, false},
      {"operand1", [](vexpr_key& k, vexpr) { k.operand1 = nullptr; }, false},
      {"operand2", [](vexpr_key& k, vexpr o) { k.operand2 = o; }, false},
      {"operand3", [](vexpr_key& k, vexpr o) { k.operand3 = o; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vexpr_key other = base;
    c.change(other, op);
    EXPECT_EQ(vexpr_equal(base, other), c.equal);
  }
  EXPECT_TRUE(vexpr_equal(static_cast<vexpr>(nullptr), nullptr));
  EXPECT_FALSE(vexpr_equal(op, nullptr));
}

TEST_F(svalexpr, HashFollowsItsFormula) {
  // The serials of the operands enter the hash, so this must be the first frame made after the
  // start-up; with serial 1 the two operand slots add 11 and 17.
  vexpr op = vexpr_undefined();  // serial 1
  vexpr_key key;
  key.sort = 2;
  key.opcode = 7;
  key.value = -300;
  key.name = 1002;
  key.operand1 = op;
  key.operand3 = op;
  // 6 + 35 - 2100 + 17034 + 11 + 17 = 15003; 15003 mod 2003 = 982
  EXPECT_EQ(vexpr_hash(key), 982);
  // The remainder of a negative sum is negative in C++, so its absolute value is taken to get a
  // usable bucket number.
  key.value = -3000;  // 6 + 35 - 21000 + 17034 + 28 = -3897; |-3897 mod 2003| = 1894
  EXPECT_EQ(vexpr_hash(key), 1894);
  key.card = 5;  // not hashed
  EXPECT_EQ(vexpr_hash(key), 1894);
}

TEST_F(svalexpr, AKeyDifferingOnlyInItsNameIsNotFound) {
  vexpr named = vexpr_variable(0);
  vexpr_set_name(named, 1002);
  vexpr_key key = *named;
  key.name = 1003;
  ASSERT_NE(vexpr_hash(key), named->bucket);
  // The name counts in the hash but not in the equality. Changing it by 1 shifts the sum by 17 and
  // leads to another chain, so an equal frame is missed and a new one is made.
  vexpr found = vexpr_intern(key);
  EXPECT_NE(found, named);
  EXPECT_TRUE(vexpr_equal(found, named));
}

TEST_F(svalexpr, InterningFindsTheOldestOfEqualFrames) {
  vexpr first = vexpr_undefined();
  vexpr second = vexpr_undefined();
  vexpr_key key;
  key.opcode = vop_constant;
  key.sort = IntSort;
  key.value = 77;
  vexpr_replace(first, key);
  vexpr_replace(second, key);
  // Both frames now carry the same key in one chain. The first was appended earlier and the walk
  // starts at the head, so it is the one returned.
  EXPECT_EQ(vexpr_constant(IntSort, 77), first);
}

TEST_F(svalexpr, OperatorTableRows) {
  struct Case { int row; const char* name; std::uint8_t opcode; const char* classes; bool binary; };
  // A name alone does not identify a row: three rows are called "-" and differ in their operand
  // classes. A dash marks an unused operand. Binary operators use operands 1 and 3 and leave 2
  // empty, which is why ORDER, with all three, does not count as binary.
  const Case cases[] = {
      {1, "NOT", vop_not, "11--", false},   {2, "+", vop_plus, "66-2", true},
      {3, "-", vop_minus, "66-2", true},    {4, "-", vop_minus, "26-6", true},
      {5, "-", vop_negate, "22--", false},  {6, "MIN", vop_min, "66-6", true},
      {7, "MAX", vop_max, "66-6", true},    {9, "LT", vop_less, "16-6", true},
      {14, ">=", vop_greater_equal, "16-6", true}, {16, "==", vop_equal, "17-7", true},
      {19, "IFF", vop_iff, "11-1", true},   {21, "><", vop_not_equal, "17-7", true},
      {24, "ofsort", vop_ofsort, "77-7", true}, {27, "XOR", vop_xor, "11-1", true},
      {28, "MOD", vop_mod, "22-2", true},   {29, "ORDER", vop_order, "1666", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const operator_row& row = operator_table[c.row - 1];
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.opcode, c.opcode);
    EXPECT_EQ(std::string({row.result, row.operand1, row.operand2, row.operand3}), c.classes);
    EXPECT_EQ(operator_row_is_binary(row), c.binary);
  }
}

}  // namespace
}  // namespace qur
