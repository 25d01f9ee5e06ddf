// tests/lts/normal_form_test.cpp
// Properties of the three reductions on many generated LTSs: what single examples miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "lts/bag2lts.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "tests/lts/graph_builder.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::GraphText;
using test::MakeGraph;

// The seeds are fixed and each trace names its seed, so a failing graph can be built again by
// itself.
constexpr int kSeeds = 300;

// A random LTS of up to 30 states with invisible steps (also cycles of them), nondeterminism and
// deadlocks; the root has an out-arc. Ids are 1..n; arcs in generation order.
std::vector<test::Arc> RandomArcs(std::uint32_t seed) {
  // The standard fixes the numbers mt19937 gives for a seed. The remainder is used in place of a
  // standard distribution, whose results may differ between libraries.
  std::mt19937 rng(seed);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
  int states = 2 + below(29);
  int labels = 1 + below(5);
  // The count runs from states to 3 * states - 1; 10 states get 10 to 29 arcs.
  int arcs = states + below(2 * states);
  std::vector<test::Arc> result;
  for (int i = 0; i < arcs; ++i) {
    // The order of the draws is part of the seed's meaning: source, label, then target. Adding or
    // moving a draw changes the generated graphs.
    int source = i == 0 ? 1 : 1 + below(states);
    // About one arc in four gets label 0, the invisible step; the others get 1 to labels.
    int label = below(4) == 0 ? 0 : 1 + below(labels);
    result.push_back({source, 1 + below(states), label});
  }
  return result;
}

class NormalForm : public test::ModelTest {
 protected:
  void SetUp() override {
    test::ModelTest::SetUp();
  }

  // LtsToAg sets ag, which starts as null, and AgToMinimizedAg then reduces it in place. Their
  // console lines are captured and dropped.
  static LtsGraph* MinimalAg(LtsGraph* lts) {
    LtsGraph* ag = nullptr;
    test::CaptureLines([&] {
      LtsToAg(lts, ag);
      AgToMinimizedAg(ag);
    });
    return ag;
  }

  // Runs the whole chain; ag goes into AgToLts as a minimal AG and comes out as an LTS.
  static LtsGraph* Normalize(LtsGraph* lts) {
    LtsGraph* ag = MinimalAg(lts);
    test::CaptureLines([&] { AgToLts(ag); });
    return ag;
  }
};

// The graph renumbered in the order of a breadth-first walk from the root over the out-arcs in
// list order: equal for isomorphic graphs whose out-lists agree.
std::string Canonical(const LtsGraph* graph) {
  std::map<const LtsNode*, int> number;
  std::vector<const LtsNode*> order{graph->RootNode};
  number[graph->RootNode] = 1;
  std::string text;
  // The loop goes by index because order grows inside it, which would invalidate iterators. The
  // node at index i has number i + 1.
  for (std::size_t i = 0; i < order.size(); ++i) {
    text.append(IntToStr(static_cast<int>(i) + 1)).append(order[i]->Divergent ? " D:" : ":");
    for (const LtsArc* a = order[i]->OutArcs; a != nullptr; a = a->NextOut) {
      // A target keeps the number of its first visit. With only the root in order, the first new
      // target gets 1 + 1 = 2.
      auto [it, added] = number.try_emplace(a->Target, static_cast<int>(order.size()) + 1);
      if (added) order.push_back(a->Target);
      text.append(" ").append(IntToStr(a->Label)).append(">").append(IntToStr(it->second));
    }
    text += "\n";
  }
  return text;
}

TEST_F(NormalForm, NormalizingTwiceChangesNothing) {
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    LtsGraph* once = Normalize(MakeGraph(RandomArcs(seed), 1));
    // Text and node count are taken before the second run, since that run gets the same graph as
    // its input.
    std::string want = Canonical(once);
    std::int32_t nodes = once->NodeCount;
    LtsGraph* twice = Normalize(once);
    EXPECT_EQ(Canonical(twice), want);
    // Canonical sees only nodes reachable from the root, so the count is compared as well.
    EXPECT_EQ(twice->NodeCount, nodes);
  }
}

TEST_F(NormalForm, RenamingStatesAndReorderingArcsChangesNothing) {
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<test::Arc> arcs = RandomArcs(seed);
    // GraphText includes node ids, so the numbering of the result, too, must not depend on the
    // input's ids or arc order.
    std::string want = GraphText(Normalize(MakeGraph(arcs, 1)));

    std::mt19937 rng(seed + 1000000);
    std::vector<int> name(3501);
    // Shuffling a list of distinct numbers keeps them distinct; a repeated id would merge two
    // states into one.
    std::iota(name.begin(), name.end(), 0);
    std::shuffle(name.begin() + 1, name.end(), rng);  // any ids, 0 and 3500 included
    std::shuffle(arcs.begin(), arcs.end(), rng);
    for (test::Arc& a : arcs) {
      a.source = name[a.source];
      a.target = name[a.target];
    }
    // After the shuffle the first arc need not leave the root, so the root's new id is passed
    // explicitly.
    EXPECT_EQ(GraphText(Normalize(MakeGraph(arcs, name[1]))), want);
  }
}

TEST_F(NormalForm, MinimizingAMinimalAgKeepsIt) {
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    LtsGraph* ag = MinimalAg(MakeGraph(RandomArcs(seed), 1));
    std::string want = GraphText(ag);
    test::CaptureLines([&] { AgToMinimizedAg(ag); });
    EXPECT_EQ(GraphText(ag), want);
  }
}

TEST_F(NormalForm, AgsAreDeterministicWithMinimalSortedAcceptanceSets) {
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    LtsGraph* ag = MinimalAg(MakeGraph(RandomArcs(seed), 1));
    for (const LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) {
      for (const LtsArc* a = n->OutArcs; a != nullptr && a->NextOut != nullptr; a = a->NextOut) {
        // Strictly rising labels between neighbours mean that no label occurs twice on a node,
        // which is what makes the graph deterministic.
        EXPECT_LT(a->Label, a->NextOut->Label);
        EXPECT_NE(a->Label, 0);
      }
      for (const AccNode* s = n->AccSets; s != nullptr; s = s->Next) {
        EXPECT_TRUE(IsSubset(s->Set, InitialsSet(n)->Set));  // a stable state accepts what the node offers
        for (const AccNode* t = s->Next; t != nullptr; t = t->Next) {
          EXPECT_TRUE(SetLessEq(s->Set, t->Set));
          // {1} and {1,2} may not both be kept. Two equal sets fail as well, each being a subset
          // of the other.
          EXPECT_FALSE(IsSubset(s->Set, t->Set) || IsSubset(t->Set, s->Set));
        }
      }
    }
  }
}

}  // namespace
}  // namespace qur
