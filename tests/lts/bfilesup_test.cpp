// tests/lts/bfilesup_test.cpp
#include "lts/bfilesup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/halt.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/lts.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// The Add_ functions under test take no graph and work on the current one, so SetUp creates a
// graph and makes it current. The tests then inspect that graph through graph_.
class bfilesup : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramPath("qurtest");
    lts_Init();
    graph_ = CreateLTS();
    SetCurrentGraph(graph_);
  }

  // Follows the Next links from the root, so the result shows the list order, not the numeric
  // order.
  std::vector<int> NodeIds() const {
    std::vector<int> ids;
    for (const LtsNode* n = graph_->RootNode; n != nullptr; n = n->Next) ids.push_back(n->Id);
    return ids;
  }

  // The labels must be given in ascending order, as SetFromAscending expects.
  static AccNode* Acc(std::vector<std::int16_t> labels) {
    AccNode* acc = NewAccNode();
    acc->Set = SetFromAscending(labels);
    return acc;
  }

  LtsGraph* graph_ = nullptr;
};

TEST_F(bfilesup, ArcsCreateTheirNodesSourceFirst) {
  // The repeated arc is kept as a second arc, which is why ArcCount ends at 3 while only three
  // nodes exist.
  Add_Arc(5, 7, 2);
  Add_Arc(5, 7, 2);
  // Node 5 is already there, so only node 3 is created, at the end of the list.
  Add_Arc(3, 5, 1);
  EXPECT_EQ(NodeIds(), (std::vector<int>{5, 7, 3}));
  EXPECT_EQ(graph_->ArcCount, 3);
  EXPECT_EQ(graph_->NodeCount, 3);
}

TEST_F(bfilesup, SymbolsAndSymbolCount) {
  // Forty characters is the longest text accepted; the refusal cases below use 41.
  const std::string forty(40, 's');
  Add_Symbol(12, forty);
  Add_Symbol(7, "Get");
  EXPECT_EQ((*graph_->SymbolTable)[12], forty);
  EXPECT_EQ((*graph_->SymbolTable)[7], "Get");
  // SymbolCount is the highest label in use, not the number of symbols: labels 12 and 7 give 12,
  // even though 7 was added later.
  EXPECT_EQ(graph_->SymbolCount, 12);
}

TEST_F(bfilesup, NodeInformation) {
  Add_DivergenceInfo(4);  // the first node may come from a D line
  EXPECT_EQ(NodeIds(), (std::vector<int>{4}));
  EXPECT_TRUE((*graph_->NodeTable)[4]->Divergent);
  Add_Arc(4, 6, 1);
  // {1,2} is dropped once its subset {1} arrives, so a single acceptance set of size 1 is left.
  Add_AcceptanceSet(6, Acc({1, 2}));
  Add_AcceptanceSet(6, Acc({1}));
  // A state set replaces the earlier one instead of being merged: after {3,9} and then {8}, only 8
  // remains.
  Add_StateSet(6, SetFromAscending(std::vector<std::int16_t>{3, 9}));
  Add_StateSet(6, SetFromAscending(std::vector<std::int16_t>{8}));
  Add_ExtraInfo(6, "anything");
  LtsNode* n = (*graph_->NodeTable)[6];
  ASSERT_NE(n->AccSets, nullptr);
  EXPECT_EQ(n->AccSets->Next, nullptr);
  EXPECT_EQ(SetSize(n->AccSets->Set), 1);
  EXPECT_EQ(FirstElem(n->StateSet), 8);
  EXPECT_EQ(SetSize(n->StateSet), 1);
}

TEST_F(bfilesup, ChangeNodeListRoot) {
  Add_Arc(1, 2, 1);
  Add_Arc(2, 3, 1);
  // Naming the present root again leaves the list as it is.
  ChangeNodeListRoot(graph_, 1);
  EXPECT_EQ(NodeIds(), (std::vector<int>{1, 2, 3}));
  // Node 3 is unlinked and put in front; 1 and 2 keep their order. As 3 was the last node,
  // LastNode has to move back to 2 and its Next has to become null, or the list would run in a
  // circle.
  ChangeNodeListRoot(graph_, 3);
  EXPECT_EQ(NodeIds(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(graph_->LastNode->Id, 2);
  EXPECT_EQ(graph_->LastNode->Next, nullptr);
}

TEST_F(bfilesup, RefusalsEndTheProgram) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string line;
  };
  const std::string long_text(41, 'x');
  // The lambdas read graph_ when they are called, so each one sees the graph made just before its
  // run. Ids above 3500 and labels outside 0 to 1000 are refused, and with both ends of an arc out
  // of range the source is reported.
  const Case cases[] = {
      {"empty graph root", [this] { ChangeNodeListRoot(graph_, 1); },
       "error in module bfilesup: RootNode equal to nil pointer"},
      {"unknown root", [this] { Add_Arc(1, 2, 1); ChangeNodeListRoot(graph_, 9); },
       "error in module bfilesup: ChangeNodeListRoot : node pointer nil"},
      {"node id", [] { Add_Node(3501); }, "error in module bfilesup: Source node id out of range in Add_Node"},
      {"source before target", [] { Add_Arc(3501, 3502, 1); },
       "error in module bfilesup: Source node id out of range in Add_Arc"},
      {"target", [] { Add_Arc(1, 3501, 1); }, "error in module bfilesup: Target node id out of range in Add_Arc"},
      {"out-arcs of one node",
       [] {
         // Makes 32768 arcs, one more than a 16-bit count can hold. The targets alternate between
         // 2 and 3, so each has at most 16384 in-arcs and the out-arc limit of node 1 is the one
         // reached.
         for (int i = 0; i <= INT16_MAX; ++i) Add_Arc(1, static_cast<std::int16_t>(i % 2 + 2), 1);
       },
       "error in module bfilesup: Too many out-arcs of node 1 in Add_Arc"},
      {"in-arcs of one node",
       [] {
         // The mirror image: two sources share the arcs so that the in-arc limit of node 1 is
         // reached first.
         for (int i = 0; i <= INT16_MAX; ++i) Add_Arc(static_cast<std::int16_t>(i % 2 + 2), 1, 1);
       },
       "error in module bfilesup: Too many in-arcs of node 1 in Add_Arc"},
      {"arc label", [] { Add_Arc(1, 2, 1001); }, "error in module bfilesup: Label 1001 out of range in Add_Arc"},
      {"negative arc label", [] { Add_Arc(1, 2, -1); }, "error in module bfilesup: Label -1 out of range in Add_Arc"},
      {"symbol label low", [] { Add_Symbol(-1, "a"); }, "error in module bfilesup: Label value too small"},
      {"symbol label high", [] { Add_Symbol(1001, "a"); }, "error in module bfilesup: Label value too big"},
      {"symbol text", [&] { Add_Symbol(12, long_text); }, "qurtest io-error: Symbol " + long_text + " too long"},
      {"extra info id", [] { Add_ExtraInfo(3501, "w"); }, "error in module bfilesup: Invalid node id in Add_ExtraInfo"},
      {"extra info node", [] { Add_ExtraInfo(3, "w"); },
       "error in module bfilesup: Invalid node pointer in Add_ExtraInfo"},
      {"divergence id", [] { Add_DivergenceInfo(3501); },
       "error in module bfilesup: Invalid node id in Add_DivergenceInfo"},
      {"divergence node", [] { Add_Arc(1, 2, 1); Add_DivergenceInfo(3); },
       "error in module bfilesup: Invalid node pointer in Add_DivergenceInfo"},
      {"state set node", [] { Add_StateSet(3, nullptr); },
       "error in module bfilesup: Invalid node pointer in Add_StateSet"},
      {"state set id", [] { Add_Arc(1, 2, 1); Add_StateSet(1, SetFromAscending(std::vector<std::int16_t>{3501})); },
       "error in module bfilesup: State id out of range in Add_StateSet"},
      {"acceptance node", [] { Add_AcceptanceSet(3, Acc({1})); },
       "error in module bfilesup: Invalid node pointer in Add_AcceptanceSet"},
      {"acceptance label", [] { Add_Arc(1, 2, 1); Add_AcceptanceSet(1, Acc({-1, 4})); },
       "error in module bfilesup: Label out of range in Add_AcceptanceSet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second SetUp by hand gives the case an empty graph; otherwise the nodes and arcs of
    // earlier cases would remain and hide refusals such as the one for an empty graph.
    SetUp();
    test::Halted h = test::RunToHalt(c.call);
    // The exit code is 0 even for a refusal, so only the printed line tells what happened.
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.lines, std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace qur
