// tests/lts/blts2ag_test.cpp
#include "lts/blts2ag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::ElemText;
using test::GraphText;
using test::MakeGraph;
using test::Set;

// Most tests build a small LTS, run the whole conversion through ToAg and compare the resulting
// graph as text, along with the console lines kept in lines_. In that text A lists the acceptance
// sets, S the LTS states a node stands for and D marks divergence. "A{}" is one empty acceptance
// set, whereas "AN" means there is none.
class Blts2ag : public test::ModelTest {
 protected:
  void SetUp() override {
    test::ModelTest::SetUp();
  }

  // Runs LtsToAg and keeps its console lines.
  LtsGraph* ToAg(LtsGraph* lts) {
    // LtsToAg hands back the new graph through this reference argument.
    LtsGraph* ag = nullptr;
    lines_ = test::CaptureLines([&] { LtsToAg(lts, ag); });
    return ag;
  }

  std::vector<std::string> lines_;
};

// Puts the fixed lines of both phases around det_lines. The node and arc counts belong to the
// first phase, so they come before the "Det-Lts to Ag" line.
std::vector<std::string> Framed(const std::vector<std::string>& det_lines) {
  std::vector<std::string> lines{"Lts to Ag start.", "   Lts to det-Lts in progress..."};
  lines.insert(lines.end(), det_lines.begin(), det_lines.end());
  lines.push_back("   Det-Lts to Ag in progress...");
  lines.push_back("Lts to Ag end.");
  return lines;
}

// Chain 1 -1-> 2 -1-> ... -1-> n.
LtsGraph* Chain(int n) {
  // Gives n states and n - 1 arcs; the last state has no way out.
  std::vector<test::Arc> arcs;
  for (int i = 1; i < n; ++i) arcs.push_back({i, i + 1, 1});
  return MakeGraph(arcs, 1);
}

TEST_F(Blts2ag, ClosesInvisibleStepsMergesTargetsAndCollectsMinimalAcceptanceSets) {
  // 3 has only an invisible arc, so it stands for nothing; 6's {2, 4} is a superset of 2's {2}.
  LtsGraph* lts = MakeGraph({{1, 2, 1}, {1, 3, 1}, {1, 4, 0}, {2, 5, 2}, {3, 6, 0}, {4, 1, 3}, {6, 5, 2},
                             {6, 1, 4}},
                            1);
  // From {1,4} label 1 reaches 2 and 3. The invisible step from 3 adds 6, and 3 itself drops out,
  // leaving {2,6}. Label 3 leads from 4 to 1, whose closure is {1,4} again, so that arc returns to
  // node 1. State 1 has an invisible arc and gives no acceptance set; only 4 does, with {3}.
  LtsGraph* ag = ToAg(lts);
  EXPECT_EQ(GraphText(ag, true), "1 A{3} S{1,4}: 1>2 3>1\n"
                                 "2 A{2} S{2,6}: 2>3 4>1\n"
                                 "3 A{} S{5}:\n");
  // The root of the LTS has an invisible arc, so the AG root is not stable.
  EXPECT_FALSE(ag->RootStable);
  // The AG uses the same symbol table as the LTS, not a copy.
  EXPECT_EQ(ag->SymbolTable, lts->SymbolTable);
  EXPECT_EQ(ag->SymbolCount, 4);
  EXPECT_EQ(lines_, Framed({"...", "     3 nodes", "     4 arcs"}));
  EXPECT_EQ(lts->ArcCount, 8);  // the LTS keeps its arcs
}

// A lone state without arcs is accepted as a root; the same root among other nodes is refused, as
// Halts shows.
TEST_F(Blts2ag, SingleStateGivesOneStableNodeWithTheEmptySet) {
  LtsGraph* lts = CreateLTS();
  InsertNode(lts, 1);
  LtsGraph* ag = ToAg(lts);
  EXPECT_EQ(GraphText(ag, true), "1 A{} S{1}:\n");
  EXPECT_TRUE(ag->RootStable);
  EXPECT_EQ(lines_, Framed({".", "     1 nodes", "     0 arcs"}));
}

TEST_F(Blts2ag, Cases) {
  struct Case {
    const char* name;
    std::vector<test::Arc> arcs;
    const char* want;
    bool root_stable;
  };
  // In the last case states 2 and 3 both close to {2}, because 3 has only invisible arcs and drops
  // out. The self-loop on 3 makes its closure divergent, however, so the two remain separate nodes
  // with equal S. In the nondeterministic case {2,3} offers {2} and {2,3}, and only the smaller
  // set is kept.
  const Case cases[] = {
      {"an all-invisible root is not recorded", {{1, 2, 0}, {2, 3, 2}}, "1 A{2} S{2}: 2>2\n2 A{} S{3}:\n", false},
      {"invisible self-loop on the root", {{1, 1, 0}, {1, 2, 1}}, "1 D AN S{1}: 1>2\n2 A{} S{2}:\n", false},
      {"a cycle reached by invisible steps", {{1, 2, 0}, {2, 3, 0}, {3, 2, 0}, {1, 4, 1}},
       "1 D AN S{1}: 1>2\n2 A{} S{4}:\n", false},
      {"two labels to equal sets share a det node", {{1, 2, 1}, {1, 3, 2}, {2, 4, 3}, {3, 4, 3}},
       "1 A{1,2} S{1}: 1>2 2>3\n2 A{3} S{2}: 3>4\n3 A{3} S{3}: 3>4\n4 A{} S{4}:\n", true},
      {"a nondeterministic label", {{1, 2, 1}, {1, 3, 1}, {2, 4, 2}, {3, 4, 2}, {3, 5, 3}},
       "1 A{1} S{1}: 1>2\n2 A{2} S{2,3}: 2>3 3>4\n3 A{} S{4}:\n4 A{} S{5}:\n", true},
      {"a closure of all-invisible states in a cycle is empty and divergent", {{1, 2, 1}, {2, 3, 0}, {3, 2, 0}},
       "1 A{1} S{1}: 1>2\n2 D AN S{}:\n", true},
      {"the same set with and without divergence", {{1, 2, 1}, {1, 3, 2}, {3, 3, 0}, {3, 2, 0}, {2, 2, 3}},
       "1 A{1,2} S{1}: 1>2 2>3\n2 A{3} S{2}: 3>2\n3 D A{3} S{2}: 3>2\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LtsGraph* ag = ToAg(MakeGraph(c.arcs, 1));
    EXPECT_EQ(GraphText(ag, true), c.want);
    EXPECT_EQ(ag->RootStable, c.root_stable);
  }
}

TEST_F(Blts2ag, LabelsWithoutSymbolTextAreNeverMoves) {
  LtsGraph* lts = MakeGraph({{1, 2, 1}, {1, 3, 2}, {1, 4, 3}}, 1);
  (*lts->SymbolTable)[2] = "";
  lts->SymbolCount = 2;  // label 3 lies above the symbols
  // Only label 1 becomes an arc of the AG, yet the acceptance set still holds 1, 2 and 3, since it
  // is collected from the arcs of the LTS whatever their symbols are.
  EXPECT_EQ(GraphText(ToAg(lts), true), "1 A{1,2,3} S{1}: 1>2\n2 A{} S{2}:\n");
}

TEST_F(Blts2ag, AcceptanceSetsComeFromTheLtsAsItIsWhenTheyAreCollected) {
  LtsGraph* lts = MakeGraph({{1, 2, 1}, {2, 3, 2}}, 1);
  LtsGraph* ag = nullptr;
  // The two phases are run separately so that the LTS can be changed between them.
  test::CaptureLines([&] { LtsToDetLts(lts, ag); });
  // Comes after the moves have been worked out: label 5 shows up in the acceptance set of node 2
  // but gets no arc in the AG.
  InsertArc(lts, (*lts->NodeTable)[2], (*lts->NodeTable)[3], 5);
  DetLtsToAg(lts, ag);
  EXPECT_EQ(GraphText(ag, true), "1 A{1} S{1}: 1>2\n2 A{2,5} S{2}: 2>3\n3 A{} S{3}:\n");
}

TEST_F(Blts2ag, ProgressMarks) {
  // Each new node prints one mark: a star at the fifth of every ten, the tens digit at the tenth,
  // a dot otherwise.
  ToAg(Chain(12));
  EXPECT_EQ(lines_, Framed({"....*....1..", "    12 nodes", "    11 arcs"}));

  // At node 50 the chain needs 49 arcs, but the line says 48, as the arc into node 50 is still to
  // come.
  ToAg(Chain(100));
  // The arc to the newest node is inserted after its mark; at 100 the progress line has
  // already ended, so ending it again gives an empty line.
  EXPECT_EQ(lines_, Framed({"....*....1....*....2....*....3....*....4....*....5    50 nodes,     48 arcs",
                            "....*....6....*....7....*....8....*....9....*....0   100 nodes,     98 arcs", "",
                            "   100 nodes", "    99 arcs"}));
}

TEST_F(Blts2ag, DoItAndMakeMove) {
  LtsGraph* lts = MakeGraph({{1, 2, 0}, {2, 3, 0}, {3, 2, 0}, {4, 5, 1}, {4, 6, 1}, {4, 7, 2}, {6, 4, 0}}, 1);
  // Starts as true to show that DoIt sets the flag itself instead of leaving the old value.
  bool divergent = true;
  EXPECT_EQ(DoIt(lts, EmptySet(), divergent), nullptr);
  EXPECT_FALSE(divergent);
  IpsSet start = Set({4, 5});
  // State 5 has no arcs at all. It is kept, as only states that have arcs, all of them invisible,
  // are removed.
  EXPECT_EQ(ElemText(DoIt(lts, start, divergent)), "{4,5}");
  EXPECT_FALSE(divergent);
  EXPECT_EQ(ElemText(start), "{4,5}");  // left unchanged
  // The closure is {1,2,3,4,6}, and 4 is the only state in it with a visible arc. The cycle
  // between 2 and 3 makes it divergent.
  EXPECT_EQ(ElemText(DoIt(lts, Set({1, 6}), divergent)), "{4}");  // 1, 2, 3, 6 are all invisible
  EXPECT_TRUE(divergent);
  EXPECT_EQ(ElemText(DoIt(lts, Set({3}), divergent)), "{}");
  EXPECT_TRUE(divergent);

  // MakeMove takes the direct targets only: 6 is kept and its invisible step to 4 is not followed,
  // which is left to DoIt.
  EXPECT_EQ(ElemText(MakeMove(lts, Set({4, 5}), 1)), "{5,6}");
  EXPECT_EQ(ElemText(MakeMove(lts, Set({4}), 2)), "{7}");
  EXPECT_EQ(ElemText(MakeMove(lts, Set({4}), 3)), "{}");
}

TEST_F(Blts2ag, SetHashAndDetNodeLookup) {
  // The empty set has a value of its own, outside the range 0 to 1023 that the remainder gives for
  // other sets.
  EXPECT_EQ(SetHash(EmptySet()), 1024);
  EXPECT_EQ(SetHash(Set({1, 2})), 6);        // 1 -> 2 -> 6
  EXPECT_EQ(SetHash(Set({32})), 1);          // (1024 + 1) mod 1024
  EXPECT_EQ(SetHash(Set({3500})), (3500 * 3500 + 1) % 1024);

  LtsGraph* ag = ToAg(MakeGraph({{1, 2, 1}}, 1));
  LtsNode* found = nullptr;
  // A node matches only if both the set and the divergence flag agree, so the same set with true
  // is not found below.
  EXPECT_TRUE(FindDetNode(ag, Set({2}), false, found));
  EXPECT_EQ(found->Id, 2);
  EXPECT_FALSE(FindDetNode(ag, Set({2}), true, found));
  EXPECT_FALSE(FindDetNode(ag, Set({1, 2}), false, found));
}

TEST_F(Blts2ag, AHashedDetNodeIsFoundByItsSetAndFlag) {
  LtsGraph* ag = ToAg(MakeGraph({{1, 2, 1}}, 1));
  LtsNode* node = InsertNode(ag, 3);
  node->StateSet = Set({1, 2});
  node->Divergent = true;
  LtsNode* found = nullptr;
  EXPECT_FALSE(FindDetNode(ag, Set({1, 2}), true, found));
  HashDetNode(ag, node);
  EXPECT_TRUE(FindDetNode(ag, Set({1, 2}), true, found));
  EXPECT_EQ(found, node);
  EXPECT_FALSE(FindDetNode(ag, Set({1, 2}), false, found));
}

TEST_F(Blts2ag, Halts) {
  test::Halted h = test::RunToHalt([] {
    LtsGraph* ag = nullptr;
    LtsToAg(CreateLTS(), ag);
  });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Lts to Ag start.", "   Lts to det-Lts in progress...",
                                                "error in module blts2ag: RootNode of LTS is nil"}));

  h = test::RunToHalt([] {
    // Node 1 becomes the root without any arcs while 2 and 3 are joined by one, so nothing could
    // be reached from it.
    LtsGraph* lts = MakeGraph({{2, 3, 1}});
    InsertNode(lts, 1);
    RootChangeRootNode(lts, 1);
    LtsGraph* ag = nullptr;
    LtsToAg(lts, ag);
  });
  ASSERT_FALSE(h.lines.empty());
  EXPECT_EQ(h.lines.back(),
            "error in module blts2ag: Invalid LTS: OutArcs of RootNode is nil, but NodeCount <> 1 and ArcCount <> 0");
  EXPECT_EQ(h.exit_code, 0);

  h = test::RunToHalt([] { MakeMove(MakeGraph({{1, 2, 1}}), Set({7}), 1); });
  EXPECT_EQ(h.lines, std::vector<std::string>{"error in module blts2ag: Node id invalid in MakeMove"});

  h = test::RunToHalt([] {  // 3501 det states: the subset construction of a chain of 3501 states
    std::vector<test::Arc> arcs;
    // Ids start at 0 so that 3501 states fit into the LTS with 3500 as the highest id. The limit
    // is then met while the AG is built, not here.
    for (int i = 0; i < MaxNodeCount; ++i) arcs.push_back({i, i + 1, 1});
    LtsGraph* lts = MakeGraph(arcs, 0);
    LtsGraph* ag = nullptr;
    LtsToAg(lts, ag);
  });
  EXPECT_EQ(h.lines.back(), "Error: maximum node 3500 exceeded");
}

}  // namespace
}  // namespace qur
