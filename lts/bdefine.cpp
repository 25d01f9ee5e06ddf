// lts/bdefine.cpp
#include "lts/bdefine.h"

#include <cstdint>
#include <vector>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/pool.h"
#include "foundation/util.h"

namespace qur {
namespace {

struct State {
  Pool<LtsGraph> graphs;
  Pool<NodeTable> node_tables;
  Pool<SymbolTable> symbol_tables;
  Pool<LtsNode> nodes;
  Pool<LtsArc> arcs;
  std::vector<std::int16_t> labels;  // scratch of InitialsSet
};
State g;

[[noreturn]] void MaximumNodeHalt() {
  ConsoleLine("Error: maximum node " + IntToStr(MaxNodeCount) + " exceeded");
  HaltProgram(0);
}

// Sorted insertion: labels stay ascending; among equal labels the new arc goes in front of the
// arcs that bear its label, unless the head bears it: then directly behind the head.
template <LtsArc* LtsArc::*next>
void LinkSorted(LtsArc*& head, LtsArc* arc) {
  arc->*next = nullptr;
  if (head == nullptr) {
    head = arc;
  } else if (arc->Label < head->Label) {
    arc->*next = head;
    head = arc;
  } else {
    LtsArc* p = head;
    while (p->*next != nullptr && (p->*next)->Label < arc->Label) p = p->*next;
    arc->*next = p->*next;
    p->*next = arc;
  }
}

template <LtsArc* LtsArc::*next>
void UnlinkFrom(LtsArc*& head, LtsArc* arc) {
  LtsArc** link = &head;
  while (*link != nullptr && *link != arc) link = &((*link)->*next);
  bdefine_Check(*link == nullptr, "Arc not in list in UnlinkArc");
  *link = arc->*next;
}

}  // namespace

void bdefine_Init() { g = State{}; }

void bdefine_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("bdefine", message.Text());
}

// Graphs

LtsGraph* CreateLTS() {
  LtsGraph* graph = g.graphs.Get();
  graph->NodeTable = g.node_tables.Get();
  graph->SymbolTable = g.symbol_tables.Get();
  return graph;
}

// Nodes

LtsNode* InsertNode(LtsGraph* graph, std::int16_t id) {
  // An id above the table is the same limit as one node too many: AgToLts numbers its new
  // states above the highest id in use.
  if (graph->NodeCount + 1 > MaxNodeCount || id > MaxNodeCount) MaximumNodeHalt();
  bdefine_Check(id < 0, "Node id invalid in InsertNode");
  LtsNode* node = g.nodes.Get();
  node->Id = id;
  (*graph->NodeTable)[id] = node;
  if (id > graph->HighestId) graph->HighestId = id;
  if (graph->RootNode == nullptr) {
    graph->RootNode = node;
  } else {
    graph->LastNode->Next = node;
  }
  graph->LastNode = node;
  ++graph->NodeCount;
  return node;
}

void RemoveNode(LtsGraph* graph, LtsNode* node) {
  LtsNode* before = RootNodeBefore(graph, node);
  if (before == nullptr) {
    graph->RootNode = node->Next;
  } else {
    before->Next = node->Next;
  }
  if (graph->LastNode == node) graph->LastNode = before;
  if (graph->HighestId == node->Id) --graph->HighestId;
  (*graph->NodeTable)[node->Id] = nullptr;
  --graph->NodeCount;
  DisposeNode(node);
}

LtsNode* RootNodeBefore(LtsGraph* graph, LtsNode* node) {
  if (graph->RootNode == node) return nullptr;
  LtsNode* p = graph->RootNode;
  std::int32_t passed = 0;
  while (p != nullptr && p->Next != node) {
    p = p->Next;
    ++passed;
    if (passed > graph->NodeCount) break;
  }
  bdefine_Check(p == nullptr || passed > graph->NodeCount, "RootNodeBefore: invalid node count");
  return p;
}

void RootChangeRootNode(LtsGraph* graph, std::int16_t id) {
  bdefine_Check(graph->RootNode == nullptr, "RootNode equal to nil pointer");
  LtsNode* node = id < 0 || id > MaxNodeCount ? nullptr : (*graph->NodeTable)[id];
  bdefine_Check(node == nullptr, "RootChangeRootNode : node pointer nil");
  if (node == graph->RootNode) return;
  LtsNode* before = RootNodeBefore(graph, node);
  before->Next = node->Next;
  if (graph->LastNode == node) graph->LastNode = before;
  node->Next = graph->RootNode;
  graph->RootNode = node;
}

void DisposeNode(LtsNode* node) {
  bdefine_Check(node == nullptr, "Node pointer invalid in DisposeNode");
  g.nodes.Put(node);
}

// Arcs

LtsArc* InsertArc(LtsGraph* graph, LtsNode* source, LtsNode* target, std::int16_t label) {
  LtsArc* arc = g.arcs.Get();
  arc->Label = label;
  LinkOutArc(arc, source);
  LinkInArc(arc, target);
  ++graph->ArcCount;
  return arc;
}

void RemoveArc(LtsGraph* graph, LtsArc* arc, LtsNode* source) {
  UnlinkOutArc(arc, source);
  UnlinkInArc(arc);
  DisposeArc(arc);
  --graph->ArcCount;
}

void RemoveNodeArcs(LtsGraph* graph, LtsNode* node) {
  while (node->OutArcs != nullptr) RemoveArc(graph, node->OutArcs, node);
  while (node->InArcs != nullptr) RemoveArc(graph, node->InArcs, node->InArcs->Source);
}

// The counts are 16-bit: a node takes at most 32767 arcs each way, as in a file.
void LinkOutArc(LtsArc* arc, LtsNode* node) {
  bdefine_Check(node->OutCount == INT16_MAX, [&] { return "Too many out-arcs of node " + IntToStr(node->Id); });
  arc->Source = node;
  ++node->OutCount;
  LinkSorted<&LtsArc::NextOut>(node->OutArcs, arc);
  node->AllOutInvisible = AllInvisible(node->OutArcs);
}

void UnlinkOutArc(LtsArc* arc, LtsNode* node) {
  UnlinkFrom<&LtsArc::NextOut>(node->OutArcs, arc);
  --node->OutCount;
  node->AllOutInvisible = AllInvisible(node->OutArcs);
}

void LinkInArc(LtsArc* arc, LtsNode* node) {
  bdefine_Check(node->InCount == INT16_MAX, [&] { return "Too many in-arcs of node " + IntToStr(node->Id); });
  arc->Target = node;
  ++node->InCount;
  LinkSorted<&LtsArc::NextIn>(node->InArcs, arc);
}

void UnlinkInArc(LtsArc* arc) {
  LtsNode* node = arc->Target;
  UnlinkFrom<&LtsArc::NextIn>(node->InArcs, arc);
  --node->InCount;
}

void RedirectArcTarget(LtsArc* arc, LtsNode* new_target) {
  UnlinkInArc(arc);
  LinkInArc(arc, new_target);
}

void RedirectArcSource(LtsArc* arc, LtsNode* old_source, LtsNode* new_source) {
  UnlinkOutArc(arc, old_source);
  LinkOutArc(arc, new_source);
}

LtsArc* FindArc(LtsNode* node, LtsNode* target, std::int16_t label) {
  LtsArc* found = nullptr;
  for (LtsArc* a = node->OutArcs; a != nullptr && a->Label <= label; a = a->NextOut) {
    if (a->Label == label && a->Target == target) found = a;
  }
  return found;
}

void DisposeArc(LtsArc* arc) {
  bdefine_Check(arc == nullptr, "Arc pointer invalid in DisposeArc");
  g.arcs.Put(arc);
}

// Comparisons

bool AllInvisible(const LtsArc* list) {
  for (; list != nullptr; list = list->NextOut) {
    if (list->Label != 0) return false;  // sorted: the visible arcs come after the invisible ones
  }
  return true;
}

AccNode* InitialsSet(const LtsNode* node) {
  if (node->OutArcs != nullptr && node->OutArcs->Label == 0) return nullptr;
  g.labels.clear();
  for (const LtsArc* a = node->OutArcs; a != nullptr; a = a->NextOut) g.labels.push_back(a->Label);
  AccNode* initials = NewAccNode();
  initials->Set = SetFromAscending(g.labels);
  return initials;
}

bool SameInitials(const LtsNode* node1, const LtsNode* node2, std::int16_t* label1, std::int16_t* label2) {
  if (node1->OutCount != node2->OutCount) return false;
  const LtsArc* a = node1->OutArcs;
  const LtsArc* b = node2->OutArcs;
  for (; a != nullptr && b != nullptr; a = a->NextOut, b = b->NextOut) {
    if (a->Label != b->Label) {
      if (label1 != nullptr) *label1 = a->Label;
      if (label2 != nullptr) *label2 = b->Label;
      return false;
    }
  }
  return true;
}

bool EquivalentNodes(const LtsNode* node1, const LtsNode* node2) {
  return SameInitials(node1, node2) && EqualAccLists(node1->AccSets, node2->AccSets) &&
         node1->Divergent == node2->Divergent;
}

bool HasInvisibleArcs(const LtsGraph* graph) {
  for (const LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    if (n->OutArcs != nullptr && n->OutArcs->Label == 0) return true;
  }
  return false;
}

// Traversal

LtsNode* ResetTraversal(LtsGraph* graph) {
  for (LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    n->Mark = 0;
    n->Parent = nullptr;
    n->ArcIterator = n->OutArcs;
  }
  return graph->RootNode;
}

}  // namespace qur
