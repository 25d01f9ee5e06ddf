// tests/lts/bag2lts_test.cpp
#include "lts/bag2lts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::LtsText;
using test::MakeAg;

// Converts small acceptance graphs in place with AgToLts and compares the resulting graph with an
// expected text. MakeAg builds each graph from arcs and node data, the root's stability is set,
// and the conversion then runs with its progress lines captured. Further tests cover how ids are
// reused after a merge and which malformed graphs halt the conversion.
class Bag2lts : public test::ModelTest {
 protected:
  void SetUp() override {
    test::ModelTest::SetUp();
  }
};

TEST_F(Bag2lts, Cases) {
  struct Case {
    const char* name;
    // An arc is source, target, label: {1, 3, 2} runs from node 1 to node 3 under label 2.
    std::vector<test::Arc> arcs;
    // A node is its id, its acceptance sets and an optional divergence flag. {{}} means one empty
    // set, as the deadlocks have, while {} means no set at all, hence no stable state to make.
    std::vector<test::AgNode> nodes;
    // With false, even a root whose single set equals its out-labels is split: 1>2 becomes 0>3,
    // and the new state 3 gets 1>2.
    bool root_stable;
    // One line per node in list order, which need not be id order, with each arc as label>target.
    // Label 0 is the invisible step.
    const char* want;
  };
  // New states take ids above the highest one. In the second case node 1 has arcs 1>2 and 2>3 and
  // the sets {1} and {2}: deadlock 3 merges into 2, and states 4 and 5 take over one arc each,
  // giving 0>4 and 0>5 on node 1, 1>2 on state 4 and 2>2 on state 5.
  const Case cases[] = {
      {"a plain stable node stays; deadlocks become one",
       {{1, 2, 1}, {1, 3, 2}}, {{1, {{1, 2}}}, {2, {{}}}, {3, {{}}}}, true,
       "1: 1>2 2>2\n2:\n"},
      {"one new state per acceptance set",
       {{1, 2, 1}, {1, 3, 2}}, {{1, {{1}, {2}}}, {2, {{}}}, {3, {{}}}}, true,
       "1: 0>4 0>5\n2:\n4: 1>2\n5: 2>2\n"},
      {"a later set gets a new arc for a label an earlier set took",
       {{1, 2, 1}, {1, 3, 2}, {1, 4, 3}}, {{1, {{1, 2}, {1, 3}}}, {2, {{}}}, {3, {{}}}, {4, {{}}}}, true,
       "1: 0>5 0>6\n2:\n5: 1>2 2>2\n6: 1>2 3>2\n"},
      {"a label in no set stays on the node",
       {{1, 2, 1}, {1, 3, 2}}, {{1, {{1}}}, {2, {{}}}, {3, {{}}}}, true,
       "1: 0>4 2>2\n2:\n4: 1>2\n"},
      {"a divergent node gets one invisible self-loop",
       {{1, 2, 1}}, {{1, {{1}}, true}, {2, {{}}}}, true,
       "1: 0>3 0>1\n2:\n3: 1>2\n"},
      {"a divergent node without stable states",
       {{1, 2, 1}}, {{1, {}, true}, {2, {{}}}}, true,
       "1: 0>1 1>2\n2:\n"},
      {"an unstable root is expanded",
       {{1, 2, 1}}, {{1, {{1}}}, {2, {{}}}}, false,
       "1: 0>3\n2:\n3: 1>2\n"},
      {"deadlocks merge onto the first one",
       {{1, 2, 1}, {1, 3, 2}, {1, 4, 3}}, {{1, {{1, 2, 3}}}, {2, {{}}}, {3, {{}}}, {4, {{}}}}, true,
       "1: 1>2 2>2 3>2\n2:\n"},
      {"the state made for an empty set becomes the deadlock state",
       {{1, 2, 1}}, {{1, {{}}, true}, {2, {{}}}}, true,
       "1: 0>3 0>1 1>3\n3:\n"},
      {"new states with equal out-arcs are shared",
       {{1, 3, 1}, {1, 4, 2}, {1, 2, 3}, {2, 3, 1}, {2, 4, 2}},
       {{1, {{1}, {2}}}, {2, {{1}, {2}}}, {3, {{}}}, {4, {{}}}}, true,
       "1: 0>5 0>6 3>2\n3:\n2: 0>5 0>6\n5: 1>3\n6: 2>3\n"},
      {"a stable node equal to an earlier one is merged into it",
       {{1, 2, 1}, {1, 3, 2}, {2, 4, 5}, {3, 4, 5}}, {{1, {{1, 2}}}, {2, {{5}}}, {3, {{5}}}, {4, {{}}}}, true,
       "1: 1>2 2>2\n2: 5>4\n4:\n"},
      {"a new state equal to a finished stable node is that node",
       {{1, 2, 1}, {5, 2, 1}, {5, 3, 2}}, {{1, {{1}}}, {5, {{1}, {2}}}, {2, {{}}}, {3, {{}}}}, true,
       "1: 1>2\n2:\n5: 0>1 0>6\n6: 2>2\n"},
      {"the twin is found among in-arcs of one label between lower and higher labels",
       {{1, 4, 1}, {1, 2, 2}, {1, 3, 3}, {1, 4, 7}, {2, 4, 5}, {3, 4, 5}},
       {{1, {{1, 2, 3, 7}}}, {2, {{5}}}, {3, {{5}}}, {4, {{}}}}, true,
       "1: 1>4 2>2 3>2 7>4\n4:\n2: 5>4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LtsGraph* ag = MakeAg(c.arcs, c.nodes);
    // Has to be set before the conversion, which decides by it whether the root is expanded.
    ag->RootStable = c.root_stable;
    std::vector<std::string> lines = test::CaptureLines([&] { AgToLts(ag); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Ag to Lts start.", "Ag to Lts end."}));
    EXPECT_EQ(LtsText(ag), c.want);
    // Recounts the arcs from the nodes, because splitting and merging must keep the graph's total
    // in step. The second case goes from two arcs to four.
    std::int32_t arcs = 0;
    for (const LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) arcs += n->OutCount;
    EXPECT_EQ(ag->ArcCount, arcs);
  }
}

TEST_F(Bag2lts, NewStatesReuseTheIdOfARemovedNewestState) {
  // Expanding one of nodes 1 and 2 makes states 5 and 6. The other makes 7 for {1}, which equals 5
  // and is dropped, then 7 again for {2}, which equals 6. Nodes 1, 2, 3, 5 and 6 remain.
  LtsGraph* ag = MakeAg({{1, 3, 1}, {1, 4, 2}, {1, 2, 3}, {2, 3, 1}, {2, 4, 2}},
                        {{1, {{1}, {2}}}, {2, {{1}, {2}}}, {3, {{}}}, {4, {{}}}});
  test::CaptureLines([&] { AgToLts(ag); });
  EXPECT_EQ(ag->NodeCount, 5);
  EXPECT_EQ(ag->HighestId, 6);  // 7 was given twice and taken back twice
  EXPECT_EQ((*ag->NodeTable)[7], nullptr);
  // Deadlock 4 was merged into 3. Its id lies below the highest one and is not handed out again.
  EXPECT_EQ((*ag->NodeTable)[4], nullptr);
}

TEST_F(Bag2lts, Halts) {
  struct Case {
    const char* name;
    std::vector<test::Arc> arcs;
    std::vector<test::AgNode> nodes;
    const char* message;
  };
  // With two arcs labelled 1 and the set {1}, the first arc uses up the only element and the
  // second finds the set empty. In the last case the graph already holds the loop that the
  // conversion would add for divergence.
  const Case cases[] = {
      {"a set label without an arc", {{1, 2, 1}}, {{1, {{3}}}, {2, {{}}}}, "Arc not found in AGL_UNIT.FindTarget"},
      {"a set larger than the out-labels", {{1, 2, 1}}, {{1, {{1, 2}}}, {2, {{}}}},
       "Acceptance set invalid in AccSetEqualToOutArcs"},
      {"two arcs with one label", {{1, 2, 1}, {1, 3, 1}}, {{1, {{1}}}, {2, {{}}}, {3, {{}}}},
       "Can NOT delete item from empty acceptance set in AccSetEqualToOutArcs"},
      {"an invisible self-loop already there", {{1, 1, 0}}, {{1, {}, true}}, "Divegence arc in AG in FindTarget"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Halted h = test::RunToHalt([&] { AgToLts(MakeAg(c.arcs, c.nodes)); });
    // Only the last line is compared, since progress output can come before the halt.
    EXPECT_EQ(h.lines.back(), std::string("error in module bagl2lts: ") + c.message);
    EXPECT_EQ(h.exit_code, 0);
  }

  // New states are numbered above the highest id: an AG that uses id 3500 has no room for one.
  test::Halted h = test::RunToHalt([] { AgToLts(MakeAg({{1, 3500, 1}}, {{1, {{1}}, true}, {3500, {{}}}})); });
  // The divergence flag on node 1 forces the new state. Without it, a stable root whose set equals
  // its out-labels would stay as it is.
  EXPECT_EQ(h.lines.back(), "Error: maximum node 3500 exceeded");
}

}  // namespace
}  // namespace qur
