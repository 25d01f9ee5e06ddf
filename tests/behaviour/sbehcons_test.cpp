// tests/behaviour/sbehcons_test.cpp
#include "behaviour/sbehcons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/svalcons.h"
#include "tests/behaviour/bexpr_helpers.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::Gate;
using test::Prefix;

// Checks that the constructors of behaviour expressions simplify and order their operands as
// expected. Small helpers build terms, some straight through bexpr_make, and results are compared
// by pointer, which works because the store returns one node for equal records. Most cases sit in
// a table of laws run by a single test; the others look at operand order and at terms that must
// stay unreduced. Every test starts with an empty store.
class sbehcons : public ::testing::Test {
 protected:
  void SetUp() override { test::InitStore(); }
};

// Gate adds a name or finds it again, so the same letter stands for the same gate in both halves
// of a law.
gate_list List(std::initializer_list<const char*> names) {
  gate_list reversed = nullptr;
  for (const char* name : names) gate_list_add(reversed, Gate(name));
  return gate_list_copy(reversed);
}

// Pairs the lists by position: {"a", "b"} with {"b", "a"} exchanges the two gates. The lists
// should be equally long. Interning lets two separately built relabellings with the same pairs be
// compared by index.
gpl_index Relabelling(std::initializer_list<const char*> from, std::initializer_list<const char*> to) {
  return gpl_intern(gpl_allocate(List(from), List(to)));
}

bexpr S() { return bexpr_stop(); }
bexpr A() { return Prefix("a", S()); }
bexpr B() { return Prefix("b", S()); }
bexpr C() { return Prefix("c", S()); }
// Built with bexpr_action and not with bexpr_internal_prefix, the constructor under test, so i;
// (i; P) can be given to that constructor unreduced.
bexpr I(bexpr b) { return bexpr_action(gate_i, nullptr, nullptr, nullptr, b); }
// Makes the node directly, with the operands in the order given. bexpr_choice would apply its laws
// and its ordering, so this form can state which operand must end up left.
bexpr Choice(bexpr l, bexpr r) {
  bexpr_record t;
  t.op = choice_op;
  t.left = l;
  t.right = r;
  return bexpr_make(t);
}
// Bypasses the laws of bexpr_rename, so a law can start from a node which that constructor would
// simplify away, such as a relabelling by gpl_identity.
bexpr Rename(gpl_index r, bexpr body) {
  bexpr_record t;
  t.op = rename_op;
  t.relabelling = r;
  t.body = body;
  return bexpr_make(t);
}
// Builds a let as it stands, which gives the laws nested lets as input without any reduction. All
// lets share one variable name; the slot alone tells them apart.
bexpr LetNode(int slot, vexpr v, bexpr body) {
  bexpr_record t;
  t.op = local_definition_op;
  t.slot = static_cast<std::int16_t>(slot);
  t.var_name = FirstLiteralId;
  t.value = v;
  t.body = body;
  return bexpr_make(t);
}
// Build and want call this separately and still compare equal by pointer, so equal constants must
// be the same node, unlike variables.
vexpr Int(int n) { return vexpr_constant(IntSort, n); }
vexpr Var(int slot) { return vexpr_variable(slot); }
// Variables are frames of their own: a law that needs one in both halves makes it once, here.
vexpr g_z = nullptr;
// Reads what the build half of the same law assigned to g_z, so want must be called after build,
// as the loop in Laws does.
vexpr Z() { return g_z; }

// Each law: what the constructor is given, the node it must give, the trace lines it writes.
struct Law {
  // Passed to SCOPED_TRACE, which adds it to a failure message and so tells which row broke.
  const char* name;
  // A function and not a finished node, because the store is emptied before each row; nodes made
  // while the table was set up would belong to an earlier store.
  std::function<bexpr()> build;
  std::function<bexpr()> want;
  std::vector<std::string> trace;
};

// Expected when an outer let is dropped because an inner let binds the same slot to a constant: in
// let x = 1 in let x = 2 in B, B sees only 2. The other text covers an inner value that is a
// variable of another slot.
const std::string kConst = "Reduction rule: let A : ... = ... in A : ... = y (const) in";
const std::string kVar = "Reduction rule: let A : ... = ... in A : ... = y (var) in";

TEST_F(sbehcons, Laws) {
  const Law laws[] = {
      {"stop [] P is P", [] { return bexpr_choice(S(), A()); }, A, {}},
      {"P [] stop is P", [] { return bexpr_choice(A(), S()); }, A, {}},
      {"P [] P is P", [] { return bexpr_choice(A(), A()); }, A, {}},
      {"$ERROR [] $CATASTROPHE", [] { return bexpr_choice(bexpr_error(), bexpr_catastrophe()); }, bexpr_error, {}},
      {"$CATASTROPHE [] $ERROR", [] { return bexpr_choice(bexpr_catastrophe(), bexpr_error()); }, bexpr_error, {}},
      {"stop [] $ERROR", [] { return bexpr_choice(S(), bexpr_error()); }, bexpr_error, {}},
      {"P [] $CATASTROPHE", [] { return bexpr_choice(A(), bexpr_catastrophe()); }, bexpr_catastrophe, {}},
      {"an internal prefix goes in front", [] { return bexpr_choice(A(), I(S())); },
       [] { return Choice(I(S()), A()); }, {}},
      {"i; (i; P) is i; P", [] { return bexpr_internal_prefix(I(A())); }, [] { return I(A()); }, {}},
      {"i; (i; P [] Q) is the choice", [] { return bexpr_internal_prefix(bexpr_choice(I(A()), B())); },
       [] { return bexpr_choice(I(A()), B()); }, {}},
      {"i; P", [] { return bexpr_internal_prefix(A()); }, [] { return I(A()); }, {}},
      {"EXIT without values is $delta; stop", [] { return bexpr_exit(nullptr); },
       [] { return bexpr_action(gate_delta, nullptr, nullptr, nullptr, S()); }, {}},
      {"relabelled stop", [] { return bexpr_rename(Relabelling({"a"}, {"b"}), S()); }, S, {}},
      {"relabelled $ERROR", [] { return bexpr_rename(Relabelling({"a"}, {"b"}), bexpr_error()); }, bexpr_error, {}},
      {"identity relabelling", [] { return bexpr_rename(gpl_identity, A()); }, A, {}},
      {"a relabelling", [] { return bexpr_rename(Relabelling({"a"}, {"b"}), A()); },
       [] { return Rename(Relabelling({"a"}, {"b"}), A()); }, {}},
      {"hide a in (i; P) is i; hide a in P", [] { return bexpr_hide(List({"a"}), I(A())); },
       [] { return I(Rename(Relabelling({"a"}, {"i"}), A())); }, {}},
      {"relabelling of a relabelling composes",
       [] { return bexpr_rename(Relabelling({"b"}, {"c"}), bexpr_rename(Relabelling({"a"}, {"b"}), A())); },
       [] { return Rename(gpl_compose(Relabelling({"b"}, {"c"}), Relabelling({"a"}, {"b"})), A()); }, {}},
      {"relabelling that composes to the identity is the body",
       [] {
         gpl_index swap = Relabelling({"a", "b"}, {"b", "a"});
         return bexpr_rename(swap, bexpr_rename(swap, A()));
       },
       A, {}},
      {"relabelling of i; (relabelling of P) is i; (composed relabelling of P)",
       [] { return bexpr_rename(Relabelling({"b"}, {"c"}), I(Rename(Relabelling({"a"}, {"b"}), A()))); },
       [] { return I(Rename(gpl_compose(Relabelling({"b"}, {"c"}), Relabelling({"a"}, {"b"})), A())); }, {}},
      {"relabelling of i; (relabelling of P) that composes to the identity is i; P",
       [] {
         gpl_index swap = Relabelling({"a", "b"}, {"b", "a"});
         return bexpr_rename(swap, I(Rename(swap, A())));
       },
       [] { return I(A()); }, {}},
      {"relabelling over an identity relabelling node",
       [] { return bexpr_rename(Relabelling({"a"}, {"b"}), Rename(gpl_identity, A())); },
       [] { return Rename(Relabelling({"a"}, {"b"}), A()); }, {}},
      {"stop ||| stop", [] { return bexpr_interleave(S(), S()); }, S, {}},
      {"stop |[a]| (a; P)", [] { return bexpr_sync_on(List({"a"}), S(), A()); }, S, {}},
      {"(a; P) |[a]| stop", [] { return bexpr_sync_on(List({"a"}), A(), S()); }, S, {}},
      {"stop || (b; P)", [] { return bexpr_full_sync(S(), B()); }, S, {}},
      {"stop ||| (hide $delta in P) is the hidden process",
       [] { return bexpr_interleave(S(), bexpr_hide(gate_list_delta(), A())); },
       [] { return bexpr_hide(gate_list_delta(), A()); }, {}},
      {"$ERROR ||| P", [] { return bexpr_interleave(bexpr_error(), A()); }, bexpr_error, {}},
      {"P || $CATASTROPHE", [] { return bexpr_full_sync(A(), bexpr_catastrophe()); }, bexpr_catastrophe, {}},
      {"stop [> P", [] { return bexpr_disable(S(), A()); }, A, {}},
      {"P [> stop", [] { return bexpr_disable(A(), S()); }, A, {}},
      {"$CATASTROPHE [> P", [] { return bexpr_disable(bexpr_catastrophe(), A()); }, bexpr_catastrophe, {}},
      {"[v] -> stop", [] { return bexpr_guard(Int(1), S()); }, S, {}},
      {"choice x:S [] stop", [] { return bexpr_value_choice(Var(1), S()); }, S, {}},
      {"let over stop", [] { return bexpr_let(1, FirstLiteralId, Int(1), S()); }, S, {}},
      {"let over $ERROR", [] { return bexpr_let(1, FirstLiteralId, Int(1), bexpr_error()); }, bexpr_error, {}},
      {"let x = x in B", [] { return bexpr_let(1, FirstLiteralId, Var(1), A()); }, A,
       {"Reduction rule: let A : ... = A in ..."}},
      {"let x = 1 in let x = 2 in B",
       [] { return bexpr_let(1, FirstLiteralId, Int(1), LetNode(1, Int(2), A())); },
       [] { return LetNode(1, Int(2), A()); }, {kConst}},
      {"let x = 1 in hide a in (let x = 2 in B)",
       [] { return bexpr_let(1, FirstLiteralId, Int(1), Rename(Relabelling({"a"}, {"i"}), LetNode(1, Int(2), A()))); },
       [] { return Rename(Relabelling({"a"}, {"i"}), LetNode(1, Int(2), A())); }, {kConst}},
      {"let x = 1 in let y = 2 in let x = 3 in B",
       [] { return bexpr_let(1, FirstLiteralId, Int(1), LetNode(2, Int(2), LetNode(1, Int(3), A()))); },
       [] { return LetNode(2, Int(2), LetNode(1, Int(3), A())); }, {kConst}},
      {"let x = 1 in let x = z in B (var)",
       [] { return bexpr_let(1, FirstLiteralId, Int(1), LetNode(1, g_z = Var(3), A())); },
       [] { return LetNode(1, Z(), A()); }, {kVar}},
      {"quiet: let x = 1 in let x = z in B stays",
       [] { return bexpr_let_quiet(1, FirstLiteralId, Int(1), LetNode(1, g_z = Var(3), A())); },
       [] { return LetNode(1, Int(1), LetNode(1, Z(), A())); }, {}},
      {"a relabelled stop under a let", [] { return bexpr_let(1, FirstLiteralId, Int(1), Rename(2, S())); },
       [] { return Rename(2, S()); }, {"Reduction rule: stop_op found"}},
      {"quiet: let x = 1 in i; P is i; let x = 1 in P",
       [] { return bexpr_let_quiet(1, FirstLiteralId, Int(1), I(A())); },
       [] { return I(LetNode(1, Int(1), A())); }, {}},
      {"quiet: let x = 1 in i; let x = 2 in P is i; let x = 2 in P",
       [] { return bexpr_let_quiet(1, FirstLiteralId, Int(1), I(LetNode(1, Int(2), A()))); },
       [] { return I(LetNode(1, Int(2), A())); }, {}},
      {"quiet: let x = 1 in i; stop is i; stop", [] { return bexpr_let_quiet(1, FirstLiteralId, Int(1), I(S())); },
       [] { return I(S()); }, {}},
      {"let x = 1 in i; P stays", [] { return bexpr_let(1, FirstLiteralId, Int(1), I(A())); },
       [] { return LetNode(1, Int(1), I(A())); }, {}},
      {"let over a prefix", [] { return bexpr_let(1, FirstLiteralId, Int(1), A()); },
       [] { return LetNode(1, Int(1), A()); }, {}},
  };
  for (const Law& law : laws) {
    SCOPED_TRACE(law.name);
    test::InitStore();
    bexpr got = nullptr;
    std::vector<std::string> trace = test::CaptureLines([&] { got = law.build(); });
    EXPECT_EQ(got, law.want());
    EXPECT_EQ(trace, law.trace);
  }
}

TEST_F(sbehcons, LetOverAVariableOfItsOwnSlotKeepsBothLets) {
  // let x = 1 in let y = x in B: y reads x, so the outer binding matters.
  vexpr x = Var(1);
  // Slot 2 is bound to a variable that reads slot 1, so this inner let neither hides the outer
  // binding nor can do without it.
  bexpr inner = LetNode(2, x, A());
  bexpr got = bexpr_let(1, FirstLiteralId, Int(1), inner);
  // The inner node is reused and not rebuilt, since a second Var(1) would be a different variable
  // and the pointers would differ.
  EXPECT_EQ(got, LetNode(1, Int(1), inner));
}

// Operands go smaller hash first; node serials decide hashes, so A (made first) is smaller here.
TEST_F(sbehcons, OperandOrderOfChoiceAndParallel) {
  // Creation order matters: making b first would give it the smaller serial and upset the
  // assumption checked by the ASSERT.
  bexpr a = A();
  bexpr b = B();
  ASSERT_LT(a->hash, b->hash);
  // The larger operand is passed first, so finding a on the left proves an exchange; the call with
  // the operands the other way round must then return the same node.
  bexpr ab = bexpr_choice(b, a);
  EXPECT_EQ(ab->left, a);
  EXPECT_EQ(bexpr_choice(a, b), ab);
  gate_set set = gate_set_delta();
  // Parallel composition follows the same rule. The gate set is shared by both calls, so only the
  // operand order differs.
  bexpr p = bexpr_parallel(set, b, a);
  EXPECT_EQ(p->left, a);
  EXPECT_EQ(bexpr_parallel(set, a, b), p);

  // A choice operand goes right, an internal prefix left, whatever the hashes say.
  bexpr c = C();
  // The choice is passed on the left and must end up on the right, which keeps nested choices in a
  // chain to the right.
  bexpr abc = bexpr_choice(ab, c);
  EXPECT_EQ(abc->op, choice_op);
  EXPECT_NE(abc->left->op, choice_op);
  EXPECT_EQ(abc->right->op, choice_op);
  // The internal prefix is passed second and must still come out left, ahead of a prefix that was
  // made earlier.
  bexpr ic = bexpr_choice(c, I(S()));
  EXPECT_TRUE(is_internal_prefix(ic->left));

  // Both operands choices: the left one is taken apart, FL [] (FR [] S).
  bexpr d = Prefix("d", S());
  bexpr e = Prefix("e", S());
  bexpr de = bexpr_choice(d, e);
  // Four prefixes need three choice nodes, here in the form w [] (x [] (y [] z)). The checks fix
  // that shape and leave open which prefix stands where.
  bexpr all = bexpr_choice(ab, de);
  EXPECT_NE(all->left->op, choice_op);
  // An ASSERT, because the next checks read the operands of this node and make sense only if it is
  // a choice.
  ASSERT_EQ(all->right->op, choice_op);
  EXPECT_NE(all->right->left->op, choice_op);
  EXPECT_EQ(all->right->right->op, choice_op);
}

TEST_F(sbehcons, StopBesideARelabelledCallStaysParallel) {
  bexpr call = bexpr_process_call(FirstLiteralId, nullptr, 1, 0);
  bexpr relabelled = bexpr_rename(Relabelling({"a"}, {"b"}), call);
  // The same constructor reduces stop || (b; P) to stop in the table of laws; with a relabelled
  // process call beside stop, the parallel node has to survive.
  bexpr got = bexpr_full_sync(S(), relabelled);
  EXPECT_EQ(got->op, parallel_op);
}

TEST_F(sbehcons, ActionCountsItsOffers) {
  offer_list offers = nullptr;
  add_value_offer(offers, Int(1));
  add_value_offer(offers, Int(2));
  bexpr n = bexpr_action(Gate("a"), offers, nullptr, nullptr, S());
  // No count is passed to bexpr_action, so the 2 must come from walking the list or from the list
  // itself.
  EXPECT_EQ(n->offer_count, 2);
  // Pointer equality shows that the node holds the very list it was given and not a copy, so that
  // list must not be changed afterwards.
  EXPECT_EQ(n->offers, offers);
  EXPECT_EQ(n->offers->next->value, Int(2));  // appended at the end
}

}  // namespace
}  // namespace qur
