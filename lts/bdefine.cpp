// lts/bdefine.cpp
#include "lts/bdefine.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/pool.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Builds and edits labelled graphs in place. An arc sits in two doubly linked lists, its source's
// out-list and its target's in-list, both ascending by label. A group list beside each names the
// last arc of every label, so arcs must be linked and unlinked through the functions here to keep
// lists, groups and counts in agreement. Records come from the pools in g, and bdefine_Init
// replaces these, which ends the life of all records handed out before. A broken precondition or a
// passed limit ends the program instead of returning an error.
struct State {
  Pool<LtsGraph> graphs;
  Pool<NodeTable> node_tables;
  Pool<SymbolTable> symbol_tables;
  Pool<LtsNode> nodes;
  Pool<LtsArc> arcs;
  std::vector<std::int16_t> labels;  // scratch of InitialsSet
};
State g;

// A state's arc counts are 16-bit. A legal input reaches the limit only when states are merged,
// so the message names the limit, not this module.
[[noreturn]] void MaximumArcsHalt(const char* direction, const LtsNode* node) {
  ConsoleLine(std::string("Error: maximum ") + IntToStr(INT16_MAX) + " " + direction + " of state " + IntToStr(node->Id) +
              " exceeded");
  HaltProgram(ExitNormal);
}

[[noreturn]] void MaximumNodeHalt() {
  ConsoleLine("Error: maximum node " + IntToStr(MaxNodeCount) + " exceeded");
  HaltProgram(ExitNormal);
}

// Binary search for the first group whose label is not below the given one. The result is end()
// when all labels are smaller, and it is also the place where a missing group must be inserted.
ArcGroup* GroupAtOrAfter(ArcGroupList& groups, std::int16_t label) {
  return std::lower_bound(groups.begin(), groups.end(), label,
                          [](const ArcGroup& group, std::int16_t l) { return group.Label < l; });
}

template <LtsArc* LtsArc::*next, LtsArc* LtsArc::*prev>
void LinkAfter(LtsArc*& head, LtsArc* p, LtsArc* arc) {
  // A null p means the front of the list. The successor is read from head or p before that same
  // link is overwritten with the new arc.
  arc->*prev = p;
  arc->*next = p == nullptr ? head : p->*next;
  if (arc->*next != nullptr) (arc->*next)->*prev = arc;
  (p == nullptr ? head : p->*next) = arc;
}

// Sorted insertion: labels stay ascending; among equal labels the new arc goes in front of the
// arcs that bear its label, unless the head bears it: then directly behind the head. The groups
// give the place at once, so arcs that come in order cost the same whatever the list's length.
template <LtsArc* LtsArc::*next, LtsArc* LtsArc::*prev>
void LinkSorted(LtsArc*& head, ArcGroupList& groups, LtsArc* arc) {
  const std::int16_t label = arc->Label;
  auto group = GroupAtOrAfter(groups, label);
  const bool has_group = group != groups.end() && group->Label == label;
  // With A and B both labelled 5 and A the head, a new C gives A, C, B and the group still ends at
  // B. If A stood alone, C becomes the group's last arc.
  if (group == groups.begin() && has_group) {  // the head bears the label
    LinkAfter<next, prev>(head, head, arc);
    if (group->Last == head) group->Last = arc;
    return;
  }
  // The arc goes behind the last arc of the next smaller label, or to the front if there is none.
  // Inserting a 4 into 2, 4, 4 puts it right after the 2, so an existing group keeps its Last.
  LinkAfter<next, prev>(head, group == groups.begin() ? nullptr : std::prev(group)->Last, arc);
  if (!has_group) groups.insert(group, ArcGroup{label, arc});
}

template <LtsArc* LtsArc::*next, LtsArc* LtsArc::*prev>
void UnlinkFrom(LtsArc*& head, ArcGroupList& groups, LtsArc* arc) {
  auto group = GroupAtOrAfter(groups, arc->Label);
  // Tested before any link changes: the label must have a group, and the predecessor, or the head
  // when there is none, must point at this arc. An arc passed with the wrong node is stopped here.
  bdefine_Check(group == groups.end() || group->Label != arc->Label ||
                    (arc->*prev == nullptr ? head != arc : arc->*prev->*next != arc),
                "Arc not in list in UnlinkArc");
  LtsArc* before = arc->*prev;
  (before == nullptr ? head : before->*next) = arc->*next;
  if (arc->*next != nullptr) (arc->*next)->*prev = before;
  // Only the loss of a label's last arc touches the groups. If the arc before it bears the same
  // label, that one becomes the last; otherwise the label has left the list.
  if (group->Last == arc) {
    if (before == nullptr || before->Label != arc->Label) {
      groups.erase(group);  // it was the label's only arc
    } else {
      group->Last = before;
    }
  }
  arc->*next = arc->*prev = nullptr;
}

// Takes the node out of the list only; the node table and NodeCount stay as they are, which lets
// RootChangeRootNode put the node back at the front.
void UnlinkNode(LtsGraph* graph, LtsNode* node) {
  LtsNode* before = RootNodeBefore(graph, node);
  (before == nullptr ? graph->RootNode : before->Next) = node->Next;
  (node->Next == nullptr ? graph->LastNode : node->Next->Prev) = before;
  node->Next = node->Prev = nullptr;
}

}  // namespace

void bdefine_Init() { g = State{}; }

void bdefine_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("bdefine", message.Text());
}

// Label groups

ArcGroupList& ArcGroupList::operator=(const ArcGroupList& other) {
  if (this == &other) return *this;
  // The copy is complete before the swap, and the old heap block, if any, is freed when copy goes
  // out of scope.
  ArcGroupList copy;
  for (const ArcGroup& group : other) copy.insert(copy.end(), group);
  Swap(copy);
  return *this;
}

ArcGroup* ArcGroupList::insert(ArcGroup* position, const ArcGroup& group) {
  // Kept as an index because growing moves the groups and would leave position pointing into the
  // old storage.
  const std::size_t index = static_cast<std::size_t>(position - begin());
  if (size_ == capacity_) {
    const std::uint32_t capacity = capacity_ * 2;
    ArcGroup* grown = new ArcGroup[capacity];
    // The groups must be copied out before heap_ is assigned: inline_ and heap_ share a union, so
    // writing the pointer overwrites inline groups. Capacity runs 3, 6, 12 and so on.
    std::copy(begin(), end(), grown);
    if (OnHeap()) delete[] heap_;
    heap_ = grown;
    capacity_ = capacity;
  }
  ArcGroup* items = begin();
  std::copy_backward(items + index, items + size_, items + size_ + 1);
  items[index] = group;
  ++size_;
  return items + index;
}

// Capacity never shrinks here, so a list that has moved to the heap stays there even when it would
// fit inline again.
void ArcGroupList::erase(ArcGroup* position) {
  std::copy(position + 1, end(), position);
  --size_;
}

// This list's groups or pointer are set aside first, since taking over the other side overwrites
// the shared union. The capacities are exchanged last for each side, because OnHeap reads them to
// tell which union member is live.
void ArcGroupList::Swap(ArcGroupList& other) noexcept {
  // Inline groups are copied; heap groups change hands with their pointer.
  ArcGroup saved[InlineCount];
  ArcGroup* saved_heap = nullptr;
  if (OnHeap()) {
    saved_heap = heap_;
  } else {
    std::copy(inline_, inline_ + size_, saved);
  }
  const std::uint32_t size = size_, capacity = capacity_;
  if (other.OnHeap()) {
    heap_ = other.heap_;
  } else {
    std::copy(other.inline_, other.inline_ + other.size_, inline_);
  }
  size_ = other.size_;
  capacity_ = other.capacity_;
  if (saved_heap != nullptr) {
    other.heap_ = saved_heap;
  } else {
    std::copy(saved, saved + size, other.inline_);
  }
  other.size_ = size;
  other.capacity_ = capacity;
}

// Graphs

LtsGraph* CreateLTS() {
  // The node and symbol tables are attached here; the hash tables and the block list stay null.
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
  // The id must not be in use: the node takes over the table slot of that id.
  LtsNode* node = g.nodes.Get();
  node->Id = id;
  (*graph->NodeTable)[id] = node;
  if (id > graph->HighestId) graph->HighestId = id;
  // The first node inserted becomes the root until RootChangeRootNode moves another to the front.
  if (graph->RootNode == nullptr) {
    graph->RootNode = node;
  } else {
    graph->LastNode->Next = node;
  }
  node->Prev = graph->LastNode;
  graph->LastNode = node;
  ++graph->NodeCount;
  return node;
}

void RemoveNode(LtsGraph* graph, LtsNode* node) {
  // Must come before the table slot is cleared, because the membership check in RootNodeBefore
  // looks the node up there.
  UnlinkNode(graph, node);
  // HighestId is an upper bound, not always an id in use: with ids 1, 2 and 5, removing 5 leaves
  // 4.
  if (graph->HighestId == node->Id) --graph->HighestId;
  (*graph->NodeTable)[node->Id] = nullptr;
  --graph->NodeCount;
  DisposeNode(node);
}

LtsNode* RootNodeBefore(LtsGraph* graph, LtsNode* node) {
  LtsNode* before = node->Prev;
  // A node counts as listed when the table holds it under its id and its predecessor, or RootNode,
  // points at it. This finds a foreign or removed node without walking the list.
  const bool listed = node->Id >= 0 && node->Id <= MaxNodeCount && (*graph->NodeTable)[node->Id] == node &&
                      (before == nullptr ? graph->RootNode == node : before->Next == node);
  bdefine_Check(!listed, "RootNodeBefore: invalid node count");
  return before;
}

void RootChangeRootNode(LtsGraph* graph, std::int16_t id) {
  bdefine_Check(graph->RootNode == nullptr, "RootNode equal to nil pointer");
  LtsNode* node = id < 0 || id > MaxNodeCount ? nullptr : (*graph->NodeTable)[id];
  bdefine_Check(node == nullptr, "RootChangeRootNode : node pointer nil");
  if (node == graph->RootNode) return;
  // The node is not the root here, so it has a predecessor and RootNode stays valid through the
  // unlinking.
  UnlinkNode(graph, node);
  node->Next = graph->RootNode;
  graph->RootNode->Prev = node;
  graph->RootNode = node;
}

void DisposeNode(LtsNode* node) {
  bdefine_Check(node == nullptr, "Node pointer invalid in DisposeNode");
  g.nodes.Put(node);
}

// Arcs

LtsArc* InsertArc(LtsGraph* graph, LtsNode* source, LtsNode* target, std::int16_t label) {
  LtsArc* arc = g.arcs.Get();
  // The label must be set before linking, as both lists are sorted by it.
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

// Each removal moves the list head, so the loops read it afresh. An arc from the node to itself
// leaves both lists in the first loop, and the second never meets it.
void RemoveNodeArcs(LtsGraph* graph, LtsNode* node) {
  while (node->OutArcs != nullptr) RemoveArc(graph, node->OutArcs, node);
  while (node->InArcs != nullptr) RemoveArc(graph, node->InArcs, node->InArcs->Source);
}

// The counts are 16-bit: a node takes at most 32767 arcs each way, as in a file.
void LinkOutArc(LtsArc* arc, LtsNode* node) {
  if (node->OutCount == INT16_MAX) MaximumArcsHalt("out-arcs", node);
  arc->Source = node;
  ++node->OutCount;
  LinkSorted<&LtsArc::NextOut, &LtsArc::PrevOut>(node->OutArcs, node->OutGroups, arc);
  // Groups ascend, so when the last one has label 0 there is no visible arc.
  node->AllOutInvisible = node->OutGroups.back().Label == 0;
}

void UnlinkOutArc(LtsArc* arc, LtsNode* node) {
  UnlinkFrom<&LtsArc::NextOut, &LtsArc::PrevOut>(node->OutArcs, node->OutGroups, arc);
  --node->OutCount;
  node->AllOutInvisible = node->OutGroups.empty() || node->OutGroups.back().Label == 0;
}

void LinkInArc(LtsArc* arc, LtsNode* node) {
  if (node->InCount == INT16_MAX) MaximumArcsHalt("in-arcs", node);
  arc->Target = node;
  ++node->InCount;
  LinkSorted<&LtsArc::NextIn, &LtsArc::PrevIn>(node->InArcs, node->InGroups, arc);
}

void UnlinkInArc(LtsArc* arc) {
  LtsNode* node = arc->Target;
  UnlinkFrom<&LtsArc::NextIn, &LtsArc::PrevIn>(node->InArcs, node->InGroups, arc);
  --node->InCount;
}

// The order matters: UnlinkInArc finds the old list through arc->Target, which LinkInArc then
// overwrites. The graph's ArcCount does not change.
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
  // The ascending order ends the search at the first larger label.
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
  // Label 0 is the smallest, so looking at the head is enough. A node without out-arcs passes this
  // test and gets a record made from no labels, not a null result.
  if (node->OutArcs != nullptr && node->OutArcs->Label == 0) return nullptr;
  g.labels.clear();
  for (const LtsArc* a = node->OutArcs; a != nullptr; a = a->NextOut) g.labels.push_back(a->Label);
  AccNode* initials = NewAccNode();
  initials->Set = SetFromAscending(g.labels);
  return initials;
}

// Compares the label sequences with their repeats, not as sets: 1, 1, 2 against 1, 2, 2 differs at
// the second position and stores 1 and 2. When the counts differ, label1 and label2 are left
// untouched.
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

// Looks at the nodes alone; the targets of their arcs are not compared.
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
  // Must run before each walk, since a walk uses up ArcIterator and leaves Parent set. Returns
  // null for an empty graph.
  for (LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    n->Mark = 0;
    n->Parent = nullptr;
    n->ArcIterator = n->OutArcs;
  }
  return graph->RootNode;
}

}  // namespace qur
