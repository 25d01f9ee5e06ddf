// tests/behaviour/strgen_test.cpp
#include "behaviour/strgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "foundation/memstat.h"
#include "lotos/sgatelis.h"
#include "lotos/svalcons.h"
#include "tests/support/flavour_skip.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Builds small behaviour expressions by hand, expands them in generation mode and compares the
// resulting transitions as text. The helpers make typed value expressions and action prefixes;
// Expander turns a node into a state, computes its transitions and prints each with gate, values,
// sorts and the name of its target. Targets are recognised by node pointer, so a test registers
// the expected nodes before it expands. Expanding a target reached by an earlier expansion follows
// a behaviour over several steps.
vexpr Int(int v) { return vexpr_constant(IntSort, v); }
vexpr True() { return vexpr_constant(BoolSort, 1); }

vexpr Var(int slot, int sort, int card) {
  vexpr x = vexpr_variable(slot);
  vexpr_set_sort(x, sort, card);
  return x;
}

// Operands go into positions 1 and 3. Sort and card are set by hand because no parser works them
// out here; the defaults suit comparisons and the logical operators.
vexpr Op(std::uint8_t opcode, vexpr left, vexpr right, int sort = BoolSort, int card = 2) {
  vexpr e = vexpr_operator(opcode);
  vexpr_set_operand(e, 1, left);
  vexpr_set_operand(e, 3, right);
  vexpr_set_sort(e, sort, card);
  return e;
}

// The condition is the left operand and the constant true the right one; the guards in these tests
// are all built in this form.
vexpr Guard(vexpr condition) { return Op(vop_ofsort, condition, True()); }

// Offers keep the order of the vector, so 3 followed by true prints as g!3:2!1:1. An empty vector
// leaves the offer list nil.
bexpr Prefix(const char* gate, std::vector<vexpr> offers, bexpr continuation) {
  offer_list list = nullptr;
  for (vexpr v : offers) add_value_offer(list, v);
  return bexpr_action(gate_add(gate), list, nullptr, nullptr, continuation);
}

bexpr Prefix(const char* gate, bexpr continuation) { return Prefix(gate, {}, continuation); }

// The transitions of a state as "gate!value:sort... -> target" texts; the target by a name the
// test gives it, or "?".
struct Expander {
  // Handed to each expansion and not reset between them, so a check for false covers all the
  // expansions the test has made so far.
  bool incomplete = false;
  std::vector<std::pair<bexpr, std::string>> names;

  // Compares pointers, not structure: a name appears only if the expansion arrives at the very
  // node the test registered. An unknown target reads "?" and does not fail by itself.
  std::string Name(bexpr b) const {
    for (const auto& n : names)
      if (n.first == b) return n.second;
    return "?";
  }
  std::vector<std::string> Arcs(state s) {
    data_table unused = nullptr;
    compute_state_transitions(s, incomplete, generation_mode, unused);
    std::vector<std::string> arcs;
    for (transition t = state_transitions(s); t != nullptr; t = transition_next(t)) {
      std::string text = gate_name(transition_gate(t));
      sort_table st = transition_sorts(t);
      // Values and sorts are walked in step and only the value list ends the loop, so the sort
      // list must be at least as long.
      for (data_table d = transition_data(t); d != nullptr; d = d->next, st = st->next)
        text.append("!").append(std::to_string(d->value)).append(":").append(std::to_string(st->sort));
      arcs.push_back(text + " -> " + Name(state_bexpr(transition_target(t))));
    }
    return arcs;
  }
  std::vector<std::string> Arcs(bexpr b) { return Arcs(state_find_or_new(b, 0, nullptr)); }
};

using Arcs = std::vector<std::string>;

class strgen : public ::testing::Test {
 protected:
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
    stop = bexpr_stop();
    // Most arcs here end in stop, so it is named for each test. The name can be added only after
    // the store has made the node.
    x.names.push_back({stop, "stop"});
  }
  bexpr stop = nullptr;
  Expander x;
};

TEST_F(strgen, PrefixLeadsToItsContinuation) {
  bexpr b_stop = Prefix("b", stop);
  x.names.push_back({b_stop, "b;stop"});
  state s = state_find_or_new(Prefix("a", b_stop), 0, nullptr);
  EXPECT_EQ(x.Arcs(s), (Arcs{"a -> b;stop"}));
  // Works only after the line above, which computed the transitions that this one follows to
  // b;stop.
  EXPECT_EQ(x.Arcs(transition_target(state_transitions(s))), (Arcs{"b -> stop"}));
  EXPECT_EQ(x.Arcs(Prefix("g", {Int(3), True()}, stop)), (Arcs{"g!3:2!1:1 -> stop"}));
  EXPECT_FALSE(x.incomplete);
}

TEST_F(strgen, ChoiceAndGuard) {
  bexpr choice = bexpr_choice(Prefix("a", stop), Prefix("b", stop));
  Arcs arcs = x.Arcs(choice);
  std::sort(arcs.begin(), arcs.end());  // the operand order rests on hashes
  EXPECT_EQ(arcs, (Arcs{"a -> stop", "b -> stop"}));
  EXPECT_EQ(x.Arcs(bexpr_guard(Guard(Op(vop_less, Int(1), Int(2))), Prefix("a", stop))), (Arcs{"a -> stop"}));
  // 2 < 1 is false, so the guarded prefix contributes no transition at all.
  EXPECT_EQ(x.Arcs(bexpr_guard(Guard(Op(vop_less, Int(2), Int(1))), Prefix("a", stop))), Arcs{});
}

TEST_F(strgen, ValueChoices) {
  vexpr n = Var(0, IntSort, 0);
  bexpr offer_n = Prefix("g", {n}, stop);
  // Puts the condition directly below the choice, where the bounds of an integer choice are taken
  // from.
  auto int_choice = [&](vexpr condition) {
    return bexpr_value_choice(n, bexpr_guard(Guard(condition), offer_n));
  };
  // Bounds from either side of the comparison, and from a second guard right below the first.
  EXPECT_EQ(x.Arcs(int_choice(Op(vop_and, Op(vop_greater_equal, n, Int(1)), Op(vop_less, n, Int(4))))),
            (Arcs{"g!1:2 -> stop", "g!2:2 -> stop", "g!3:2 -> stop"}));
  // 6 < n gives the minimum 7 and 7 >= n the maximum 7, so one value is left although n stands on
  // the right both times.
  EXPECT_EQ(x.Arcs(int_choice(Op(vop_and, Op(vop_less, Int(6), n), Op(vop_greater_equal, Int(7), n)))),
            (Arcs{"g!7:2 -> stop"}));
  // n > -2 makes the minimum -1 in the outer guard, and n <= -1 makes the maximum -1 in the inner
  // one.
  bexpr nested = bexpr_value_choice(
      n, bexpr_guard(Guard(Op(vop_greater, n, Int(-2))), bexpr_guard(Guard(Op(vop_less_equal, n, Int(-1))), offer_n)));
  EXPECT_EQ(x.Arcs(nested), (Arcs{"g!-1:2 -> stop"}));
  // The minimum is 5 and the maximum 4. Both bounds are defined, so the empty range gives no
  // transitions instead of a halt.
  EXPECT_EQ(x.Arcs(int_choice(Op(vop_and, Op(vop_greater_equal, n, Int(5)), Op(vop_less, n, Int(5))))), Arcs{});

  vexpr b = Var(1, BoolSort, 2);
  // A BOOL choice needs no guard for its bounds: with card 2 it runs through 0 and 1.
  EXPECT_EQ(x.Arcs(bexpr_value_choice(b, Prefix("g", {b}, stop))), (Arcs{"g!0:1 -> stop", "g!1:1 -> stop"}));

  struct Case {
    vexpr condition;
    const char* message;
  };
  // Under "or" neither comparison bounds n by itself, so both limits are missing and the minimum
  // is the one reported.
  const Case cases[] = {
      {Op(vop_less, n, Int(4)), "Minimum not defined for integer choice"},
      {Op(vop_greater, n, Int(4)), "Maximum not defined for integer choice"},
      {Op(vop_or, Op(vop_greater, n, Int(1)), Op(vop_less, n, Int(4))), "Minimum not defined for integer choice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Built outside the captured call, so the halt that is compared comes from the expansion.
    bexpr choice = int_choice(c.condition);
    test::Halted h = test::RunToHalt([&] { x.Arcs(choice); });
    EXPECT_EQ(h.lines, std::vector<std::string>{std::string("*** Error in state space generation: ") + c.message});
    EXPECT_EQ(h.exit_code, 0);
  }
}

TEST_F(strgen, ParallelInterleavesAndSynchronises) {
  bexpr g1 = Prefix("g", {Int(1)}, stop);
  bexpr g2 = Prefix("g", {Int(2)}, stop);
  x.names.push_back({g1, "g!1"});
  x.names.push_back({g2, "g!2"});
  state both = state_find_or_new(bexpr_interleave(g1, g2), 0, nullptr);
  Arcs interleaved = x.Arcs(both);
  std::sort(interleaved.begin(), interleaved.end());
  EXPECT_EQ(interleaved, (Arcs{"g!1:2 -> ?", "g!2:2 -> ?"}));
  // Each step leaves the other side waiting beside a stopped one.
  for (transition t = state_transitions(both); t != nullptr; t = transition_next(t)) {
    bexpr target = state_bexpr(transition_target(t));
    ASSERT_EQ(target->op, parallel_op);
    // The value on the arc tells which side moved: 1 means g1 took its step, so g2 must still be
    // waiting.
    bexpr waiting = transition_data(t)->value == 1 ? g2 : g1;
    EXPECT_TRUE((target->left == stop && target->right == waiting) || (target->left == waiting && target->right == stop));
  }

  gate_list g = nullptr;
  gate_list_add(g, gate_add("g"));
  // The offers 1 and 2 differ, so the two sides can never meet on g.
  EXPECT_EQ(x.Arcs(bexpr_sync_on(g, g1, g2)), Arcs{});
  EXPECT_EQ(x.Arcs(bexpr_sync_on(g, g1, Prefix("g", {Int(1)}, stop))), (Arcs{"g!1:2 -> stop"}));
  // The value is 1 on both sides, but one is INT and the other BOOL; a match needs equal sorts
  // too.
  EXPECT_EQ(x.Arcs(bexpr_sync_on(g, g1, Prefix("g", {vexpr_constant(BoolSort, 1)}, stop))), Arcs{});
  // $delta: both sides must terminate together, under "|||" as under "||".
  bexpr exit = bexpr_exit(nullptr);
  EXPECT_EQ(x.Arcs(bexpr_full_sync(exit, exit)), (Arcs{"$delta -> stop"}));
  // Only a can happen: the left side is ready to terminate, but the right side has to do a first.
  EXPECT_EQ(x.Arcs(bexpr_interleave(exit, Prefix("a", exit))).size(), 1u);
}

TEST_F(strgen, HidingRelabellingAndDisabling) {
  gate_list delta = gate_list_delta();
  // The first step is a, which is not in the hidden list, so the single transition stays.
  EXPECT_EQ(x.Arcs(bexpr_hide(delta, Prefix("a", bexpr_exit(nullptr)))).size(), 1u);
  bexpr hidden_exit = bexpr_hide(delta, bexpr_exit(nullptr));
  EXPECT_EQ(x.Arcs(hidden_exit), (Arcs{"i -> stop"}));

  gate_list from = nullptr;
  gate_list to = nullptr;
  gate_list_add(from, gate_add("a"));
  gate_list_add(to, gate_add("b"));
  EXPECT_EQ(x.Arcs(bexpr_relabel_gates(from, to, Prefix("a", {Int(2)}, stop))), (Arcs{"b!2:2 -> stop"}));

  // (exit [] a; P) [> Q: Q's transitions first, $delta ends the disabling, a keeps it.
  bexpr p = Prefix("p", stop);
  bexpr q = Prefix("q", stop);
  bexpr left = bexpr_choice(bexpr_exit(nullptr), Prefix("a", p));
  // Built beforehand so that its pointer can be named; the target of a must be this same node.
  bexpr rest = bexpr_disable(p, q);
  x.names.push_back({rest, "p [> q"});
  Arcs arcs = x.Arcs(bexpr_disable(left, q));
  ASSERT_EQ(arcs.size(), 3u);
  EXPECT_EQ(arcs[0], "q -> stop");
  // Only the place of q is fixed. The other two come from a choice, whose operand order may vary,
  // so they are sorted before the comparison.
  std::sort(arcs.begin() + 1, arcs.end());
  EXPECT_EQ(arcs, (Arcs{"q -> stop", "$delta -> stop", "a -> p [> q"}));
}

// After a clear the serials of the states before are others': nothing known of them is taken.
TEST_F(strgen, AClearedStoreKeepsNothingOfTheLastComposition) {
  x.Arcs(stop);                                                    // state 1
  x.Arcs(bexpr_interleave(Prefix("a", stop), Prefix("b", stop)));  // 2, its targets 5 and 6
  state_space_clear();
  gate_list a = nullptr;
  gate_list_add(a, gate_add("a"));
  // The hiding and its operand are states 1 and 2, the choice's operands 3 and 4, and stop 5.
  Arcs arcs = x.Arcs(bexpr_hide(a, bexpr_choice(Prefix("c", stop), Prefix("d", stop))));
  std::sort(arcs.begin(), arcs.end());
  EXPECT_EQ(arcs, (Arcs{"c -> stop", "d -> stop"}));
}

// A composition keeps the state its relabelling went to: for that relabelling only, and not
// across a clear of the store, whose serials are then others'.
TEST_F(strgen, ARelabelledCompositionKnowsItsTargetForItsRelabellingOnly) {
  bexpr both = bexpr_interleave(Prefix("c", stop), Prefix("d", stop));
  ASSERT_EQ(both->op, parallel_op);
  gate_list c = nullptr;
  gate_list_add(c, gate_add("c"));
  gate_list d = nullptr;
  gate_list_add(d, gate_add("d"));
  x.names.push_back({bexpr_hide(c, both), "hide c"});
  x.names.push_back({bexpr_hide(d, both), "hide d"});
  auto hide_after = [&](gate_list gates, const char* gate) { return bexpr_hide(gates, Prefix(gate, both)); };
  Arcs first = x.Arcs(hide_after(c, "a"));
  EXPECT_EQ(first, (Arcs{"a -> hide c"}));
  EXPECT_EQ(x.Arcs(hide_after(d, "a")), (Arcs{"a -> hide d"}));
  state again = state_find_or_new(hide_after(c, "b"), 0, nullptr);
  EXPECT_EQ(x.Arcs(again), (Arcs{"b -> hide c"}));
  EXPECT_EQ(transition_target(state_transitions(again)),
            transition_target(state_transitions(state_find_or_new(hide_after(c, "a"), 0, nullptr))));
  // With data the target is another state: the kept one is not taken.
  data_table one = data_table_new(1, nullptr, 0, 0);
  data_put(one, 0, NoLiteral, 1);
  state with_data = state_find_or_new(hide_after(c, "e"), 1, one);
  data_table_free(one);
  x.Arcs(with_data);
  EXPECT_EQ(state_data_size(transition_target(state_transitions(with_data))), 1);
  state_space_clear();
  x.Arcs(stop);  // serial 1 is another state now
  EXPECT_EQ(x.Arcs(hide_after(c, "a")), (Arcs{"a -> hide c"}));
}

// A composition read only by the relabelling above it gets no list of its own; whatever takes it
// up after that gets the list it would have had.
TEST_F(strgen, ACompositionReadByARelabellingAloneGetsItsListWhenTakenUpAgain) {
  bexpr both = bexpr_interleave(Prefix("c", stop), Prefix("d", stop));
  gate_list c = nullptr;
  gate_list_add(c, gate_add("c"));
  gate_list d = nullptr;
  gate_list_add(d, gate_add("d"));
  state_space_clear();
  state full = state_find_or_new(both, 0, nullptr);
  ASSERT_EQ(x.Arcs(full).size(), 2u);  // the store orders the operands: d's first
  auto after = [full](const char* gate) {
    for (transition t = state_transitions(full); t != nullptr; t = transition_next(t))
      if (gate_name(transition_gate(t)) == gate) return state_bexpr(transition_target(t));
    return bexpr{};
  };
  bexpr after_c = after("c");
  bexpr after_d = after("d");
  x.names.push_back({after_c, "after c"});
  x.names.push_back({after_d, "after d"});
  x.names.push_back({bexpr_hide(c, after_c), "hide c, after c"});
  x.names.push_back({bexpr_hide(c, after_d), "hide c, after d"});
  x.names.push_back({bexpr_hide(d, after_c), "hide d, after c"});
  x.names.push_back({bexpr_hide(d, after_d), "hide d, after d"});
  const Arcs listed{"d -> after d", "c -> after c"};
  const Arcs hidden{"d -> hide c, after d", "i -> hide c, after c"};
  struct Case {
    const char* name;
    bexpr taken_up;
    Arcs arcs;
  } cases[] = {
      {"as a state", both, listed},
      {"as an operand", bexpr_choice(Prefix("a", stop), both), {"a -> stop", "d -> after d", "c -> after c"}},
      {"by another relabelling", bexpr_hide(d, both), {"i -> hide d, after d", "c -> hide d, after c"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    state_space_clear();
    EXPECT_EQ(x.Arcs(bexpr_hide(c, both)), hidden);
    state composition = state_find_or_new(both, 0, nullptr);
    EXPECT_EQ(state_transitions(composition), nullptr);
    EXPECT_EQ(x.Arcs(k.taken_up), k.arcs);
    EXPECT_EQ(state_id(composition), -4);  // done, with its list
    EXPECT_EQ(x.Arcs(composition), listed);
  }
  // Taken up in the same walk: the right operand of a disabling comes after the left.
  state_space_clear();
  x.names.push_back({bexpr_disable(bexpr_hide(c, after_d), both), "hide c, after d [> both"});
  x.names.push_back({bexpr_disable(bexpr_hide(c, after_c), both), "hide c, after c [> both"});
  EXPECT_EQ(x.Arcs(bexpr_disable(bexpr_hide(c, both), both)),
            (Arcs{"d -> after d", "c -> after c", "d -> hide c, after d [> both", "i -> hide c, after c [> both"}));
}

// The compositions left without a list are those of the store they were left in: after a clear
// their serials are other states'.
TEST_F(strgen, AClearedStoreForgetsTheListsItLeftOut) {
  gate_list c = nullptr;
  gate_list_add(c, gate_add("c"));
  x.Arcs(bexpr_hide(c, bexpr_interleave(Prefix("c", stop), Prefix("d", stop))));  // its operand is state 2
  state_space_clear();
  bexpr b_stop = Prefix("b", stop);
  x.names.push_back({b_stop, "b;stop"});
  state first = state_find_or_new(Prefix("a", b_stop), 0, nullptr);
  EXPECT_EQ(x.Arcs(first), (Arcs{"a -> b;stop"}));
  EXPECT_EQ(x.Arcs(transition_target(state_transitions(first))), (Arcs{"b -> stop"}));  // state 2
}

TEST_F(strgen, LetBindsTheSlotAndTheTargetKeepsTheBinding) {
  vexpr n = Var(0, IntSort, 0);
  bexpr b_n = Prefix("b", {n}, stop);
  x.names.push_back({b_n, "b!n"});
  bexpr let = bexpr_let_quiet(0, NoLiteral, Int(1), Prefix("a", {n}, b_n));
  ASSERT_EQ(let->op, local_definition_op);
  // The expected binding holds its 1 as a constant of NoSort, so this node is built that way to
  // match by pointer. The b step below still prints sort 2, which comes from the variable n.
  bexpr next = bexpr_let_quiet(0, NoLiteral, vexpr_constant(NoSort, 1), b_n);
  x.names.push_back({next, "let n = 1 in b!n"});
  state s = state_find_or_new(let, 0, nullptr);
  EXPECT_EQ(x.Arcs(s), (Arcs{"a!1:2 -> let n = 1 in b!n"}));
  EXPECT_EQ(x.Arcs(transition_target(state_transitions(s))), (Arcs{"b!1:2 -> stop"}));

  // The outer data already holds the value: the target is the body's own target.
  data_table one = data_table_new(1, nullptr, 0, 0);
  // Slot 0 already holds 1, the value the let would bind, so the target needs no let around b!n.
  data_put(one, 0, NoLiteral, 1);
  EXPECT_EQ(x.Arcs(state_find_or_new(let, 1, one)), (Arcs{"a!1:2 -> b!n"}));
}

TEST_F(strgen, ALetBeyondTheDataGrowsItWithZeroCells) {
  // Slot 1 lies between the data's end and the bound slot: it holds 0, not a copy of slot 0.
  bexpr offers = Prefix("a", {Var(0, IntSort, 0), Var(1, IntSort, 0), Var(2, IntSort, 0)}, stop);
  data_table five = data_table_new(1, nullptr, 0, 0);
  data_put(five, 0, NoLiteral, 5);
  state s = state_find_or_new(bexpr_let_quiet(2, NoLiteral, Int(7), offers), 1, five);
  data_table_free(five);
  EXPECT_EQ(x.Arcs(s), (Arcs{"a!5:2!0:2!7:2 -> stop"}));
}

TEST_F(strgen, ErrorAndCatastrophe) {
  EXPECT_EQ(x.Arcs(bexpr_error()), (Arcs{"$error -> stop"}));
  EXPECT_FALSE(x.incomplete);
  EXPECT_EQ(x.Arcs(bexpr_catastrophe()), (Arcs{"$catastrophe -> stop"}));
  // The catastrophe sets the flag, whereas the error expanded just before left it false.
  EXPECT_TRUE(x.incomplete);
  // $ERROR absorbs a choice, and dominates $CATASTROPHE in parallel.
  EXPECT_EQ(bexpr_choice(Prefix("a", stop), bexpr_error()), bexpr_error());
  EXPECT_EQ(bexpr_interleave(bexpr_catastrophe(), bexpr_error()), bexpr_error());
}

TEST_F(strgen, OperandStatesKeepTheirTransitionsWithoutANumber) {
  bexpr a = Prefix("a", stop);
  bexpr b = Prefix("b", stop);
  state s = state_find_or_new(bexpr_choice(a, b), 0, nullptr);
  x.Arcs(s);
  // Finds the record that expanding the choice made for its operand; a state created only now
  // would have no transitions to show.
  state left = state_find_or_new(a, 0, nullptr);
  EXPECT_EQ(state_id(left), -4);  // done, not numbered
  EXPECT_NE(state_transitions(left), nullptr);
  EXPECT_EQ(state_id(s), -4);
}

// An operand finished before takes a stack record as a turn of its own would: the count of the
// stack's records is the deepest the stack went.
TEST_F(strgen, AFinishedOperandCountsOnTheStackAsATurnOfItsOwn) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  const int kind = FindRecordType("state_space_stack");
  ASSERT_NE(kind, 0);
  const int before = RecordType(kind).count;
  gate_list a = nullptr;
  gate_list b = nullptr;
  gate_list c = nullptr;
  gate_list_add(a, gate_add("a"));
  gate_list_add(b, gate_add("b"));
  gate_list_add(c, gate_add("c"));
  bexpr g = Prefix("a", stop);
  bexpr to_b = bexpr_relabel_gates(a, b, g);
  bexpr to_c = bexpr_relabel_gates(a, c, g);
  ASSERT_TRUE(to_b->op == rename_op && to_b->body == g && to_c->op == rename_op && to_c->body == g);
  bexpr both = bexpr_choice(to_b, to_c);
  x.Arcs(bexpr_choice(g, Prefix("d", both)));  // the choice, then each operand above it
  EXPECT_EQ(RecordType(kind).count - before, 2);
  // The choice, a relabelling above it, and g, finished, above that.
  EXPECT_EQ(x.Arcs(both).size(), 2u);
  EXPECT_EQ(RecordType(kind).count - before, 3);
}

}  // namespace
}  // namespace qur
