// lts/blts2ag.h
// LTS to acceptance graph: the subset construction over visible labels with invisible steps
// closed in, divergence, and the minimal acceptance sets of each det state. Also the progress
// marks that the long reductions write. Owns the det-state hash cells.
#pragma once
#include <cstdint>
#include <string_view>

#include "lts/bdefine.h"

namespace qur {

struct SetHashChainCell {
  LtsNode* Node = nullptr;  // a det state
  SetHashChainCell* Next = nullptr;
};

void blts2ag_Init();
void blts2ag_Check(bool failed, std::string_view message);

// The conversion; the LTS keeps its arcs, the AG is new and shares the LTS's symbol table.
void LtsToAg(LtsGraph* lts, LtsGraph*& ag);
void LtsToDetLts(LtsGraph* lts, LtsGraph*& ag);
void DetLtsToAg(LtsGraph* lts, LtsGraph* ag);

// Steps
// The set closed under invisible steps; divergent tells whether an invisible cycle is reachable.
IpsSet DoIt(LtsGraph* lts, IpsSet set, bool& divergent);
IpsSet MakeMove(LtsGraph* lts, IpsSet set, std::int16_t label);
bool FindDetNode(LtsGraph* ag, IpsSet set, bool divergent, LtsNode*& node);
void HashDetNode(LtsGraph* ag, LtsNode* node);
std::int16_t SetHash(IpsSet set);

// Progress
// One mark per unit of work: "." and "*" on every 5th step, the tens digit on every 10th; on
// every 50th "5" (every 100th "0"), then the two counts in 6 columns with their words and a line end.
void ShowProgressMark(std::int32_t step, std::int32_t count1, std::string_view word1, std::int32_t count2,
                      std::string_view word2);
void ShowNodeProgress(std::int32_t node_count, std::int32_t arc_count);

}  // namespace qur
