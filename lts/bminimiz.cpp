// lts/bminimiz.cpp
#include "lts/bminimiz.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/pool.h"
#include "lts/blts2ag.h"

namespace qur {
namespace {

struct LabelCount {
  std::int16_t Label = 0;
  std::int32_t Count = 0;
};

struct InCursor {
  LtsArc* arc = nullptr;
  std::int16_t label = 32767;  // above every label: start at the head
};

struct State {
  Pool<BlockRecord> blocks;
  Pool<BlockHashTable> tables;
  BlockRecord* wait_head = nullptr;  // the WaitList: appended at the tail, taken from the head
  BlockRecord* wait_tail = nullptr;
  std::int32_t WaitBlockCount = 0;
  std::int32_t WaitPairCount = 0;
  LtsNode* inverse = nullptr;         // the inverse set of the current splitter, through InverseNext
  BlockRecord* touched = nullptr;     // its blocks, through InverseBlocksNext
  std::vector<LabelCount> label_counts;  // the blocks' InLabels
  std::array<std::int32_t, MaxLabel + 1> label_scratch{};  // zero between calls of CountInLabels
  std::vector<std::int16_t> labels;   // scratch of CountInLabels
  std::vector<std::int16_t> wait_labels;  // the blocks' Labels
  // Per node id: the first in-arc whose label is at least the label given. In-lists do not
  // change while the partition is refined.
  std::array<InCursor, MaxNodeCount + 1> in_cursors;
  // Per node id: a key that ascends along the chain of the node's block, so that the chain
  // order of a few nodes follows from their keys without a walk over the block.
  std::array<std::int32_t, MaxNodeCount + 1> chain_keys{};
  std::int32_t last_key = 0;  // AddToBlock puts each node in front with a key below all others
  // All in-arcs of the graph by label, each label's by their targets in node-list order and for
  // one target in its in-list order; label l has label_arcs[label_starts[l] .. label_starts[l + 1]).
  std::vector<LtsArc*> label_arcs;
  std::array<std::int32_t, MaxLabel + 2> label_starts{};
  std::vector<std::int64_t> inverse_order;  // scratch of ComputeInverse: chain key, then position
};
State g;

struct WaitPair {
  BlockRecord* block;
  std::int16_t label;
};

// A graph minimised before starts from a new partition: its old blocks are released.
void ReleaseBlocks(LtsGraph* ag) {
  for (LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) {
    n->Block = nullptr;
    n->NextInBlock = nullptr;
  }
  while (ag->FirstBlock != nullptr) {
    BlockRecord* b = ag->FirstBlock;
    ag->FirstBlock = b->Next;
    g.blocks.Put(b);
  }
  ag->LastBlock = nullptr;
}

BlockRecord* FindEquivalentBlock(const LtsNode* node, BlockRecord* chain) {
  for (BlockRecord* b = chain; b != nullptr; b = b->BucketNext) {
    if (EquivalentNodes(b->FirstNode, node)) return b;
  }
  return nullptr;
}

// Wait list

void AddToWaitList(BlockRecord* block) {
  block->Labels.First = static_cast<std::int32_t>(g.wait_labels.size());
  for (std::int32_t i = block->InLabels.First; i < block->InLabels.End; ++i) {
    g.wait_labels.push_back(g.label_counts[i].Label);
  }
  block->Labels.End = static_cast<std::int32_t>(g.wait_labels.size());
  g.WaitPairCount += block->Labels.End - block->Labels.First;
  if (block->Labels.First == block->Labels.End) return;
  ++g.WaitBlockCount;
  block->InWaitList = true;
  block->WaitNext = nullptr;
  if (g.wait_tail == nullptr) {
    g.wait_head = block;
  } else {
    g.wait_tail->WaitNext = block;
  }
  g.wait_tail = block;
}

// The entering labels of a block are kept as counts, so that a split block's counts follow
// from the nodes that stayed, not from a walk over the block. These are the counts of the
// in-arcs of a node chain, put at the end of the store.
StoreRange CountInLabels(const LtsNode* first) {
  g.labels.clear();
  for (const LtsNode* n = first; n != nullptr; n = n->NextInBlock) {
    for (const LtsArc* a = n->InArcs; a != nullptr; a = a->NextIn) {
      if (g.label_scratch[a->Label]++ == 0) g.labels.push_back(a->Label);
    }
  }
  // The labels of a single in-list come in order already.
  if (first != nullptr && first->NextInBlock != nullptr) std::sort(g.labels.begin(), g.labels.end());
  StoreRange counts{static_cast<std::int32_t>(g.label_counts.size()), 0};
  for (std::int16_t l : g.labels) {
    g.label_counts.push_back(LabelCount{l, g.label_scratch[l]});
    g.label_scratch[l] = 0;
  }
  counts.End = static_cast<std::int32_t>(g.label_counts.size());
  return counts;
}

// Takes the counts of some of a block's nodes off the counts of them all, in place.
void SubtractCounts(StoreRange& from, const StoreRange& part) {
  std::int32_t p = part.First;
  std::int32_t kept = from.First;
  for (std::int32_t i = from.First; i < from.End; ++i) {
    LabelCount c = g.label_counts[i];
    if (p < part.End && g.label_counts[p].Label == c.Label) c.Count -= g.label_counts[p++].Count;
    if (c.Count != 0) g.label_counts[kept++] = c;
  }
  from.End = kept;
}

void InitWaitList(LtsGraph* ag) {
  g.label_counts.clear();
  g.wait_labels.clear();
  for (BlockRecord* b = ag->FirstBlock; b != nullptr; b = b->Next) b->InLabels = CountInLabels(b->FirstNode);
  g.WaitBlockCount = 0;
  g.WaitPairCount = 0;
  for (BlockRecord* b = ag->FirstBlock; b != nullptr; b = b->Next) AddToWaitList(b);
}

void PopWaitBlock() {
  BlockRecord* head = g.wait_head;
  head->InWaitList = false;
  g.wait_head = head->WaitNext;
  head->WaitNext = nullptr;
  if (g.wait_head == nullptr) {
    bminimiz_Check(g.WaitBlockCount != 1, "WaitBlockCount invalid");
    g.wait_tail = nullptr;
  }
  --g.WaitBlockCount;
}

// The head block stays in front until all its labels have been used.
WaitPair TakeWaitPair() {
  bminimiz_Check(g.wait_head == nullptr, "WaitList pointer null");
  BlockRecord* head = g.wait_head;
  bminimiz_Check(head->Labels.First == head->Labels.End, "WaitList^.Labels empty");
  WaitPair pair{head, g.wait_labels[head->Labels.First++]};
  --g.WaitPairCount;
  if (head->Labels.First == head->Labels.End) PopWaitBlock();
  return pair;
}

// Inverse set

void IndexArcsByLabel(LtsGraph* ag) {
  g.label_starts.fill(0);
  for (const LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) {
    for (const LtsArc* a = n->InArcs; a != nullptr; a = a->NextIn) ++g.label_starts[a->Label + 1];
  }
  for (std::int32_t l = 1; l <= MaxLabel + 1; ++l) g.label_starts[l] += g.label_starts[l - 1];
  g.label_arcs.resize(g.label_starts[MaxLabel + 1]);
  std::array<std::int32_t, MaxLabel + 1>& next = g.label_scratch;  // zero again at the end
  for (LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) {
    for (LtsArc* a = n->InArcs; a != nullptr; a = a->NextIn) {
      g.label_arcs[g.label_starts[a->Label] + next[a->Label]++] = a;
    }
  }
  next.fill(0);
}

void AddToInverse(LtsNode* source) {
  bminimiz_Check(source->InInverse, "Node has two arcs with same label");
  source->InInverse = true;
  source->InverseNext = g.inverse;
  g.inverse = source;
  ++source->Block->InverseCount;
}

// The sources join in the order of the walk over the splitter's chain: by the chain keys of the
// targets, and for one target in its in-list order.
void ComputeInverse(const WaitPair& pair) {
  bminimiz_Check(g.inverse != nullptr, "Inverse list not empty");
  const std::int32_t begin = g.label_starts[pair.label];
  const std::int32_t end = g.label_starts[pair.label + 1];
  if (end - begin < pair.block->Count) {
    // The label's arcs in the whole graph are fewer than the splitter's nodes.
    g.inverse_order.clear();
    for (std::int32_t i = begin; i < end; ++i) {
      const LtsNode* target = g.label_arcs[i]->Target;
      if (target->Block == pair.block) {
        g.inverse_order.push_back(std::int64_t{g.chain_keys[target->Id]} * (std::int64_t{1} << 32) + i);
      }
    }
    std::sort(g.inverse_order.begin(), g.inverse_order.end());
    for (std::int64_t k : g.inverse_order) AddToInverse(g.label_arcs[k & 0xffffffff]->Source);
    return;
  }
  for (LtsNode* n = pair.block->FirstNode; n != nullptr; n = n->NextInBlock) {
    // A block serves its labels in ascending order, so each node's in-list is walked on from
    // where the last label of the block left it, not from its head.
    InCursor& cursor = g.in_cursors[n->Id];
    LtsArc* a = pair.label >= cursor.label ? cursor.arc : n->InArcs;
    while (a != nullptr && a->Label < pair.label) a = a->NextIn;
    cursor = InCursor{a, pair.label};
    for (; a != nullptr && a->Label == pair.label; a = a->NextIn) AddToInverse(a->Source);
  }
}

void CollectInverseBlocks() {
  for (LtsNode* n = g.inverse; n != nullptr; n = n->InverseNext) {
    BlockRecord* b = n->Block;
    if (b->InInverseBlocks) continue;
    b->InInverseBlocks = true;
    b->InverseBlocksNext = g.touched;
    g.touched = b;
  }
}

// Only the nodes and blocks that the splitter touched carry marks, so only they are cleared.
void ClearInverse() {
  for (LtsNode* n = g.inverse; n != nullptr; n = n->InverseNext) n->InInverse = false;
  g.inverse = nullptr;
  for (BlockRecord* b = g.touched; b != nullptr; b = b->InverseBlocksNext) {
    b->InverseCount = 0;
    b->InInverseBlocks = false;
  }
  g.touched = nullptr;
}

// The nodes of the block outside the inverse set move, in chain order, to the head of one new
// block; those inside stay in their order. The chain is rebuilt in one walk. The move reverses
// the moved nodes, so their chain keys change sign to ascend again.
void SplitBlock(LtsGraph* ag, BlockRecord* block) {
  if (block->InverseCount == block->Count) return;  // nothing would move
  BlockRecord* moved = nullptr;
  LtsNode** link = &block->FirstNode;
  while (*link != nullptr) {
    LtsNode* n = *link;
    if (n->InInverse) {
      link = &n->NextInBlock;
      continue;
    }
    *link = n->NextInBlock;
    --block->Count;
    if (moved == nullptr) moved = AddBlock(ag);
    n->Block = moved;
    g.chain_keys[n->Id] = -g.chain_keys[n->Id];
    n->NextInBlock = moved->FirstNode;
    moved->FirstNode = n;
    ++moved->Count;
  }
  // The moved nodes take the old counts in their room; the nodes that stayed, the inverse ones,
  // are counted into new room.
  moved->InLabels = block->InLabels;
  block->InLabels = CountInLabels(block->FirstNode);
  SubtractCounts(moved->InLabels, block->InLabels);
  if (block->InWaitList) {
    AddToWaitList(moved);
  } else {
    AddToWaitList(moved->Count < block->Count ? moved : block);
  }
}

}  // namespace

void bminimiz_Init() { g = State{}; }

void bminimiz_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("bminimiz", message);
}

void AgToMinimizedAg(LtsGraph* ag) {
  ConsoleLine("Ag to minimized Ag start.");
  CreateInitialBlocks(ag);
  ConsoleLine("Initial blocks created");
  RefinePartition(ag);
  ConsoleLine("Ag to minimized Ag end.");
}

// Phases

void CreateInitialBlocks(LtsGraph* ag) {
  ReleaseBlocks(ag);
  if (ag->BlockHashTable == nullptr) ag->BlockHashTable = g.tables.Get();
  BlockHashTable& table = *ag->BlockHashTable;
  table.fill(nullptr);
  ag->BlockCount = 0;
  g.last_key = 0;
  for (LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) {
    BlockRecord*& chain = table[NodeHash(n)];
    BlockRecord* block = FindEquivalentBlock(n, chain);
    if (block == nullptr) {
      block = AddBlock(ag);
      block->BucketNext = chain;
      chain = block;
    }
    AddToBlock(block, n);
  }
}

void RefinePartition(LtsGraph* ag) {
  g.in_cursors.fill(InCursor{});
  IndexArcsByLabel(ag);
  InitWaitList(ag);
  std::int32_t step = 0;
  while (g.wait_head != nullptr) {
    ++step;
    ShowBlockProgress(step, g.WaitBlockCount, g.WaitPairCount);
    WaitPair pair = TakeWaitPair();
    ComputeInverse(pair);
    CollectInverseBlocks();
    for (BlockRecord* b = g.touched; b != nullptr; b = b->InverseBlocksNext) SplitBlock(ag, b);
    ClearInverse();
  }
  ConsoleLine("");
  bminimiz_Check(g.WaitPairCount != 0, "WaitPairCount should be zero");
  BuildQuotient(ag);
}

void BuildQuotient(LtsGraph* ag) {
  // Arcs onto the representatives.
  RootChangeRootNode(ag, ag->RootNode->Block->FirstNode->Id);
  for (BlockRecord* b = ag->FirstBlock; b != nullptr; b = b->Next) {
    for (LtsArc* a = b->FirstNode->OutArcs; a != nullptr; a = a->NextOut) {
      bminimiz_Check(a->Target == nullptr || a->Target->Block == nullptr, "nil pointer");
      LtsNode* representative = a->Target->Block->FirstNode;
      if (a->Target != representative) RedirectArcTarget(a, representative);
    }
  }
  // The other nodes go.
  for (BlockRecord* b = ag->FirstBlock; b != nullptr; b = b->Next) {
    while (LtsNode* n = b->FirstNode->NextInBlock) {
      RemoveNodeArcs(ag, n);
      RemoveFromBlock(n);
      RemoveNode(ag, n);
    }
    bminimiz_Check(b->Count != 1, "Block should contain only one node");
  }
  // Renumbering in node-list order.
  NodeTable& table = *ag->NodeTable;
  table.fill(nullptr);
  std::int16_t id = 0;
  for (LtsNode* n = ag->RootNode; n != nullptr; n = n->Next) {
    n->Id = ++id;
    table[id] = n;
  }
  ag->HighestId = id;
}

// Blocks

BlockRecord* AddBlock(LtsGraph* ag) {
  BlockRecord* block = g.blocks.Get();
  ++ag->BlockCount;
  block->Id = static_cast<std::int16_t>(ag->LastBlock == nullptr ? 1 : ag->LastBlock->Id + 1);
  if (ag->LastBlock == nullptr) {
    ag->FirstBlock = block;
  } else {
    ag->LastBlock->Next = block;
  }
  ag->LastBlock = block;
  return block;
}

void AddToBlock(BlockRecord* block, LtsNode* node) {
  bminimiz_Check(node == nullptr, "Node pointer nil");
  if (node->Block != nullptr) RemoveFromBlock(node);
  node->Block = block;
  node->NextInBlock = block->FirstNode;
  block->FirstNode = node;
  ++block->Count;
  g.chain_keys[node->Id] = --g.last_key;
}

void RemoveFromBlock(LtsNode* node) {
  BlockRecord* block = node->Block;
  LtsNode** link = &block->FirstNode;
  while (*link != node) link = &(*link)->NextInBlock;
  *link = node->NextInBlock;
  node->NextInBlock = nullptr;
  node->Block = nullptr;
  --block->Count;
}

// Hashes

std::int16_t AccSetHash(IpsSet set) {
  std::int32_t h = 1;
  ForEachElem(set, [&](std::int16_t e) { h = (std::int32_t{e} * e + h) % 1024; });
  return static_cast<std::int16_t>(h);
}

std::int16_t NodeHash(const LtsNode* node) {
  std::int32_t a = 1;
  for (const AccNode* s = node->AccSets; s != nullptr; s = s->Next) a = (AccSetHash(s->Set) * 117 + a) % 1024;
  for (const LtsArc* arc = node->OutArcs; arc != nullptr; arc = arc->NextOut) {
    a = (a + 117 * std::int32_t{arc->Label}) % 1024;
  }
  a = (a + (node->Divergent ? 113 : 23)) % 1024;
  return static_cast<std::int16_t>(a);
}

void ShowBlockProgress(std::int32_t step, std::int32_t waiting_blocks, std::int32_t waiting_pairs) {
  ShowProgressMark(step, waiting_blocks, " blocks, ", waiting_pairs, " pairs");
}

}  // namespace qur
