// lts/bag2lts.cpp
#include "lts/bag2lts.h"

#include <algorithm>
#include <iterator>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {
namespace {

// An out-arc that a new state for an acceptance set would get, and the node's own arc that it
// would take over (nil when an earlier set took it and a new arc is made).
struct PlannedArc {
  LtsNode* Target = nullptr;
  std::int16_t Label = 0;
  LtsArc* Own = nullptr;
};

struct State {
  LtsNode* DeadlockNode = nullptr;  // the first kept state without out-arcs
  ArcCopies copies;
  std::vector<PlannedArc> planned;  // of the next new state, ascending by label
};
State g;

// A finished node other than the excluded one that passes the test, found among the sources of
// the arcs that enter the target with the label. The target's in-groups give where that label's
// arcs lie, so the walk skips the lower labels.
template <class Test>
LtsNode* FindFinishedSource(const LtsNode* target, std::int16_t label, const LtsNode* excluded, Test&& same) {
  const auto groups_begin = target->InGroups.begin();
  const auto groups_end = target->InGroups.end();
  const auto group = std::lower_bound(groups_begin, groups_end, label,
                                      [](const ArcGroup& g, std::int16_t l) { return g.Label < l; });
  if (group == groups_end || group->Label != label) return nullptr;
  const LtsArc* a = group == groups_begin ? target->InArcs : std::prev(group)->Last->NextIn;
  for (;; a = a->NextIn) {
    LtsNode* p = a->Source;
    if (p != excluded && p->Mark == 2 && same(p)) return p;
    if (a == group->Last) return nullptr;
  }
}

// A finished node other than the given one whose out-arcs equal the node's, found among the
// sources of the arcs that enter the target of the node's first out-arc with its label.
LtsNode* FindTwin(const LtsNode* node) {
  const LtsArc* first = node->OutArcs;
  return FindFinishedSource(first->Target, first->Label, node, [&](const LtsNode* p) { return SameOutArcs(node, p); });
}

// The out-arcs the node's next new state would get for the set, in g.planned. False when making
// that state would stop at a limit: it is then made as it stands, to stop there. A label without
// an arc stops here as it would there, as the limits of the labels before it are checked first.
bool PlanNewState(const LtsGraph* graph, LtsNode* node, IpsSet set) {
  g.planned.clear();
  if (graph->NodeCount + 1 > MaxNodeCount || graph->HighestId + 1 > MaxNodeCount) return false;
  if (node->OutCount == INT16_MAX) return false;
  bool fits = true;
  ForEachElem(set, [&](std::int16_t label) {
    if (!fits) return;
    const ArcCopy* copy = nullptr;
    LtsNode* target = FindTarget(g.copies, label, copy);
    LtsArc* own = FindArc(node, target, label);
    if (own == nullptr && target->InCount == INT16_MAX) fits = false;
    g.planned.push_back(PlannedArc{target, label, own});
  });
  return fits;
}

// What PlaceNewState would merge the planned state into once made, nil when it would keep it.
// The node itself never qualifies: the state takes over its arcs.
LtsNode* PlannedPartner(const LtsNode* node) {
  if (g.planned.empty()) return g.DeadlockNode;
  const PlannedArc& first = g.planned.front();
  return FindFinishedSource(first.Target, first.Label, node, [](const LtsNode* p) {
    if (p->OutCount != static_cast<std::int32_t>(g.planned.size())) return false;
    const LtsArc* a = p->OutArcs;
    for (const PlannedArc& planned : g.planned) {
      if (a == nullptr || a->Label != planned.Label || a->Target != planned.Target) return false;
      a = a->NextOut;
    }
    return true;
  });
}

// The graph that making the planned state and merging it into the partner would leave: the
// node's invisible step to the partner, without the arcs the state would have taken.
void StepToPartner(LtsGraph* graph, LtsNode* node, LtsNode* partner) {
  InsertArc(graph, node, partner, 0);
  for (const PlannedArc& planned : g.planned) {
    if (planned.Own != nullptr) RemoveArc(graph, planned.Own, node);
  }
}

// Moves the node's in-arcs to the other node, except where their source already has an arc
// with that label there; then the node goes with the arcs it has left.
void MergeInto(LtsGraph* graph, LtsNode* node, LtsNode* into) {
  for (LtsArc* a = node->InArcs; a != nullptr;) {
    LtsArc* next = a->NextIn;
    if (FindArc(a->Source, into, a->Label) == nullptr) RedirectArcTarget(a, into);
    a = next;
  }
  RemoveNodeArcs(graph, node);
  RemoveNode(graph, node);
}

// A new state reached from the node by the given invisible arc goes when an equal one exists.
void PlaceNewState(LtsGraph* graph, LtsNode* state, LtsArc* invisible) {
  LtsNode* partner = nullptr;
  if (state->OutArcs != nullptr) {
    partner = FindTwin(state);
  } else if (g.DeadlockNode == nullptr) {
    g.DeadlockNode = state;
  } else {
    partner = g.DeadlockNode;
  }
  if (partner == nullptr) return;
  RedirectArcTarget(invisible, partner);
  RemoveNodeArcs(graph, state);
  RemoveNode(graph, state);
}

}  // namespace

void bag2lts_Init() { g = State{}; }

void bag2lts_Check(bool failed, std::string_view message) {
  // "bagl2lts" is the name these messages have always carried; scripts match it as it is.
  if (failed) ModuleHalt("bagl2lts", message);
}

void AgToLts(LtsGraph* ag) {
  ConsoleLine("Ag to Lts start.");
  ResetTraversal(ag);
  g.DeadlockNode = nullptr;
  // Nodes made during the run come after the remembered last node and are not visited.
  LtsNode* last = ag->LastNode;
  for (LtsNode* n = ag->RootNode; n != nullptr;) {
    LtsNode* next = n == last ? nullptr : n->Next;
    if (IsPlainStable(n, ag)) {
      KeepStableNode(ag, n);
    } else {
      ExpandAcceptanceSets(ag, n);
    }
    n = next;
  }
  ConsoleLine("Ag to Lts end.");
}

// Tests

bool IsPlainStable(const LtsNode* node, const LtsGraph* graph) {
  return !node->Divergent && AccSetEqualToOutArcs(node) && (node != graph->RootNode || graph->RootStable);
}

bool AccSetEqualToOutArcs(const LtsNode* node) {
  if (node->AccSets == nullptr || node->AccSets->Next != nullptr) return false;
  IpsSet set = node->AccSets->Set;
  // The out-arcs are sorted by label, so one pass over the set's intervals follows them, and a
  // label met before is the one of the arc before.
  const IpsRecord* r = set;
  const LtsArc* previous = nullptr;
  std::int32_t met = 0;  // labels of the set met on an out-arc
  for (const LtsArc* a = node->OutArcs; a != nullptr; previous = a, a = a->NextOut) {
    while (r != nullptr && r->Hi < a->Label) r = r->Next;
    if (r == nullptr || r->Lo > a->Label) return false;
    bag2lts_Check(previous != nullptr && previous->Label == a->Label,
                  "Can NOT delete item from empty acceptance set in AccSetEqualToOutArcs");
    ++met;
  }
  bag2lts_Check(met != SetSize(set), "Acceptance set invalid in AccSetEqualToOutArcs");
  return true;
}

bool SameOutArcs(const LtsNode* node1, const LtsNode* node2) {
  if (node1->OutCount != node2->OutCount) return false;
  const LtsArc* a = node1->OutArcs;
  const LtsArc* b = node2->OutArcs;
  for (; a != nullptr && b != nullptr; a = a->NextOut, b = b->NextOut) {
    if (a->Label != b->Label || a->Target != b->Target) return false;
  }
  return true;
}

// Treatments

void KeepStableNode(LtsGraph* graph, LtsNode* node) {
  node->Mark = 2;
  if (node->OutArcs == nullptr) {
    if (g.DeadlockNode == nullptr) {
      g.DeadlockNode = node;
    } else {
      MergeInto(graph, node, g.DeadlockNode);
    }
    return;
  }
  if (LtsNode* twin = FindTwin(node)) MergeInto(graph, node, twin);
}

void ExpandAcceptanceSets(LtsGraph* graph, LtsNode* node) {
  node->Mark = 2;
  CopyOutArcs(node, g.copies);
  for (const AccNode* s = node->AccSets; s != nullptr; s = s->Next) {
    // Most new states equal one made before and would go at once; those are not made.
    const bool planned = PlanNewState(graph, node, s->Set);
    if (planned) {
      if (LtsNode* partner = PlannedPartner(node)) {
        StepToPartner(graph, node, partner);
        continue;
      }
    }
    LtsNode* state = InsertNode(graph, static_cast<std::int16_t>(graph->HighestId + 1));
    LtsArc* invisible = InsertArc(graph, node, state, 0);
    ForEachElem(s->Set, [&](std::int16_t label) {
      const ArcCopy* copy = nullptr;
      LtsNode* target = FindTarget(g.copies, label, copy);
      if (LtsArc* own = FindArc(node, target, label)) {
        RedirectArcSource(own, node, state);
      } else {  // an earlier set took it
        InsertArc(graph, state, target, label);
      }
    });
    state->Mark = 2;
    if (!planned) {
      PlaceNewState(graph, state, invisible);
    } else if (state->OutArcs == nullptr) {
      g.DeadlockNode = state;  // as planned: no equal state, so it is the first deadlock
    }
  }
  if (node->Divergent) {
    bag2lts_Check(FindArc(node, node, 0) != nullptr, "Divegence arc in AG in FindTarget");
    InsertArc(graph, node, node, 0);
  }
  g.copies.clear();
}

void CopyOutArcs(const LtsNode* node, ArcCopies& copies) {
  copies.clear();
  for (LtsArc* a = node->OutArcs; a != nullptr; a = a->NextOut) {
    CheckMemory();
    copies.push_back(ArcCopy{a->Target, a->Label, a->Source});
  }
}

LtsNode* FindTarget(const ArcCopies& copies, std::int16_t label, const ArcCopy*& copy) {
  for (const ArcCopy& c : copies) {
    if (c.Label == label) {
      copy = &c;
      return c.Target;
    }
  }
  bag2lts_Check(true, "Arc not found in AGL_UNIT.FindTarget");
  return nullptr;
}

}  // namespace qur
