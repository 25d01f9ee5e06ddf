// tests/lts/bdefine_test.cpp
#include "lts/bdefine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Bdefine = test::ModelTest;
using test::ElemText;
using test::GraphText;
using test::MakeGraph;
using test::OutLabels;

// Checks the graph primitives of lts/bdefine.h: arcs kept in label order in the source's out-list
// and the target's in-list, nodes in a doubly linked list beside a table indexed by id, and the
// counts and flags that must follow each change. Small graphs come from CreateLTS, InsertNode and
// InsertArc, or from MakeGraph, whose triples read source, target, label. The helpers turn linked
// lists into vectors or text, so one comparison covers content and order. Calls that must stop the
// program run through RunToHalt, which yields the console lines and the exit code.
std::vector<LtsArc*> OutList(const LtsNode* n) {
  std::vector<LtsArc*> arcs;
  for (LtsArc* a = n->OutArcs; a != nullptr; a = a->NextOut) arcs.push_back(a);
  return arcs;
}

std::vector<LtsArc*> InList(const LtsNode* n) {
  std::vector<LtsArc*> arcs;
  for (LtsArc* a = n->InArcs; a != nullptr; a = a->NextIn) arcs.push_back(a);
  return arcs;
}

// The node list read forward; read backward from the last node it must be the same.
std::string NodeOrder(const LtsGraph* graph) {
  std::string text;
  for (const LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    if (!text.empty()) text += ' ';
    text += IntToStr(n->Id);
  }
  std::string backward;
  for (const LtsNode* n = graph->LastNode; n != nullptr; n = n->Prev) {
    // Each id is put in front of the text so far, so the walk over Prev yields the same
    // left-to-right order as the forward walk. A broken Prev link or a stale LastNode makes the
    // two strings differ.
    backward = IntToStr(n->Id) + (backward.empty() ? "" : " ") + backward;
  }
  EXPECT_EQ(backward, text);
  return text;
}

TEST_F(Bdefine, EqualLabelsGoInFrontOfTheirRunUnlessTheHeadBearsTheLabel) {
  LtsGraph* graph = CreateLTS();
  LtsNode* s = InsertNode(graph, 1);
  LtsNode* t = InsertNode(graph, 2);
  LtsArc* a5 = InsertArc(graph, s, t, 5);
  LtsArc* a2 = InsertArc(graph, s, t, 2);
  // The list is a2, a5 at this point. The head bears 2, not 5, so b5 goes in front of a5.
  LtsArc* b5 = InsertArc(graph, s, t, 5);
  LtsArc* a9 = InsertArc(graph, s, t, 9);
  EXPECT_EQ(OutList(s), (std::vector<LtsArc*>{a2, b5, a5, a9}));
  EXPECT_EQ(InList(t), (std::vector<LtsArc*>{a2, b5, a5, a9}));  // in-lists are sorted alike
  EXPECT_EQ(s->OutCount, 4);
  EXPECT_EQ(t->InCount, 4);
  EXPECT_EQ(graph->ArcCount, 4);

  LtsNode* u = InsertNode(graph, 3);
  LtsArc* first = InsertArc(graph, u, t, 3);
  LtsArc* second = InsertArc(graph, u, t, 3);
  // The head bears 3, so second went behind it, and third goes directly behind the head too, ahead
  // of second. The first arc of the run thus stays the head.
  LtsArc* third = InsertArc(graph, u, t, 3);
  EXPECT_EQ(OutList(u), (std::vector<LtsArc*>{first, third, second}));

  EXPECT_EQ(FindArc(u, t, 3), second);  // the last match in list order
  EXPECT_EQ(FindArc(u, t, 4), nullptr);
  EXPECT_EQ(FindArc(u, s, 3), nullptr);
}

// A list's label groups live in the node up to a few labels and on the heap beyond; the places
// they give must be the same on both sides of that line, also in a node the pool hands out again.
TEST_F(Bdefine, ListsStaySortedAcrossTheInlineGroupLimit) {
  LtsGraph* graph = CreateLTS();
  LtsNode* s = InsertNode(graph, 1);
  LtsNode* t = InsertNode(graph, 2);
  // Ten arcs make eight label groups, since 3 and 7 come twice. The removals below bring the list
  // down to the single label 1, so the groups are tested while growing and while shrinking.
  const std::vector<std::int16_t> labels = {7, 3, 9, 1, 5, 3, 8, 2, 7, 6};
  std::vector<LtsArc*> arcs;
  for (std::int16_t l : labels) arcs.push_back(InsertArc(graph, s, t, l));
  EXPECT_EQ(OutLabels(s), "1 2 3 3 5 6 7 7 8 9");
  EXPECT_EQ(OutList(s)[2], arcs[5]);  // a later 3 goes in front of its run
  EXPECT_EQ(OutList(s)[3], arcs[1]);
  EXPECT_EQ(InList(t), OutList(s));
  for (std::size_t i = 0; i < arcs.size(); i += 2) RemoveArc(graph, arcs[i], s);  // 7 9 5 8 7
  EXPECT_EQ(OutLabels(s), "1 2 3 3 6");
  for (std::size_t i = 1; i < arcs.size(); i += 2) {
    if (arcs[i]->Label != 1) RemoveArc(graph, arcs[i], s);
  }
  EXPECT_EQ(OutLabels(s), "1");
  LtsArc* zero = InsertArc(graph, s, t, 0);
  EXPECT_EQ(OutList(s).front(), zero);
  EXPECT_EQ(InList(t).front(), zero);

  RemoveNodeArcs(graph, s);
  RemoveNode(graph, s);
  LtsNode* again = InsertNode(graph, 3);  // the released record
  // Groups left over from the record's earlier use would misplace the arcs inserted next.
  EXPECT_TRUE(again->OutGroups.empty());
  for (std::int16_t l : {4, 4, 2}) InsertArc(graph, again, t, l);
  EXPECT_EQ(OutLabels(again), "2 4 4");
}

TEST(ArcGroupList, CopiesAndMovesInlineAndHeapGroups) {
  for (int count : {2, 3, 4, 9}) {
    ArcGroupList list;
    // Inserting count down to 1 at the front leaves the labels ascending: for count 3 the list
    // reads 1, 2, 3, and its last label equals count.
    for (int i = count; i >= 1; --i) list.insert(list.begin(), ArcGroup{static_cast<std::int16_t>(i), nullptr});
    auto labels = [](const ArcGroupList& l) {
      std::vector<int> v;
      for (const ArcGroup& g : l) v.push_back(g.Label);
      return v;
    };
    const std::vector<int> expected = labels(list);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(expected.back(), count);
    ArcGroupList copy(list);
    EXPECT_EQ(labels(copy), expected);
    ArcGroupList moved(std::move(copy));
    EXPECT_EQ(labels(moved), expected);
    EXPECT_TRUE(copy.empty());
    ArcGroupList small;
    small.insert(small.begin(), ArcGroup{42, nullptr});
    small = std::move(moved);
    EXPECT_EQ(labels(small), expected);
    // Copy assignment over a list that already holds groups. After the erase small starts at 2
    // while list still starts at 1, so the two share no storage.
    small = list;
    small.erase(small.begin());
    EXPECT_EQ(labels(small).front(), 2);
    EXPECT_EQ(labels(list), expected);
    small = ArcGroupList{};
    EXPECT_TRUE(small.empty());
  }
}

TEST_F(Bdefine, UnlinkAndRedirectKeepListsSortedAndCounted) {
  LtsGraph* graph = MakeGraph({{1, 2, 1}, {1, 3, 2}, {2, 3, 1}, {3, 3, 4}, {3, 1, 0}});
  LtsNode* n1 = (*graph->NodeTable)[1];
  LtsNode* n2 = (*graph->NodeTable)[2];
  LtsNode* n3 = (*graph->NodeTable)[3];
  RedirectArcTarget(n1->OutArcs, n3);  // 1 -1-> 2 now leads to 3
  EXPECT_EQ(n2->InCount, 0);
  EXPECT_EQ(n3->InCount, 4);
  EXPECT_EQ(InList(n3)[0]->Source, n2);  // the head bears label 1: the moved arc goes behind it
  EXPECT_EQ(InList(n3)[1]->Source, n1);
  // Label 0 sorts first, so n3->OutArcs is the arc to 1 and not the self-loop with label 4. In
  // node 2's out-list it becomes the head, before label 1.
  RedirectArcSource(n3->OutArcs, n3, n2);  // 3 -0-> 1 now leaves 2
  EXPECT_EQ(GraphText(graph), "1 AN: 1>3 2>3\n2 AN: 0>1 1>3\n3 AN: 4>3\n");
  EXPECT_EQ(n2->OutCount, 2);
  EXPECT_EQ(n3->OutCount, 1);

  // Node 3 has one out-arc, its self-loop, and four in-arcs, the self-loop among them. Four of the
  // five arcs go; counting the self-loop twice would leave ArcCount at 0.
  RemoveNodeArcs(graph, n3);  // out-arcs, then in-arcs, self-loop once
  EXPECT_EQ(graph->ArcCount, 1);
  EXPECT_EQ(GraphText(graph), "1 AN:\n2 AN: 0>1\n3 AN:\n");
  EXPECT_EQ(n1->OutCount, 0);
  EXPECT_EQ(n3->InCount, 0);
  EXPECT_EQ(n1->InCount, 1);
}

// Label 0 is the invisible one. A node without out-arcs reads false if it never had any and true
// once its last one was removed, so the flag alone does not tell whether the list is empty.
TEST_F(Bdefine, AllOutInvisibleFollowsEveryOutListChange) {
  LtsGraph* graph = CreateLTS();
  LtsNode* n = InsertNode(graph, 1);
  LtsNode* t = InsertNode(graph, 2);
  EXPECT_FALSE(n->AllOutInvisible);  // never had an out-arc
  LtsArc* tau = InsertArc(graph, n, t, 0);
  EXPECT_TRUE(n->AllOutInvisible);
  LtsArc* a = InsertArc(graph, n, t, 3);
  EXPECT_FALSE(n->AllOutInvisible);
  RemoveArc(graph, a, n);
  EXPECT_TRUE(n->AllOutInvisible);
  RemoveArc(graph, tau, n);
  EXPECT_TRUE(n->AllOutInvisible);  // the empty list counts as all invisible
  EXPECT_TRUE(AllInvisible(nullptr));
}

TEST_F(Bdefine, InitialsSet) {
  // Node 1 has an invisible out-arc and gets no set at all, node 2 has no out-arcs and gets an
  // empty set: callers must keep null and empty apart. The two arcs labelled 2 at node 3 give one
  // element.
  LtsGraph* graph = MakeGraph({{1, 2, 0}, {1, 2, 4}, {3, 2, 7}, {3, 1, 2}, {3, 2, 2}, {3, 1, 3}});
  EXPECT_EQ(InitialsSet((*graph->NodeTable)[1]), nullptr);
  AccNode* none = InitialsSet((*graph->NodeTable)[2]);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(IsEmptySet(none->Set));
  EXPECT_EQ(ElemText(InitialsSet((*graph->NodeTable)[3])->Set), "{2,3,7}");
}

TEST_F(Bdefine, SameInitialsComparesLabelSequencesNotTargets) {
  LtsGraph* graph = MakeGraph({{1, 9, 1}, {1, 9, 2}, {2, 9, 1}, {2, 8, 3}, {3, 9, 1}, {4, 9, 1},
                               {4, 9, 1}, {5, 8, 1}, {5, 7, 2}});
  auto node = [&](int id) { return (*graph->NodeTable)[id]; };
  struct Case {
    int a, b;
    bool same;
    int label1, label2;  // -1: no pair given
  };
  // Nodes 1 and 2 agree on label 1 and then differ at 2 against 3, the pair reported. Node 3 runs
  // out before the second 1 of node 4, so those two differ without a pair.
  const Case cases[] = {
      {1, 2, false, 2, 3}, {3, 4, false, -1, -1}, {1, 5, true, -1, -1}, {9, 8, true, -1, -1},
      {9, 3, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IntToStr(c.a) + " " + IntToStr(c.b));
    // The start value -1 shows whether SameInitials leaves both outputs untouched when it has no
    // pair to report.
    std::int16_t l1 = -1, l2 = -1;
    EXPECT_EQ(SameInitials(node(c.a), node(c.b), &l1, &l2), c.same);
    EXPECT_EQ(l1, c.label1);
    EXPECT_EQ(l2, c.label2);
  }

  // Nodes 1 and 5 have the same initials, so the acceptance sets and the divergence flag decide
  // here. A missing set list against {1} is unequal, and so are equal sets with different flags.
  node(1)->AccSets = test::Acc({1});
  EXPECT_FALSE(EquivalentNodes(node(1), node(5)));
  node(5)->AccSets = test::Acc({1});
  EXPECT_TRUE(EquivalentNodes(node(1), node(5)));
  node(5)->Divergent = true;
  EXPECT_FALSE(EquivalentNodes(node(1), node(5)));
}

TEST_F(Bdefine, NodeListAndHighestId) {
  LtsGraph* graph = MakeGraph({{1, 2, 1}, {2, 3, 1}});
  RootChangeRootNode(graph, 3);
  EXPECT_EQ(NodeOrder(graph), "3 1 2");
  EXPECT_EQ(graph->LastNode->Id, 2);  // the middle node became the last
  RootChangeRootNode(graph, 3);
  EXPECT_EQ(NodeOrder(graph), "3 1 2");
  EXPECT_EQ(RootNodeBefore(graph, (*graph->NodeTable)[2])->Id, 1);
  RootChangeRootNode(graph, 2);  // the last node to the front
  EXPECT_EQ(NodeOrder(graph), "2 3 1");
  EXPECT_EQ(graph->LastNode->Id, 1);

  LtsGraph* gaps = CreateLTS();
  // The node list keeps this order of insertion, while HighestId follows the largest id.
  for (std::int16_t id : {2, 9, 5, 7}) InsertNode(gaps, id);
  EXPECT_EQ(gaps->HighestId, 9);
  LtsNode* n9 = (*gaps->NodeTable)[9];
  RemoveNode(gaps, n9);
  EXPECT_EQ(gaps->HighestId, 8);  // by exactly one, although 8 is not in use
  EXPECT_EQ((*gaps->NodeTable)[9], nullptr);
  EXPECT_EQ(NodeOrder(gaps), "2 5 7");
  // Id 7 lies below HighestId, so removing it leaves the 8 alone. HighestId is an upper bound, not
  // necessarily an id in use, and a loop up to it must expect null table entries.
  RemoveNode(gaps, (*gaps->NodeTable)[7]);
  EXPECT_EQ(gaps->HighestId, 8);
  EXPECT_EQ(NodeOrder(gaps), "2 5");
  RemoveNode(gaps, gaps->RootNode);
  EXPECT_EQ(NodeOrder(gaps), "5");
  EXPECT_EQ(gaps->LastNode, gaps->RootNode);
  EXPECT_EQ(gaps->NodeCount, 1);
  RemoveNode(gaps, gaps->RootNode);
  EXPECT_EQ(gaps->RootNode, nullptr);
  EXPECT_EQ(gaps->LastNode, nullptr);

  LtsNode* n = InsertNode(gaps, 4);  // an emptied graph takes nodes again
  EXPECT_EQ(gaps->RootNode, n);
  EXPECT_EQ(gaps->LastNode, n);
}

TEST_F(Bdefine, HasInvisibleArcsAndResetTraversal) {
  LtsGraph* graph = MakeGraph({{1, 2, 1}, {2, 3, 2}});
  EXPECT_FALSE(HasInvisibleArcs(graph));
  InsertArc(graph, (*graph->NodeTable)[3], (*graph->NodeTable)[1], 0);
  EXPECT_TRUE(HasInvisibleArcs(graph));

  for (LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    n->Mark = 2;
    n->Parent = graph->RootNode;
  }
  // The fields were set to other values beforehand, so a node passed over by the reset would show.
  EXPECT_EQ(ResetTraversal(graph), graph->RootNode);
  for (LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    EXPECT_EQ(n->Mark, 0);
    EXPECT_EQ(n->Parent, nullptr);
    EXPECT_EQ(n->ArcIterator, n->OutArcs);
  }
}

TEST_F(Bdefine, NewGraphIsEmpty) {
  LtsGraph* graph = CreateLTS();
  EXPECT_TRUE(graph->RootStable);
  EXPECT_EQ(graph->NodeCount, 0);
  EXPECT_EQ(graph->HighestId, 0);
  EXPECT_EQ((*graph->NodeTable)[0], nullptr);
  // The table runs from 0 to MaxNodeCount inclusive, one slot more than the nodes a graph may
  // hold.
  EXPECT_EQ((*graph->NodeTable)[MaxNodeCount], nullptr);
  EXPECT_EQ((*graph->SymbolTable)[MaxLabel], "");
  EXPECT_NE(CreateLTS()->NodeTable, graph->NodeTable);
}

TEST_F(Bdefine, Halts) {
  struct Case {
    const char* name;
    void (*run)();
    const char* line;
  };
  const Case cases[] = {
      {"3501st node",
       [] {
         LtsGraph* graph = CreateLTS();
         for (int id = 1; id <= MaxNodeCount; ++id) InsertNode(graph, static_cast<std::int16_t>(id));
         // Id 0 is still free and lies within the table, so it is the node count, not the id, that
         // stops this insertion.
         InsertNode(graph, 0);
       },
       "Error: maximum node 3500 exceeded"},
      {"id above the table", [] { InsertNode(CreateLTS(), MaxNodeCount + 1); }, "Error: maximum node 3500 exceeded"},
      {"32768th in-arc",
       [] {
         LtsGraph* graph = CreateLTS();
         LtsNode* sink = InsertNode(graph, 0);
         for (int i = 0; i <= INT16_MAX; ++i) {
           // The source changes every 1000 arcs, so the arc with i = 32767 leaves node 33. No
           // source comes near its own out-arc limit, and the sink alone overflows.
           LtsNode* source = (*graph->NodeTable)[1 + i / 1000];
           if (source == nullptr) source = InsertNode(graph, static_cast<std::int16_t>(1 + i / 1000));
           InsertArc(graph, source, sink, 1);
         }
       },
       "Error: maximum 32767 in-arcs of state 0 exceeded"},
      {"32768th out-arc",
       [] {
         LtsGraph* graph = MakeGraph({{1, 2, 1}});
         // MakeGraph supplies the first arc and the loop 32767 more. The last one exceeds the
         // target's in-arc limit as well, so the expected line also fixes that the out-arcs are
         // checked first.
         for (int i = 1; i <= INT16_MAX; ++i) InsertArc(graph, graph->RootNode, graph->LastNode, 1);
       },
       "Error: maximum 32767 out-arcs of state 1 exceeded"},
      {"dispose nil node", [] { DisposeNode(nullptr); }, "error in module bdefine: Node pointer invalid in DisposeNode"},
      {"dispose nil arc", [] { DisposeArc(nullptr); }, "error in module bdefine: Arc pointer invalid in DisposeArc"},
      {"root of empty graph", [] { RootChangeRootNode(CreateLTS(), 1); },
       "error in module bdefine: RootNode equal to nil pointer"},
      {"root id without node", [] { RootChangeRootNode(MakeGraph({{1, 2, 1}}), 3); },
       "error in module bdefine: RootChangeRootNode : node pointer nil"},
      {"node not in the list",
       [] {
         LtsGraph* graph = MakeGraph({{1, 2, 1}});
         // The stranger has id 2, as does a node of graph, so the search must go by the node
         // itself and not by its id.
         LtsNode* stranger = MakeGraph({{1, 2, 1}})->LastNode;
         RootNodeBefore(graph, stranger);
       },
       "error in module bdefine: RootNodeBefore: invalid node count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Halted h = test::RunToHalt(c.run);
    // The whole output is compared, so nothing may be printed beside the message. The exit code is
    // 0 even after an error.
    EXPECT_EQ(h.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(h.exit_code, 0);
  }
}

}  // namespace
}  // namespace qur
