// lts/bfilesup.cpp
#include "lts/bfilesup.h"

#include "foundation/halt.h"
#include "foundation/util.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"

namespace qur {
namespace {

struct State {
  // Nil until SetCurrentGraph is called. The Add_ procedures follow it without a nil test, so the
  // graph must be set before the first item is added.
  LtsGraph* current = nullptr;
};
State g;

// Both ends are valid: 0 and MaxNodeCount pass. Ids index NodeTable directly, so this test has to
// come before a lookup.
bool IdOutOfRange(std::int16_t id) { return id < 0 || id > MaxNodeCount; }
bool LabelOutOfRange(std::int16_t label) { return label < 0 || label > MaxLabel; }

// Nil means either an id out of range or an empty table slot; callers test the range first to give
// each case its own message.
LtsNode* NodeOf(std::int16_t id) { return IdOutOfRange(id) ? nullptr : (*g.current->NodeTable)[id]; }

// A set read from a file holds ascending intervals: its range is its first Lo and its last Hi.
bool SetOutside(IpsSet set, int lo, int hi) {
  // An empty set has no elements to be outside, so it passes with any limits.
  if (set == nullptr) return false;
  IpsRecord* last = set;
  while (last->Next != nullptr) last = last->Next;
  // With limits 0 to 10, the intervals 2..5 and 9..12 give Lo 2 and Hi 12, so the set is outside
  // because of 12. If the intervals were not ascending, a bad middle one would go unseen.
  return set->Lo < lo || last->Hi > hi;
}

}  // namespace

void bfilesup_Init() { g = State{}; }

void bfilesup_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("bfilesup", message.Text());
}

void SetCurrentGraph(LtsGraph* graph) { g.current = graph; }

LtsGraph* CurrentGraph() { return g.current; }

void ChangeNodeListRoot(LtsGraph* graph, std::int16_t root_id) {
  LtsNode* head = graph->RootNode;
  bfilesup_Check(head == nullptr, "RootNode equal to nil pointer");
  if (head->Id == root_id) return;
  // Looks in the graph passed in, which need not be the current one, so NodeOf cannot be used
  // here.
  LtsNode* p = IdOutOfRange(root_id) ? nullptr : (*graph->NodeTable)[root_id];
  bfilesup_Check(p == nullptr, "ChangeNodeListRoot : node pointer nil");
  RootChangeRootNode(graph, root_id);
}

void Add_Node(std::int16_t id) {
  bfilesup_Check(IdOutOfRange(id), "Source node id out of range in Add_Node");
  // A node that is already there is left as it is, so repeating an id is harmless.
  if ((*g.current->NodeTable)[id] == nullptr) InsertNode(g.current, id);
}

void Add_Arc(std::int16_t source, std::int16_t target, std::int16_t label) {
  bfilesup_Check(IdOutOfRange(source), "Source node id out of range in Add_Arc");
  bfilesup_Check(IdOutOfRange(target), "Target node id out of range in Add_Arc");
  // Labels index the symbol table everywhere downstream.
  bfilesup_Check(LabelOutOfRange(label), [&] { return "Label " + IntToStr(label) + " out of range in Add_Arc"; });
  LtsGraph* graph = g.current;
  if ((*graph->NodeTable)[source] == nullptr) InsertNode(graph, source);
  // For an arc from a node to itself this test must see the node just inserted for the source, or
  // it would be inserted twice.
  if ((*graph->NodeTable)[target] == nullptr) InsertNode(graph, target);
  LtsNode* from = (*graph->NodeTable)[source];
  LtsNode* to = (*graph->NodeTable)[target];
  // A node counts its arcs in 16 bits.
  bfilesup_Check(from->OutCount == INT16_MAX,
                 [&] { return "Too many out-arcs of node " + IntToStr(source) + " in Add_Arc"; });
  bfilesup_Check(to->InCount == INT16_MAX,
                 [&] { return "Too many in-arcs of node " + IntToStr(target) + " in Add_Arc"; });
  InsertArc(graph, from, to, label);
}

void Add_Symbol(std::int16_t label, const std::string& text) {
  bfilesup_Check(label < 0, "Label value too small");
  bfilesup_Check(label > MaxLabel, "Label value too big");
  IOError(text.size() > static_cast<std::size_t>(MaxSymbolLength), "Symbol " + text + " too long");
  (*g.current->SymbolTable)[label] = text;
  // This is the highest label used, not the number of symbols: adding labels 5 and then 2 leaves
  // it at 5.
  if (label > g.current->SymbolCount) g.current->SymbolCount = label;
}

void Add_ExtraInfo(std::int16_t id, const std::string&) {
  bfilesup_Check(IdOutOfRange(id), "Invalid node id in Add_ExtraInfo");
  bfilesup_Check(NodeOf(id) == nullptr, "Invalid node pointer in Add_ExtraInfo");
}

void Add_DivergenceInfo(std::int16_t id) {
  bfilesup_Check(IdOutOfRange(id), "Invalid node id in Add_DivergenceInfo");
  LtsNode* node = NodeOf(id);
  if (node == nullptr) {
    // A missing node is accepted only while the graph has no nodes, when this entry may be the
    // first to name one; it is then created. Once any node exists, an unknown id halts.
    bfilesup_Check(g.current->NodeCount != 0, "Invalid node pointer in Add_DivergenceInfo");
    node = InsertNode(g.current, id);
  }
  node->Divergent = true;
}

void Add_StateSet(std::int16_t id, IpsSet set) {
  bfilesup_Check(IdOutOfRange(id), "Invalid node id in Add_StateSet");
  LtsNode* node = NodeOf(id);
  bfilesup_Check(node == nullptr, "Invalid node pointer in Add_StateSet");
  bfilesup_Check(SetOutside(set, 0, MaxNodeCount), "State id out of range in Add_StateSet");
  // A second set for the same node replaces the first. The old one is disposed of before the
  // assignment, so the caller must not pass the set the node already holds.
  DisposeSet(node->StateSet);
  node->StateSet = set;
}

void Add_AcceptanceSet(std::int16_t id, AccNode* acc_set) {
  bfilesup_Check(IdOutOfRange(id), "Invalid node id in Add_AcceptanceSet");
  LtsNode* node = NodeOf(id);
  bfilesup_Check(node == nullptr, "Invalid node pointer in Add_AcceptanceSet");
  // The record itself must not be nil, but its set may be empty. Its elements are labels, hence
  // the limit MaxLabel and not MaxNodeCount.
  bfilesup_Check(SetOutside(acc_set->Set, 0, MaxLabel), "Label out of range in Add_AcceptanceSet");
  AddAcceptanceSet(node->AccSets, acc_set);
}

}  // namespace qur
