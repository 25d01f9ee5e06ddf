// lts/bag2lts.h
// AG to LTS in place: a node that behaves as a stable LTS state stays (merged with an identical
// state made earlier); every other node reaches one new state per acceptance set by an invisible
// step, a divergent node gets an invisible self-loop, and all deadlock states become one.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "lts/bdefine.h"

namespace qur {

struct ArcCopy {
  LtsNode* Target = nullptr;
  std::int16_t Label = 0;
  LtsNode* Source = nullptr;
};
using ArcCopies = std::vector<ArcCopy>;

void bag2lts_Init();
void bag2lts_Check(bool failed, std::string_view message);

void AgToLts(LtsGraph* ag);

// Tests
bool IsPlainStable(const LtsNode* node, const LtsGraph* graph);
bool AccSetEqualToOutArcs(const LtsNode* node);
bool SameOutArcs(const LtsNode* node1, const LtsNode* node2);

// Treatments
void KeepStableNode(LtsGraph* graph, LtsNode* node);
void ExpandAcceptanceSets(LtsGraph* graph, LtsNode* node);
void CopyOutArcs(const LtsNode* node, ArcCopies& copies);
LtsNode* FindTarget(const ArcCopies& copies, std::int16_t label, const ArcCopy*& copy);

}  // namespace qur
