// lts/bdefine.h
// The graph that serves as LTS and as AG: nodes, arcs (each in its source's out-list and its
// target's in-list, both sorted by label), the node and symbol tables and the structural
// operations on them. Owns every graph, node and arc record; graphs live until bdefine_Init.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/halt.h"
#include "lts/baccset.h"
#include "lts/ips_unit.h"

namespace qur {

inline constexpr int MaxNodeCount = 3500;  // node ids 0..3500, at most 3500 nodes in a graph
inline constexpr int MaxLabel = 1000;      // labels 0..1000; 0 is the invisible action "i"
inline constexpr int MaxSymbolLength = 40;
inline constexpr int HashChainCount = 1025;  // chains 0..1024 of the det-state and block hashes

struct LtsNode;
struct LtsArc;
struct SetHashChainCell;  // lts/blts2ag.h
struct BlockRecord;       // lts/bminimiz.h

using NodeTable = std::array<LtsNode*, MaxNodeCount + 1>;  // indexed by node id
using SymbolTable = std::array<std::string, MaxLabel + 1>;  // indexed by label
using SetHashTable = std::array<SetHashChainCell*, HashChainCount>;
using BlockHashTable = std::array<BlockRecord*, HashChainCount>;

struct LtsGraph {
  LtsNode* RootNode = nullptr;  // first node of the node list
  bool RootStable = true;
  LtsNode* LastNode = nullptr;
  std::int16_t HighestId = 0;
  std::int32_t NodeCount = 0;
  std::int32_t ArcCount = 0;
  qur::NodeTable* NodeTable = nullptr;
  qur::SetHashTable* SetHashTable = nullptr;
  qur::SymbolTable* SymbolTable = nullptr;  // shared by an AG with the LTS it was made from
  std::int16_t SymbolCount = 0;             // highest label with a symbol
  BlockRecord* FirstBlock = nullptr;
  BlockRecord* LastBlock = nullptr;
  std::int32_t BlockCount = 0;
  qur::BlockHashTable* BlockHashTable = nullptr;
};

// The last arc of one label in an out- or in-list (the arcs of a label lie together, as the list is
// sorted). The groups of a list, ascending, let an arc find its place without walking the list.
struct ArcGroup {
  std::int16_t Label = 0;
  LtsArc* Last = nullptr;
};

// The groups of one list. Most lists hold a few labels, so those groups live in the node itself
// and a node costs no heap block of its own; a longer list moves them to the heap.
class ArcGroupList {
 public:
  ArcGroupList() : inline_{} {}
  ArcGroupList(const ArcGroupList& other) : ArcGroupList() { *this = other; }
  ArcGroupList& operator=(const ArcGroupList& other);
  ArcGroupList(ArcGroupList&& other) noexcept : ArcGroupList() { Swap(other); }
  ArcGroupList& operator=(ArcGroupList&& other) noexcept {
    ArcGroupList taken(std::move(other));  // empties other
    Swap(taken);
    return *this;
  }
  ~ArcGroupList() {
    if (OnHeap()) delete[] heap_;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ArcGroup* begin() { return OnHeap() ? heap_ : inline_; }
  ArcGroup* end() { return begin() + size_; }
  const ArcGroup* begin() const { return OnHeap() ? heap_ : inline_; }
  const ArcGroup* end() const { return begin() + size_; }
  ArcGroup& back() { return end()[-1]; }
  const ArcGroup& back() const { return end()[-1]; }
  ArcGroup* insert(ArcGroup* position, const ArcGroup& group);  // as std::vector's
  void erase(ArcGroup* position);

 private:
  static constexpr std::uint32_t InlineCount = 3;
  bool OnHeap() const { return capacity_ > InlineCount; }
  void Swap(ArcGroupList& other) noexcept;

  std::uint32_t size_ = 0;  // a list holds at most 1001 labels
  std::uint32_t capacity_ = InlineCount;
  union {
    ArcGroup inline_[InlineCount];
    ArcGroup* heap_;
  };
};

struct LtsNode {
  std::int16_t Id = 0;
  AccSetList AccSets = nullptr;
  LtsArc* OutArcs = nullptr;
  LtsNode* Next = nullptr;
  LtsNode* Prev = nullptr;  // the node before in the node list, so that a node leaves it at once
  bool AllOutInvisible = false;  // kept by LinkOutArc and UnlinkOutArc
  bool Divergent = false;
  std::uint8_t Mark = 0;  // 0 unvisited, 1 on the current path, 2 finished
  LtsNode* Parent = nullptr;
  LtsArc* ArcIterator = nullptr;
  IpsSet StateSet = nullptr;
  std::int16_t OutCount = 0;
  LtsArc* InArcs = nullptr;
  std::int16_t InCount = 0;
  BlockRecord* Block = nullptr;
  LtsNode* NextInBlock = nullptr;
  bool InInverse = false;
  LtsNode* InverseNext = nullptr;
  ArcGroupList OutGroups;  // kept by LinkOutArc and UnlinkOutArc
  ArcGroupList InGroups;   // kept by LinkInArc and UnlinkInArc
};

struct LtsArc {
  LtsNode* Target = nullptr;
  std::int16_t Label = 0;
  LtsArc* NextOut = nullptr;
  LtsNode* Source = nullptr;
  LtsArc* NextIn = nullptr;
  LtsArc* PrevOut = nullptr;  // the list neighbours before, so that an arc leaves its lists at once
  LtsArc* PrevIn = nullptr;
};

void bdefine_Init();
void bdefine_Check(bool failed, CheckMessage message);

// Graphs
LtsGraph* CreateLTS();

// Nodes
LtsNode* InsertNode(LtsGraph* graph, std::int16_t id);
void RemoveNode(LtsGraph* graph, LtsNode* node);  // its arcs must be gone
LtsNode* RootNodeBefore(LtsGraph* graph, LtsNode* node);  // nil for the root
void RootChangeRootNode(LtsGraph* graph, std::int16_t id);
void DisposeNode(LtsNode* node);

// Arcs
LtsArc* InsertArc(LtsGraph* graph, LtsNode* source, LtsNode* target, std::int16_t label);
void RemoveArc(LtsGraph* graph, LtsArc* arc, LtsNode* source);
void RemoveNodeArcs(LtsGraph* graph, LtsNode* node);
void LinkOutArc(LtsArc* arc, LtsNode* node);
void UnlinkOutArc(LtsArc* arc, LtsNode* node);
void LinkInArc(LtsArc* arc, LtsNode* node);
void UnlinkInArc(LtsArc* arc);  // from the in-list of its Target
void RedirectArcTarget(LtsArc* arc, LtsNode* new_target);
void RedirectArcSource(LtsArc* arc, LtsNode* old_source, LtsNode* new_source);
LtsArc* FindArc(LtsNode* node, LtsNode* target, std::int16_t label);  // the last match
void DisposeArc(LtsArc* arc);

// Comparisons
bool AllInvisible(const LtsArc* list);
AccNode* InitialsSet(const LtsNode* node);  // nil when the node has an invisible out-arc
// When the out-label sequences differ at one position (equal counts), the first differing pair
// is stored through label1 and label2 when they are given.
bool SameInitials(const LtsNode* node1, const LtsNode* node2, std::int16_t* label1 = nullptr,
                  std::int16_t* label2 = nullptr);
bool EquivalentNodes(const LtsNode* node1, const LtsNode* node2);
bool HasInvisibleArcs(const LtsGraph* graph);

// Traversal
LtsNode* ResetTraversal(LtsGraph* graph);

}  // namespace qur
