// lts/bminimiz.h
// AG minimisation in place: an initial partition by out-labels, acceptance sets and divergence,
// partition refinement with a wait list of splitter blocks (the smaller half of a split is
// queued), then one representative per block. Owns the block records.
#pragma once
#include <cstdint>
#include <string_view>

#include "lts/bdefine.h"

namespace qur {

// Entries First .. End - 1 of one of the minimiser's stores, which hold the ranges of all blocks,
// so that a block takes no allocation of its own.
struct StoreRange {
  std::int32_t First = 0;
  std::int32_t End = 0;
};

struct BlockRecord {
  std::int16_t Id = 0;  // 1, 2, ... in order of creation
  LtsNode* FirstNode = nullptr;  // head of the chain through NextInBlock; at the end the representative
  std::int16_t Count = 0;
  BlockRecord* BucketNext = nullptr;  // BlockHashTable chain (initial blocks)
  BlockRecord* Next = nullptr;        // block list of the graph
  StoreRange Labels;                  // labels still to split with while in the wait list,
                                      // ascending, taken from the front
  bool InWaitList = false;
  BlockRecord* WaitNext = nullptr;
  std::int16_t InverseCount = 0;  // nodes of the block in the current inverse set
  bool InInverseBlocks = false;
  BlockRecord* InverseBlocksNext = nullptr;
  StoreRange InLabels;  // the labels of the in-arcs into the block's nodes with their counts,
                        // ascending by label, none zero (only the labels that enter take room)
};

void bminimiz_Init();
void bminimiz_Check(bool failed, std::string_view message);

void AgToMinimizedAg(LtsGraph* ag);

// Phases
void CreateInitialBlocks(LtsGraph* ag);
void RefinePartition(LtsGraph* ag);  // ends with BuildQuotient
void BuildQuotient(LtsGraph* ag);

// Blocks
BlockRecord* AddBlock(LtsGraph* ag);
void AddToBlock(BlockRecord* block, LtsNode* node);
void RemoveFromBlock(LtsNode* node);

// Hashes, in 0..1023
std::int16_t AccSetHash(IpsSet set);
std::int16_t NodeHash(const LtsNode* node);

void ShowBlockProgress(std::int32_t step, std::int32_t waiting_blocks, std::int32_t waiting_pairs);

}  // namespace qur
