// tests/lts/baccset_test.cpp
#include "lts/baccset.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Baccset = test::ModelTest;
using test::Acc;
using test::AccText;

// Builds acceptance-set lists by repeated insertion and checks the order and minimality of the
// result, list equality, subset queries, superset removal and two halts. Most lists come from
// ListOf, so they pass through AddAcceptanceSet, the code under test. An inner {} gives a node
// holding the empty set, while no inner vectors at all give a null list.
AccSetList ListOf(const std::vector<std::vector<int>>& sets) {
  AccSetList list = nullptr;
  for (const std::vector<int>& elements : sets) {
    AccNode* n = NewAccNode();
    for (int e : elements) IncludeElem(n->Set, static_cast<std::int16_t>(e));
    // The node may not end up in the list: {1,2} added after {1} leaves only {1}. Hence n is not
    // used again after this call.
    AddAcceptanceSet(list, n);
  }
  return list;
}

TEST_F(Baccset, AddKeepsMinimalSetsInAscendingOrder) {
  struct Case {
    std::vector<std::vector<int>> added;
    const char* want;
  };
  // The empty set is a subset of every set, so it clears the list and keeps later sets out: {1},
  // {2}, {}, {4} ends as {}.
  const Case cases[] = {
      {{{1, 2}, {1}}, "{1}"},
      {{{1}, {1, 2}}, "{1}"},
      {{{3}, {1, 5}, {2}}, "{1,5}{2}{3}"},
      {{{1, 2}, {1, 2}}, "{1,2}"},
      {{{1}, {2}, {}}, "{}"},
      {{{1}, {2}, {}, {4}}, "{}"},
      {{{}, {}}, "{}"},
      {{{2, 3}, {1, 4}, {3, 4}, {3}}, "{1,4}{3}"},        // {3} replaces two supersets
      {{{5}, {1, 2, 3}, {1, 2}, {4}, {1, 9}}, "{1,2}{1,9}{4}{5}"},
      {{{1, 3}, {1, 2, 4}, {1, 2}}, "{1,2}{1,3}"},
  };
  for (const Case& c : cases) {
    AccSetList list = ListOf(c.added);
    SCOPED_TRACE(c.want);
    EXPECT_EQ(AccText(list), c.want);
  }
}

TEST_F(Baccset, EqualAccListsComparesListAgainstList) {
  EXPECT_TRUE(EqualAccLists(nullptr, nullptr));
  EXPECT_FALSE(EqualAccLists(ListOf({{1}}), ListOf({{1}, {2}})));
  EXPECT_FALSE(EqualAccLists(ListOf({{1}, {2}}), ListOf({{1}})));
  // The order of adding does not matter, because both lists end up sorted as {1,3}{2}.
  EXPECT_TRUE(EqualAccLists(ListOf({{2}, {1, 3}}), ListOf({{1, 3}, {2}})));
  // A list holding the empty set has one node and so differs from a list without sets.
  EXPECT_FALSE(EqualAccLists(ListOf({{}}), nullptr));
  EXPECT_FALSE(EqualAccLists(ListOf({{1, 2}}), ListOf({{1, 3}})));
}

TEST_F(Baccset, ListQueries) {
  AccSetList list = ListOf({{1, 2}, {3}});
  AccNode* probe = Acc({1, 2, 3});
  EXPECT_TRUE(ContainsSubset(list, probe));
  EXPECT_FALSE(ContainsEqualSet(list, probe));
  EXPECT_TRUE(ContainsEqualSet(list, Acc({3})));
  // {1} lies inside {1,2}, but the query wants a list member inside the probe.
  EXPECT_FALSE(ContainsSubset(list, Acc({1})));

  // Starts as true so that the first call has to write false itself.
  bool removed = true;
  RemoveSupersets(list, Acc({4}), removed);
  EXPECT_FALSE(removed);
  RemoveSupersets(list, Acc({1}), removed);
  EXPECT_TRUE(removed);
  EXPECT_EQ(AccText(list), "{3}");
  RemoveSupersets(list, Acc({3}), removed);  // an equal set counts
  EXPECT_TRUE(removed);
  EXPECT_EQ(list, nullptr);
  DisposeAccList(list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(Baccset, Halts) {
  test::Halted h = test::RunToHalt([] {
    // Linked by hand, since insertion would never leave {1} beside the empty set.
    AccSetList list = Acc({});
    list->Next = Acc({1});  // a list that breaks the rule: the empty set is not alone
    AddAcceptanceSet(list, Acc({2}));
  });
  EXPECT_EQ(h.lines, std::vector<std::string>{"error in module baccset: Invalid acceptance set combination"});
  EXPECT_EQ(h.exit_code, 0);

  h = test::RunToHalt([] { DisposeAccNode(nullptr); });
  EXPECT_EQ(h.lines, std::vector<std::string>{"error in module baccset: Node pointer invalid in DisposeNode"});
}

}  // namespace
}  // namespace qur
