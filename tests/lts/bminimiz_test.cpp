// tests/lts/bminimiz_test.cpp
#include "lts/bminimiz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lts/blts2ag.h"
#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::GraphText;
using test::MakeAg;

class Bminimiz : public test::ModelTest {
 protected:
  void SetUp() override {
    test::ModelTest::SetUp();
  }

  // Runs AgToMinimizedAg and returns the progress lines between its framing lines.
  std::vector<std::string> Minimize(LtsGraph* ag) {
    std::vector<std::string> lines = test::CaptureLines([&] { AgToMinimizedAg(ag); });
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Ag to minimized Ag start.");
    EXPECT_EQ(lines[1], "Initial blocks created");
    EXPECT_EQ(lines.back(), "Ag to minimized Ag end.");
    return std::vector<std::string>(lines.begin() + 2, lines.end() - 1);
  }
};

TEST_F(Bminimiz, DistinguishableNodesStayAndAreNumberedInNodeListOrder) {
  LtsGraph* ag = MakeAg({{5, 3, 1}, {3, 9, 2}, {9, 5, 3}}, {{5, {{1}}}, {3, {{2}}}, {9, {{3}}}}, 5);
  EXPECT_EQ(Minimize(ag), (std::vector<std::string>{"..."}));
  EXPECT_EQ(GraphText(ag), "1 A{1}: 1>2\n2 A{2}: 2>3\n3 A{3}: 3>1\n");
  EXPECT_EQ(ag->NodeCount, 3);
  EXPECT_EQ(ag->HighestId, 3);
  EXPECT_EQ((*ag->NodeTable)[2]->Id, 2);
  EXPECT_EQ((*ag->NodeTable)[5], nullptr);
}

TEST_F(Bminimiz, EquivalentNodesMergeOntoTheirBlocksFirstNode) {
  // 2 and 3 stay together in their initial block, whose chain is 3, 2: node 3 survives.
  LtsGraph* ag = MakeAg({{1, 2, 1}, {1, 3, 2}, {2, 4, 3}, {3, 4, 3}}, {{1, {{1, 2}}}, {2, {{3}}}, {3, {{3}}}, {4, {{}}}});
  LtsNode* survivor = (*ag->NodeTable)[3];
  EXPECT_EQ(Minimize(ag), (std::vector<std::string>{"..."}));
  EXPECT_EQ(GraphText(ag), "1 A{1,2}: 1>2 2>2\n2 A{3}: 3>3\n3 A{}:\n");
  EXPECT_EQ((*ag->NodeTable)[2], survivor);
  EXPECT_EQ(ag->NodeCount, 3);
  EXPECT_EQ(ag->ArcCount, 3);
}

TEST_F(Bminimiz, SplitKeepsTheInverseNodesAndMovesTheOthersToANewBlock) {
  // Initial block {2, 3, 4, 7} (chain 7, 4, 3, 2) splits on the arcs into 5: 3 and 2 stay, 7 and
  // 4 move to a new block whose chain is 4, 7. The survivors are 3 and 4.
  LtsGraph* ag = MakeAg({{1, 2, 1}, {1, 3, 2}, {1, 4, 3}, {1, 7, 4}, {2, 5, 5}, {3, 5, 5}, {4, 6, 5}, {7, 6, 5},
                         {6, 5, 7}},
                        {{1, {{1, 2, 3, 4}}}, {2, {{5}}}, {3, {{5}}}, {4, {{5}}}, {7, {{5}}}, {5, {{}}}, {6, {{7}}}});
  LtsNode* kept3 = (*ag->NodeTable)[3];
  LtsNode* kept4 = (*ag->NodeTable)[4];
  EXPECT_EQ(Minimize(ag), (std::vector<std::string>{"....*...."}));
  EXPECT_EQ(GraphText(ag), "1 A{1,2,3,4}: 1>2 2>2 3>3 4>3\n2 A{5}: 5>4\n3 A{5}: 5>5\n4 A{}:\n5 A{7}: 7>4\n");
  EXPECT_EQ((*ag->NodeTable)[2], kept3);
  EXPECT_EQ((*ag->NodeTable)[3], kept4);
  EXPECT_EQ(ag->BlockCount, 5);
}

TEST_F(Bminimiz, TouchedBlocksSplitInTheOrderOfTheSplittersChain) {
  // 51..56 go by 3 to 30, 41..45 by 3 to 31. The splitter (30, 3) keeps 51..56 in the first block
  // and moves 41..45, reversed, to block 6, whose chain is then 41, 42, 43, 44, 45. Block 6 is the
  // last splitter, by label 1, which has fewer arcs than block 6 has nodes: its sources come in
  // chain order, 10 (into 42) before 11 (into 44), so block 4 {12, 10} splits before block 5
  // {13, 11} and 12 gets block 7, 13 block 8.
  std::vector<test::Arc> arcs;
  std::vector<test::AgNode> nodes;
  for (int m : {51, 52, 53, 54, 55, 56, 41, 42, 43, 44, 45}) {
    arcs.push_back({m, m < 50 ? 31 : 30, 3});
    nodes.push_back({m, {{3}}});
  }
  arcs.insert(arcs.end(), {{31, 30, 5}, {10, 42, 1}, {11, 44, 1}, {12, 51, 1}, {13, 51, 1}});
  nodes.insert(nodes.end(), {{30, {{}}}, {31, {{5}}}, {10, {{1}}}, {12, {{1}}}, {11, {{1}}, true}, {13, {{1}}, true}});
  LtsGraph* ag = MakeAg(arcs, nodes, 51);
  LtsNode* n12 = (*ag->NodeTable)[12];
  LtsNode* n13 = (*ag->NodeTable)[13];
  EXPECT_EQ(Minimize(ag), (std::vector<std::string>{"....*"}));
  EXPECT_EQ(GraphText(ag), "1 A{3}: 3>2\n2 A{}:\n3 A{3}: 3>4\n4 A{5}: 5>2\n5 A{1}: 1>3\n6 D A{1}: 1>3\n7 A{1}: 1>1\n"
                           "8 D A{1}: 1>1\n");
  EXPECT_EQ(n12->Block->Id, 7);
  EXPECT_EQ(n13->Block->Id, 8);
}

TEST_F(Bminimiz, TheRepresentativeOfTheRootsBlockBecomesNodeOne) {
  LtsGraph* ag = MakeAg({{1, 2, 1}, {2, 1, 1}}, {{1, {{1}}}, {2, {{1}}}});
  LtsNode* later = (*ag->NodeTable)[2];
  Minimize(ag);
  EXPECT_EQ(ag->RootNode, later);
  EXPECT_EQ(GraphText(ag), "1 A{1}: 1>1\n");
}

TEST_F(Bminimiz, InitialBlocksSeparateAcceptanceSetsAndDivergence) {
  LtsGraph* ag = MakeAg({{1, 4, 1}, {1, 4, 2}, {2, 4, 1}, {2, 4, 2}, {3, 4, 1}, {3, 4, 2}, {5, 4, 1}, {5, 4, 2}},
                        {{1, {{1, 2}}}, {2, {{1}}}, {3, {{1, 2}}, true}, {5, {{1, 2}}}, {4, {{}}}});
  CreateInitialBlocks(ag);
  auto block = [&](int id) { return (*ag->NodeTable)[id]->Block; };
  EXPECT_NE(block(1), block(2));
  EXPECT_NE(block(1), block(3));
  EXPECT_EQ(block(1), block(5));
  EXPECT_EQ(block(1)->FirstNode, (*ag->NodeTable)[5]);  // the member that comes last in the list
  // Numbered by their first member in the node list 1, 4, 2, 3, 5.
  EXPECT_EQ(block(1)->Id, 1);
  EXPECT_EQ(block(4)->Id, 2);
  EXPECT_EQ(block(2)->Id, 3);
  EXPECT_EQ(block(3)->Id, 4);
}

TEST_F(Bminimiz, Hashes) {
  EXPECT_EQ(AccSetHash(EmptySet()), 1);
  EXPECT_EQ(AccSetHash(test::Set({1, 2})), 6);
  LtsGraph* ag = MakeAg({{1, 2, 1000}, {2, 3, 281}, {2, 3, 999}}, {{1, {{1000}}, true}});
  // a = 1, then (AccSetHash {1000} * 117 + 1) mod 1024, then + 117 * 1000, then + 113.
  std::int32_t a = ((1000 * 1000 + 1) % 1024 * 117 + 1) % 1024;
  a = (a + 117 * 1000) % 1024;
  EXPECT_EQ(NodeHash((*ag->NodeTable)[1]), (a + 113) % 1024);
  EXPECT_EQ(NodeHash((*ag->NodeTable)[2]), ((1 + 117 * 281) % 1024 + 117 * 999 + 23) % 1024);
  EXPECT_EQ(NodeHash((*ag->NodeTable)[3]), 24);
}

TEST_F(Bminimiz, ProgressLineAtTheFiftiethStep) {
  // The root leads to fifty deadlocks by fifty labels: one block waits with fifty pairs.
  std::vector<test::Arc> arcs;
  std::vector<int> labels;
  std::vector<test::AgNode> nodes;
  for (int l = 1; l <= 50; ++l) {
    arcs.push_back({1, l + 1, l});
    labels.push_back(l);
    nodes.push_back({l + 1, {{}}});
  }
  nodes.push_back({1, {labels}});
  LtsGraph* ag = MakeAg(arcs, nodes);
  EXPECT_EQ(Minimize(ag), (std::vector<std::string>{"....*....1....*....2....*....3....*....4....*....5     1 blocks,      1 pairs",
                                                    ""}));
  std::string want_sets, want_arcs;
  for (int l = 1; l <= 50; ++l) {
    want_sets.append(l == 1 ? "" : ",").append(IntToStr(l));
    want_arcs.append(" ").append(IntToStr(l)).append(">2");
  }
  EXPECT_EQ(GraphText(ag), "1 A{" + want_sets + "}:" + want_arcs + "\n2 A{}:\n");
}

TEST_F(Bminimiz, NondeterministicAgStops) {
  test::Halted h = test::RunToHalt([] {
    AgToMinimizedAg(MakeAg({{1, 2, 1}, {1, 3, 1}}, {{1, {{1}}}, {2, {{}}}, {3, {{}}}}));
  });
  // The check's line follows the step's progress mark.
  EXPECT_EQ(h.lines.back(), ".error in module bminimiz: Node has two arcs with same label");
  EXPECT_EQ(h.exit_code, 0);
  h = test::RunToHalt([] { AddToBlock(nullptr, nullptr); });
  EXPECT_EQ(h.lines, std::vector<std::string>{"error in module bminimiz: Node pointer nil"});
}

}  // namespace
}  // namespace qur
