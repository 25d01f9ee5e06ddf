// tests/behaviour/sstates_test.cpp
#include "behaviour/sstates.h"

#include <gtest/gtest.h>

#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "lotos/svalcons.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Checks the store of states, actions and transitions through the pointers its calls return: equal
// content must give the same record, different content another. States are looked up by node and
// data table, actions by gate, sorts and values, and transitions then join two states under an
// action. The records live in one shared store, so counts, first-record checks and numbers depend
// on what the same test created before. The last test passes nil where a record is required and
// compares the halt message.
data_table Values(std::vector<int> values) {
  data_table d = data_table_new(static_cast<int>(values.size()), nullptr, 0, 0);
  for (std::size_t k = 0; k < values.size(); ++k) data_put(d, static_cast<int>(k), NoLiteral, values[k]);
  return d;
}

// Position k holds the sort of the value that Values puts at position k, so the two lists must
// have the same length when they describe one action.
sort_table Sorts(std::vector<int> sorts) {
  sort_table t = sort_table_new(static_cast<int>(sorts.size()));
  for (std::size_t k = 0; k < sorts.size(); ++k) sort_put(t, static_cast<int>(k), sorts[k]);
  return t;
}

class sstates : public ::testing::Test {
 protected:
  // Runs before each test, which lets the tests expect exact counts and an empty action list at
  // their start. The two nodes differ only in their gate.
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
    a = bexpr_action(gate_add("a"), nullptr, nullptr, nullptr, bexpr_stop());
    b = bexpr_action(gate_add("b"), nullptr, nullptr, nullptr, bexpr_stop());
  }
  bexpr a = nullptr;
  bexpr b = nullptr;
};

TEST_F(sstates, StateIdentityIsNodeAndDataValues) {
  data_table one = Values({1, 2});
  // Only slot 0 is written below, so the 2 in slot 1 has to come from the table passed in. The
  // result holds 1, 2 like the first table, with a name added to slot 0.
  data_table same = data_table_new(2, one, 2, 0);
  data_put(same, 0, literal_add("X"), 1);  // names do not count
  state s = state_find_or_new(a, 2, one);
  EXPECT_EQ(state_find_or_new(a, 2, same), s);
  EXPECT_NE(state_find_or_new(a, 2, Values({1, 3})), s);
  EXPECT_NE(state_find_or_new(b, 2, one), s);
  EXPECT_NE(state_find_or_new(a, 0, nullptr), s);
  // A state found again after many others still comes back, and the list keeps creation order.
  std::vector<state> made;
  for (int v = 0; v < 3000; ++v) made.push_back(state_find_or_new(a, 1, Values({v})));
  EXPECT_EQ(state_find_or_new(a, 2, one), s);
  EXPECT_EQ(state_find_or_new(a, 1, Values({1234})), made[1234]);
  EXPECT_EQ(first_state(), s);
  int count = 0;
  // The callback returns true each time, since count is at least 1 after the increment; the full
  // count below shows that true keeps the walk going.
  for_each_state([&count](state) { return ++count > 0; });
  // The four are s, the state with 1, 3, the one on node b and the one without data. The repeated
  // lookups add nothing.
  EXPECT_EQ(count, 4 + 3000);
  EXPECT_NE(state_data(s), one);  // the store keeps a copy
}

TEST_F(sstates, ValueChoiceStatesAreNeverFoundAgain) {
  bexpr choice = bexpr_value_choice(vexpr_variable(0), a);
  // The rule tested here belongs to this node kind, so the test stops if the constructor gave
  // another kind.
  ASSERT_EQ(choice->op, value_choice_op);
  state s = state_find_or_new(choice, 0, nullptr);
  EXPECT_NE(state_find_or_new(choice, 0, nullptr), s);
}

TEST_F(sstates, ActionsAreGateSortsAndValues) {
  EXPECT_EQ(action_find_or_new(gate_i, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(first_action(), nullptr);  // i has no record
  gate_id g = gate_add("g");
  action g3 = action_find_or_new(g, 1, Sorts({IntSort}), Values({3}));
  EXPECT_EQ(action_find_or_new(g, 1, Sorts({IntSort}), Values({3})), g3);
  EXPECT_NE(action_find_or_new(g, 1, Sorts({BoolSort}), Values({1})), g3);
  EXPECT_NE(action_find_or_new(g, 1, Sorts({IntSort}), Values({4})), g3);
  EXPECT_NE(action_find_or_new(gate_add("h"), 1, Sorts({IntSort}), Values({3})), g3);
  EXPECT_EQ(action_id(g3), 0);
  EXPECT_EQ(action_count(), 1);
  action_number(g3);
  action_number(g3);
  action_number(nullptr);
  EXPECT_EQ(action_id(g3), 1);
  EXPECT_EQ(action_count(), 2);
  EXPECT_EQ(action_gate(nullptr), gate_i);
  EXPECT_EQ(action_values_copy(g3)->value, 3);
  // The copies are the action's own values and sorts in new tables; nil gives empty tables.
  sort_table sorts = action_sorts_copy(action_find_or_new(g, 1, Sorts({BoolSort}), Values({1})));
  EXPECT_EQ(sort_get(sorts, 0), BoolSort);
  EXPECT_NE(sorts, action_sorts_copy(action_find_or_new(g, 1, Sorts({BoolSort}), Values({1}))));
  EXPECT_EQ(action_sorts_copy(nullptr), nullptr);
  EXPECT_EQ(action_values_copy(nullptr), nullptr);
}

TEST_F(sstates, TransitionIsAddedOncePerActionAndTarget) {
  state s = state_find_or_new(a, 0, nullptr);
  action g = action_find_or_new(gate_add("g"), 0, nullptr, nullptr);
  // Past the length where the list is indexed, the test must still hold and the order stay.
  std::vector<state> targets;
  for (int v = 0; v < 20; ++v) targets.push_back(state_find_or_new(b, 1, Values({v})));
  // The second round offers the same 40 pairs again, 20 targets under two actions each, and must
  // add none of them.
  for (int round = 0; round < 2; ++round)
    for (state t : targets) {
      transition_add(s, g, t);
      transition_add(s, nullptr, t);
    }
  std::vector<std::pair<action, state>> got;
  for (transition t = state_transitions(s); t != nullptr; t = transition_next(t))
    got.emplace_back(transition_action(t), transition_target(t));
  ASSERT_EQ(got.size(), 40u);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    // Each target owns two neighbouring entries in the order they were added: target 3 is at 6
    // under g and at 7 under the nil action.
    EXPECT_EQ(got[2 * k], std::make_pair(g, targets[k]));
    EXPECT_EQ(got[2 * k + 1], std::make_pair(action(nullptr), targets[k]));
  }
  state c = state_find_or_new(a, 1, Values({7}));
  transitions_copy(c, s);
  // Copying obeys the same once-only rule, so the second copy leaves 40 transitions and not 80.
  transitions_copy(c, s);
  int n = 0;
  for (transition t = state_transitions(c); t != nullptr; t = transition_next(t)) ++n;
  EXPECT_EQ(n, 40);
}

// A list added at once is the list of one add after the other: in order, each repeat left out,
// also against a list already begun and past the length where lists are indexed.
TEST_F(sstates, AllArcsAtOnceAreTheArcsOneByOne) {
  const std::uint32_t g = action_serial(action_find_or_new(gate_add("g"), 0, nullptr, nullptr));
  std::vector<std::uint32_t> t;
  for (int v = 0; v < 12; ++v) t.push_back(state_find_or_new(b, 1, Values({v}))->serial);
  struct Case {
    bool begun;  // the state has a transition before
    std::vector<arc_numbers> arcs;
  };
  const std::vector<Case> cases = {
      {false, {}},
      {false, {{g, t[0]}, {0, t[0]}, {g, t[0]}, {g, t[1]}, {0, t[0]}}},
      {true, {{g, t[0]}, {0, t[2]}, {0, t[3]}}},
      {false,
       {{g, t[0]},
        {g, t[1]},
        {g, t[2]},
        {g, t[3]},
        {g, t[4]},
        {g, t[5]},
        {g, t[6]},
        {g, t[7]},
        {g, t[8]},
        {g, t[9]},
        {g, t[0]},
        {0, t[10]}}},
  };
  auto list = [](state s) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (transition u = state_transitions(s); u != nullptr; u = transition_next(u))
      got.emplace_back(u->action, u->target);
    return got;
  };
  int data = 100;
  for (const Case& c : cases) {
    state at_once = state_find_or_new(a, 1, Values({data++}));
    state one_by_one = state_find_or_new(a, 1, Values({data++}));
    if (c.begun) {
      transition_add_serial(at_once, sstates_view::actions[g], t[0]);
      transition_add_serial(one_by_one, sstates_view::actions[g], t[0]);
    }
    const std::uint64_t version = lts_version();
    transitions_add_all(at_once, c.arcs);
    EXPECT_EQ(lts_version() != version, list(at_once).size() > (c.begun ? 1u : 0u));
    for (const arc_numbers& arc : c.arcs)
      transition_add_serial(one_by_one, sstates_view::actions[arc.action], arc.target);
    for (state s : {at_once, one_by_one}) transition_add_serial(s, nullptr, t[11]);  // after the last
    EXPECT_EQ(list(at_once), list(one_by_one));
    EXPECT_EQ(at_once->transition_count, one_by_one->transition_count);
    EXPECT_EQ(at_once->indexed_arcs, one_by_one->indexed_arcs);
  }
}

// A shared list reads as the copy would: the own transitions, then the operand's without the
// ones already there, with the counts of the copy; the operand's list stays as it was.
TEST_F(sstates, SharedListReadsAsTheCopy) {
  std::vector<action> acts;
  for (int v = 0; v < 12; ++v) acts.push_back(action_find_or_new(gate_add("g"), 1, Sorts({IntSort}), Values({v})));
  state target = state_find_or_new(b, 0, nullptr);
  state from = state_find_or_new(a, 1, Values({1}));
  for (action x : acts) transition_add(from, x, target);  // long enough to be indexed
  auto pairs = [](state s) {
    std::vector<std::pair<action, state>> got;
    for (transition t = state_transitions(s); t != nullptr; t = transition_next(t))
      got.emplace_back(transition_action(t), transition_target(t));
    return got;
  };
  struct Case {
    const char* name;
    std::vector<int> own;  // actions of the state's own transitions, by index; -1 is i
  };
  const Case cases[] = {{"none", {}}, {"disjoint", {-1}}, {"one in common", {-1, 5}}, {"first in common", {0}}};
  int v = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state copied = state_find_or_new(a, 1, Values({++v}));
    state shared = state_find_or_new(a, 1, Values({++v}));
    for (int k : c.own) {
      transition_add(copied, k < 0 ? nullptr : acts[k], target);
      transition_add(shared, k < 0 ? nullptr : acts[k], target);
    }
    transitions_copy(copied, from);
    transitions_share(shared, from);
    EXPECT_EQ(pairs(shared), pairs(copied));
    EXPECT_EQ(shared->transition_count, copied->transition_count);
    EXPECT_EQ(pairs(from).size(), acts.size());
  }
  // A state sharing a list takes the list of a state that shares one, and then no transition more.
  state second = state_find_or_new(a, 1, Values({99}));
  transition_add(second, acts[0], from);
  state first = state_find_or_new(a, 1, Values({98}));
  transitions_share(first, from);
  transitions_share(second, first);
  EXPECT_EQ(second->transition_count, 13);
  test::Halted h = test::RunToHalt([&] { transition_add(second, nullptr, from); });
  EXPECT_EQ(h.lines, std::vector<std::string>{"Error in state space: transition added to a shared list"});
}

TEST_F(sstates, NumbersAndClear) {
  state s = state_find_or_new(a, 0, nullptr);
  transition_add(nullptr, nullptr, s);  // the sentinel's list
  state_id_set(s, -2);
  EXPECT_EQ(state_with_id(1), nullptr);
  EXPECT_FALSE(transition_target_numbered(state_transitions(nullptr)));
  state_id_set(s, 1);
  state_id_set(s, 5);  // a number, once given, stays
  EXPECT_EQ(state_id(s), 1);
  EXPECT_EQ(state_with_id(1), s);
  EXPECT_TRUE(transition_target_numbered(state_transitions(nullptr)));
  action_number(action_find_or_new(gate_add("g"), 0, nullptr, nullptr));
  EXPECT_EQ(transition_target(state_transitions(nullptr)), s);

  state_space_clear();
  EXPECT_EQ(first_state(), nullptr);
  EXPECT_EQ(first_action(), nullptr);
  EXPECT_EQ(action_count(), 1);
  EXPECT_EQ(state_with_id(1), nullptr);
  EXPECT_EQ(state_transitions(nullptr), nullptr);
  // The state made next has the cleared one's serial, and no number.
  transition_add(nullptr, nullptr, state_find_or_new(b, 0, nullptr));
  EXPECT_FALSE(transition_target_numbered(state_transitions(nullptr)));
}

TEST_F(sstates, NilArgumentsHalt) {
  struct Case {
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*call)();
    const char* message;
  };
  const Case cases[] = {
      {[] { state_id(nullptr); }, "state_id(nil)"},
      {[] { state_bexpr(nullptr); }, "state_bexpr(nil)"},
      {[] { state_data(nullptr); }, "state_data(nil)"},
      {[] { state_data_size(nullptr); }, "state_data_size(nil)"},
      {[] { state_id_set(nullptr, 1); }, "state_id_set: nil pointer"},
      {[] { transition_action(nullptr); }, "transition_action: nil pointer"},
      {[] { transition_gate(nullptr); }, "transition_gate: nil pointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::Halted h = test::RunToHalt(c.call);
    EXPECT_EQ(h.lines, std::vector<std::string>{std::string("Error in state space: ") + c.message});
    // These halts end with exit code 0, so the message is what tells them from a normal end.
    EXPECT_EQ(h.exit_code, 0);
  }
}

}  // namespace
}  // namespace qur
