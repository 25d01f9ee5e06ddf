// lts/blts2ag.cpp
#include "lts/blts2ag.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/pool.h"
#include "foundation/util.h"

namespace qur {
namespace {

// An AG holds at most MaxNodeCount det states, so an index of this many slots never fills past
// half and needs no growing.
constexpr std::size_t kDetSlotBits = 13;
static_assert((std::size_t{1} << kDetSlotBits) >= 2 * (MaxNodeCount + 1));

struct DetSlot {
  std::uint64_t key = 0;
  LtsNode* node = nullptr;  // nil for a free slot
};

struct State {
  Pool<SetHashTable> tables;
  Pool<SetHashChainCell> cells;
  // The closure marks of a node count only when its stamp is the current generation, so a
  // closure starts with every node unmarked without visiting them all.
  std::array<std::uint32_t, MaxNodeCount + 1> stamp{};
  std::uint32_t generation = 0;
  std::vector<std::int16_t> found;  // ids the current closure adds, in discovery order
  std::vector<std::int16_t> start;
  // Targets of the moves out of one det state, per label, and the labels that have any.
  std::array<std::vector<std::int16_t>, MaxLabel + 1> moves;
  std::vector<std::int16_t> move_labels;
  const LtsGraph* indexed = nullptr;  // the AG that det_index holds the det states of
  // Open addressing with linear probing, by DetKey; equal keys of different sets take
  // separate slots.
  std::vector<DetSlot> det_index;
};
State g;

// The flag and the intervals mixed into one key.
std::uint64_t DetKey(IpsSet set, bool divergent) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(divergent ? 1 : 2);
  for (const IpsRecord* r = set; r != nullptr; r = r->Next) {
    mix(static_cast<std::uint16_t>(r->Lo));
    mix(static_cast<std::uint16_t>(r->Hi));
  }
  return h;
}

// The first slot to probe: the key's high bits after a multiplicative spread, as FNV's low
// bits vary little between similar sets.
std::size_t DetSlotOf(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kDetSlotBits));
}

std::size_t NextDetSlot(std::size_t slot) { return (slot + 1) & ((std::size_t{1} << kDetSlotBits) - 1); }

void NextGeneration() {
  if (++g.generation == 0) {
    g.stamp.fill(0);
    g.generation = 1;
  }
}

std::uint8_t MarkOf(const LtsNode* node) { return g.stamp[node->Id] == g.generation ? node->Mark : 0; }

void Enter(LtsNode* node, LtsNode* parent) {
  g.stamp[node->Id] = g.generation;
  node->Mark = 1;
  node->Parent = parent;
  node->ArcIterator = node->OutArcs;
  if (!node->AllOutInvisible) g.found.push_back(node->Id);  // it adds no move and no acceptance set
}

// The next invisible out-arc of the node: out-arcs are sorted, so the first visible one ends them.
LtsArc* SearchInvisibleArc(LtsNode* node) {
  LtsArc* arc = node->ArcIterator;
  if (arc == nullptr || arc->Label != 0) return nullptr;
  node->ArcIterator = arc->NextOut;
  return arc;
}

LtsNode* StateNode(LtsGraph* lts, std::int16_t id, std::string_view message) {
  LtsNode* node = id < 0 || id > MaxNodeCount ? nullptr : (*lts->NodeTable)[id];
  blts2ag_Check(node == nullptr || node->Id != id, message);
  return node;
}

// Depth-first search over invisible arcs from each start id (ascending) not yet reached.
IpsSet Closure(LtsGraph* lts, std::span<const std::int16_t> start, bool& divergent) {
  divergent = false;
  if (start.empty()) return EmptySet();
  NextGeneration();
  g.found.clear();
  for (std::int16_t id : start) {
    LtsNode* current = StateNode(lts, id, "Node pointer invalid in GoBackWards");
    if (MarkOf(current) != 0) continue;
    Enter(current, nullptr);
    while (current != nullptr) {
      if (LtsArc* arc = SearchInvisibleArc(current)) {
        LtsNode* target = arc->Target;
        std::uint8_t mark = MarkOf(target);
        if (mark == 0) {
          Enter(target, current);
          current = target;
        } else if (mark == 1) {
          divergent = true;  // back on the current path: an invisible cycle
        }
      } else {
        current->Mark = 2;
        LtsNode* parent = current->Parent;
        current->Parent = nullptr;
        current = parent;
      }
    }
  }
  std::sort(g.found.begin(), g.found.end());
  return SetFromAscending(g.found);
}

void SetToIds(IpsSet set, std::vector<std::int16_t>& ids) {
  ids.clear();
  ForEachElem(set, [&](std::int16_t id) { ids.push_back(id); });
}

LtsNode* AddDetNode(LtsGraph* ag, IpsSet set, bool divergent) {
  LtsNode* node = InsertNode(ag, static_cast<std::int16_t>(ag->NodeCount + 1));
  node->StateSet = set;
  node->Divergent = divergent;
  ShowNodeProgress(ag->NodeCount, ag->ArcCount);
  HashDetNode(ag, node);
  return node;
}

std::string CountLine(std::int32_t count, std::string_view word) {
  std::string line = PadLeft(IntToStr(count), 6);
  line.append(word);
  return line;
}

}  // namespace

void blts2ag_Init() { g = State{}; }

void blts2ag_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("blts2ag", message);
}

// The conversion

void LtsToAg(LtsGraph* lts, LtsGraph*& ag) {
  ConsoleLine("Lts to Ag start.");
  ConsoleLine("   Lts to det-Lts in progress...");
  LtsToDetLts(lts, ag);
  ConsoleLine("   Det-Lts to Ag in progress...");
  DetLtsToAg(lts, ag);
  const LtsNode* root = lts->RootNode;
  blts2ag_Check(root->OutArcs == nullptr && lts->NodeCount != 1 && lts->ArcCount != 0,
                "Invalid LTS: OutArcs of RootNode is nil, but NodeCount <> 1 and ArcCount <> 0");
  ag->RootStable = root->OutArcs == nullptr || root->OutArcs->Label != 0;
  ConsoleLine("Lts to Ag end.");
}

void LtsToDetLts(LtsGraph* lts, LtsGraph*& ag) {
  // Checked before the root's closure needs the root.
  blts2ag_Check(lts->RootNode == nullptr, "RootNode of LTS is nil");
  ag = CreateLTS();
  ag->SymbolTable = lts->SymbolTable;
  ag->SymbolCount = lts->SymbolCount;
  ag->SetHashTable = g.tables.Get();
  g.indexed = ag;
  g.det_index.assign(std::size_t{1} << kDetSlotBits, DetSlot{});

  bool divergent = false;
  const std::int16_t root_id = lts->RootNode->Id;
  IpsSet set = Closure(lts, std::span(&root_id, 1), divergent);
  AddDetNode(ag, set, divergent);

  // Breadth-first over the det states in order of creation. Only labels on out-arcs of a det
  // state's LTS states can move; the others give the empty set, which makes no arc.
  const SymbolTable& symbols = *lts->SymbolTable;
  for (LtsNode* c = ag->RootNode; c != nullptr; c = c->Next) {
    ForEachElem(c->StateSet, [&](std::int16_t id) {
      for (const LtsArc* a = StateNode(lts, id, "Node id invalid in MakeMove")->OutArcs; a != nullptr;
           a = a->NextOut) {
        if (a->Label > lts->SymbolCount) break;
        if (a->Label == 0 || symbols[a->Label].empty()) continue;
        std::vector<std::int16_t>& targets = g.moves[a->Label];
        if (targets.empty()) g.move_labels.push_back(a->Label);
        targets.push_back(a->Target->Id);
      }
    });
    std::sort(g.move_labels.begin(), g.move_labels.end());
    for (std::int16_t label : g.move_labels) {
      std::vector<std::int16_t>& targets = g.moves[label];
      std::sort(targets.begin(), targets.end());
      targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
      IpsSet closed = Closure(lts, targets, divergent);
      targets.clear();
      if (IsEmptySet(closed) && !divergent) continue;
      LtsNode* target = nullptr;
      if (FindDetNode(ag, closed, divergent, target)) {
        DisposeSet(closed);
      } else {
        target = AddDetNode(ag, closed, divergent);
      }
      InsertArc(ag, c, target, label);
    }
    g.move_labels.clear();
  }
  ConsoleLine("");
  ConsoleLine(CountLine(ag->NodeCount, " nodes"));
  ConsoleLine(CountLine(ag->ArcCount, " arcs"));
}

void DetLtsToAg(LtsGraph* lts, LtsGraph* ag) {
  for (LtsNode* det = ag->RootNode; det != nullptr; det = det->Next) {
    AccSetList list = nullptr;
    ForEachElem(det->StateSet, [&](std::int16_t id) {
      if (AccNode* initials = InitialsSet(StateNode(lts, id, "Node id invalid in MakeMove"))) {
        AddAcceptanceSet(list, initials);
      }
    });
    det->AccSets = list;
  }
}

// Steps

IpsSet DoIt(LtsGraph* lts, IpsSet set, bool& divergent) {
  SetToIds(set, g.start);
  return Closure(lts, g.start, divergent);
}

IpsSet MakeMove(LtsGraph* lts, IpsSet set, std::int16_t label) {
  std::vector<std::int16_t> targets;
  ForEachElem(set, [&](std::int16_t id) {
    for (const LtsArc* a = StateNode(lts, id, "Node id invalid in MakeMove")->OutArcs;
         a != nullptr && a->Label <= label; a = a->NextOut) {
      if (a->Label == label) targets.push_back(a->Target->Id);
    }
  });
  std::sort(targets.begin(), targets.end());
  return SetFromAscending(targets);
}

// A set and flag are at most once among the det states, so the search decides no order: for the
// AG being built it goes through an index beside the chains, whose hash (squares modulo 1024)
// gathers many sets in few chains.
bool FindDetNode(LtsGraph* ag, IpsSet set, bool divergent, LtsNode*& node) {
  auto same = [&](const LtsNode* det) {
    blts2ag_Check(det == nullptr, "nil pointer");
    return det->Divergent == divergent && EqualSets(det->StateSet, set);
  };
  if (ag == g.indexed) {
    const std::uint64_t key = DetKey(set, divergent);
    for (std::size_t slot = DetSlotOf(key); g.det_index[slot].node != nullptr; slot = NextDetSlot(slot)) {
      const DetSlot& s = g.det_index[slot];
      if (s.key == key && same(s.node)) {
        node = s.node;
        return true;
      }
    }
    return false;
  }
  for (SetHashChainCell* cell = (*ag->SetHashTable)[SetHash(set)]; cell != nullptr; cell = cell->Next) {
    if (same(cell->Node)) {
      node = cell->Node;
      return true;
    }
  }
  return false;
}

void HashDetNode(LtsGraph* ag, LtsNode* node) {
  SetHashChainCell* cell = g.cells.Get();
  SetHashChainCell*& chain = (*ag->SetHashTable)[SetHash(node->StateSet)];
  cell->Node = node;
  cell->Next = chain;
  chain = cell;
  if (ag == g.indexed) {
    const std::uint64_t key = DetKey(node->StateSet, node->Divergent);
    std::size_t slot = DetSlotOf(key);
    while (g.det_index[slot].node != nullptr) slot = NextDetSlot(slot);
    g.det_index[slot] = DetSlot{key, node};
  }
}

std::int16_t SetHash(IpsSet set) {
  if (IsEmptySet(set)) return 1024;
  std::int32_t h = 1;
  ForEachElem(set, [&](std::int16_t e) { h = (std::int32_t{e} * e + h) % 1024; });
  return static_cast<std::int16_t>(h);
}

// Progress

void ShowProgressMark(std::int32_t step, std::int32_t count1, std::string_view word1, std::int32_t count2,
                      std::string_view word2) {
  if (step % 50 == 0) {
    std::string line = step % 100 == 0 ? "0" : "5";
    line.append(CountLine(count1, word1)).append(CountLine(count2, word2));
    ConsoleLine(line);
  } else if (step % 10 == 0) {
    ConsoleWrite(IntToStr(step / 10 % 10));
  } else {
    ConsoleWrite(step % 5 == 0 ? "*" : ".");
  }
}

void ShowNodeProgress(std::int32_t node_count, std::int32_t arc_count) {
  ShowProgressMark(node_count, node_count, " nodes, ", arc_count, " arcs");
}

}  // namespace qur
