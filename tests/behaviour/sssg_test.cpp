// tests/behaviour/sssg_test.cpp
#include "behaviour/sssg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "foundation/util.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Builds behaviour expressions by hand, makes one the root process and compares the labelled
// transition system explored from it with known sizes, numbering and printed output. Most tests
// run generate_lts over the whole graph, while two also step through states with simulate_state to
// see how numbering grows. Expressions, states and the root are shared global state, so the
// fixture resets them first and a root must be set before exploring.
bexpr Prefix(const char* gate, bexpr continuation) {
  return bexpr_action(gate_add(gate), nullptr, nullptr, nullptr, continuation);
}

std::string SizeLine(int n, const char* what) { return PadLeft(IntToStr(n), 7) + " " + what + " in LTS"; }

std::vector<std::string> Sizes(int states, int transitions, int actions) {
  return {SizeLine(states, "states"), SizeLine(transitions, "transitions"), SizeLine(actions, "actions")};
}

class sssg : public ::testing::Test {
 protected:
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
  }
  // The root is set outside the capture, so the result holds only what generate_lts prints:
  // progress marks first, then the three size lines.
  std::vector<std::string> Generate(bexpr root) {
    set_root_process(root);
    return test::CaptureLines([] { generate_lts(); });
  }
};

TEST_F(sssg, RootStopIsOneStateAndTheInternalAction) {
  // One mark is printed per numbered state, so a lone stop gives a single dot. The action count is
  // 1 even without transitions, because the internal action is included.
  std::vector<std::string> want = {"."};
  for (const std::string& line : Sizes(1, 0, 1)) want.push_back(line);
  EXPECT_EQ(Generate(bexpr_stop()), want);
  EXPECT_EQ(state_id(root_state()), 1);
  EXPECT_FALSE(lts_incomplete());
}

TEST_F(sssg, StatesAreNumberedInDepthFirstDiscoveryOrder) {
  // a; b; a; b; ... back to the root: only new targets get numbers, the root is 1.
  bexpr stop = bexpr_stop();
  bexpr chain = Prefix("c", stop);
  bexpr root = Prefix("a", Prefix("b", chain));
  Generate(root);
  std::vector<std::string> order;
  // The chain is a; b; c; stop, so states 1 to 3 have one outgoing transition each. State 4 is
  // stop and has none, which is why the loop ends at 3.
  for (std::int32_t id = 1; id <= 3; ++id)
    order.push_back(gate_name(transition_gate(state_transitions(state_with_id(id)))));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(state_bexpr(state_with_id(4)), stop);
  // c is the third gate met and gets number 3, so the internal action, although counted in the
  // totals, does not shift the numbering of gates.
  EXPECT_EQ(action_id(transition_action(state_transitions(state_with_id(3)))), 3);
}

TEST_F(sssg, ProgressMarksAndCountLines) {
  bexpr b = bexpr_stop();
  // Each round wraps the previous expression, giving 119 prefixes plus the final stop: 120
  // distinct states and 119 transitions. They all share gate a, so with the internal action there
  // are 2 actions.
  for (int k = 0; k < 119; ++k) b = Prefix("a", b);
  // Read before generation, yet expected in both progress lines, so exploring this chain must not
  // change the number of expressions in use.
  std::string in_use = PadLeft(IntToStr(bexpr_in_use()), 6);
  // A row holds 50 marks, with a star at each fifth and a digit at each tenth state, and a full
  // row ends with the running total. 120 states make two full rows and one of 20 marks, which gets
  // no total.
  std::vector<std::string> want = {
      "....*....1....*....2....*....3....*....4....*....5    50 s, " + in_use + " b",
      "....*....6....*....7....*....8....*....9....*....0   100 s, " + in_use + " b",
      "....*....1....*....2",
  };
  for (const std::string& line : Sizes(120, 119, 2)) want.push_back(line);
  EXPECT_EQ(Generate(b), want);
}

TEST_F(sssg, CatastropheStopsTheWalkAndMarksTheLtsIncomplete) {
  EXPECT_EQ(Generate(bexpr_catastrophe()), (std::vector<std::string>{"..", SizeLine(2, "states"),
                                                                      SizeLine(1, "transitions"),
                                                                      SizeLine(2, "actions")}));
  EXPECT_TRUE(lts_incomplete());

  // The disabling lists its right operand first: the catastrophe is met before b is followed.
  bexpr root = bexpr_disable(Prefix("b", Prefix("c", bexpr_stop())), Prefix("a", bexpr_catastrophe()));
  std::vector<std::string> lines = Generate(root);
  // The progress row is skipped. Compared with the bare catastrophe, the prefix a adds one state,
  // one transition and one action, giving 3, 2 and 3; the arc for b is not counted because its
  // target was never numbered.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), Sizes(3, 2, 3));
  EXPECT_TRUE(lts_incomplete());
  // The arc for a comes first in the root's list, so the next one is b. It exists because the root
  // was expanded, but an id of 0 or less shows that its target was not visited.
  transition b = transition_next(state_transitions(root_state()));
  EXPECT_EQ(gate_name(transition_gate(b)), "b");
  EXPECT_LE(state_id(transition_target(b)), 0);
}

TEST_F(sssg, GenerationStartsFromAnEmptyStore) {
  bexpr stop = bexpr_stop();
  bexpr b = Prefix("b", stop);
  bexpr root = bexpr_choice(Prefix("a", b), b);
  set_root_process(root);
  data_table shown = nullptr;
  simulate_state(root_state(), shown);
  state_record* reached = nullptr;  // the simulator reaches b; stop first
  // The target is recognised by pointer, which relies on the state holding the very expression
  // node b that was built above.
  for (transition t = state_transitions(root_state()); t != nullptr; t = transition_next(t))
    if (state_bexpr(transition_target(t)) == b) reached = transition_target(t);
  ASSERT_NE(reached, nullptr);
  // This is the second state simulated, so it takes number 2 whatever the order of the root's
  // transitions.
  simulate_state(reached, shown);
  EXPECT_EQ(state_id(reached), 2);
  test::CaptureLines([] { generate_lts(); });
  EXPECT_EQ(state_bexpr(state_with_id(1)), root);
  std::vector<bexpr> numbered;
  // Numbers run without gaps from 1 and the lookup gives null past the last one, which ends the
  // loop.
  for (std::int32_t id = 1; state_with_id(id) != nullptr; ++id) numbered.push_back(state_bexpr(state_with_id(id)));
  ASSERT_EQ(numbered.size(), 3u);  // numbered again from 1; which of b and stop is second rests on hashes
  EXPECT_TRUE((numbered[1] == b && numbered[2] == stop) || (numbered[1] == stop && numbered[2] == b));
}

TEST_F(sssg, SizesAndActionNumbersFollowEachStepOfTheSimulator) {
  // a; b; stop explored one state at a time: an arc counts, and its action is numbered, once both
  // its ends are numbered, however often the figures were asked for before.
  set_root_process(Prefix("a", Prefix("b", bexpr_stop())));
  data_table shown = nullptr;
  struct Step {
    std::int32_t states, transitions, actions;
  };
  // After the first step only the root is numbered, so its arc a is not counted yet and the
  // internal action is the sole action. Simulating the target of a brings the counts to 2, 1 and
  // 2.
  const Step want[] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}};
  state s = root_state();
  for (const Step& step : want) {
    simulate_state(s, shown);
    // The result is dropped on purpose: asking for the sizes before the new actions are numbered
    // must not alter the figures read afterwards.
    ss_size();
    number_untraversed_actions();
    lts_size n = ss_size();
    EXPECT_EQ(n.states, step.states);
    EXPECT_EQ(n.transitions, step.transitions);
    EXPECT_EQ(n.actions, step.actions);
    s = transition_target(state_transitions(s));
  }
  data_table_free(shown);
}

// The fixture leaves no root set, so the message must be the only output, with no progress marks
// or size lines.
TEST_F(sssg, WithoutRoot) {
  EXPECT_EQ(test::CaptureLines([] { generate_lts(); }), std::vector<std::string>{"root process is not defined"});
}

}  // namespace
}  // namespace qur
