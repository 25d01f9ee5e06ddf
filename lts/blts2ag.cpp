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

// One step of an LTS state: an invisible one to the target, or a move with the label.
struct Step {
  LtsNode* target = nullptr;
  std::int16_t target_id = 0;
  std::int16_t label = 0;
};

constexpr std::int16_t kNoParent = -1;

// What the conversion reads of one LTS state, by its id. The LTS's records lie scattered and
// each state is read for every closure and det state it is in, so its steps are gathered once
// per conversion into arrays here, and a closure's marks live beside them.
struct StateView {
  // Each part counts only while its stamp is the current generation, so a conversion or a
  // closure starts with every state fresh without visiting them all.
  std::uint32_t checked = 0;  // view generation in which the id passed the node table check
  std::uint32_t gathered = 0;  // view generation of the step ranges below
  std::uint32_t marked = 0;    // closure generation of mark, parent and cursor
  std::uint8_t mark = 0;       // 1 on the current path, 2 finished
  bool all_out_invisible = false;
  std::int16_t parent = kNoParent;
  std::int32_t cursor = 0;  // the next invisible step to follow
  // The state's steps in g.steps: the invisible ones, then from invisible_end the moves.
  std::int32_t begin = 0;
  std::int32_t invisible_end = 0;
  std::int32_t end = 0;
  // A stable state's initials, the labels of all its out-arcs, as intervals in g.initials.
  std::int32_t initials_begin = 0;
  std::int32_t initials_end = 0;
};

struct LabelRun {
  std::int16_t lo = 0;
  std::int16_t hi = 0;
};

struct State {
  Pool<SetHashTable> tables;
  Pool<SetHashChainCell> cells;
  std::vector<StateView> views;  // by id, sized at the first conversion
  std::uint32_t view_generation = 0;
  std::uint32_t generation = 0;  // of the closures
  std::vector<Step> steps;  // of the gathered states, each state's in one range
  std::vector<LabelRun> initials;  // of the gathered states, each state's in one range
  std::vector<std::int16_t> found;  // ids the current closure adds, in discovery order
  std::vector<std::int16_t> start;
  std::vector<Step> moves;  // out of one det state, sorted by label and then target
  std::vector<std::int16_t> targets;  // of one label of those
  const LtsGraph* indexed = nullptr;  // the AG that det_index holds the det states of
  // Open addressing with linear probing, by DetKey; equal keys of different sets take
  // separate slots.
  std::vector<DetSlot> det_index;
};
State g;

// The intervals of the set that SetFromAscending makes of the ids, without making it.
template <class Procedure>
void ForEachRun(std::span<const std::int16_t> ids, Procedure&& procedure) {
  for (std::size_t i = 0; i < ids.size();) {
    std::int16_t lo = ids[i];
    std::int16_t hi = lo;
    for (++i; i < ids.size() && ids[i] <= hi + 1; ++i) {
      if (ids[i] > hi) hi = ids[i];
    }
    procedure(lo, hi);
  }
}

// The flag and the intervals mixed into one key.
class DetKeyMix {
 public:
  explicit DetKeyMix(bool divergent) { Mix(divergent ? 1 : 2); }
  void Add(std::int16_t lo, std::int16_t hi) {
    Mix(static_cast<std::uint16_t>(lo));
    Mix(static_cast<std::uint16_t>(hi));
  }
  std::uint64_t Key() const { return h_; }

 private:
  void Mix(std::uint64_t v) { h_ = (h_ ^ v) * 1099511628211ull; }
  std::uint64_t h_ = 1469598103934665603ull;
};

std::uint64_t DetKey(IpsSet set, bool divergent) {
  DetKeyMix mix(divergent);
  for (const IpsRecord* r = set; r != nullptr; r = r->Next) mix.Add(r->Lo, r->Hi);
  return mix.Key();
}

std::uint64_t DetKey(std::span<const std::int16_t> ids, bool divergent) {
  DetKeyMix mix(divergent);
  ForEachRun(ids, [&](std::int16_t lo, std::int16_t hi) { mix.Add(lo, hi); });
  return mix.Key();
}

// Whether the set is the one SetFromAscending makes of the ids.
bool EqualsIds(IpsSet set, std::span<const std::int16_t> ids) {
  const IpsRecord* r = set;
  bool equal = true;
  ForEachRun(ids, [&](std::int16_t lo, std::int16_t hi) {
    if (!equal) return;
    equal = r != nullptr && r->Lo == lo && r->Hi == hi;
    if (equal) r = r->Next;
  });
  return equal && r == nullptr;
}

// The first slot to probe: the key's high bits after a multiplicative spread, as FNV's low
// bits vary little between similar sets.
std::size_t DetSlotOf(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kDetSlotBits));
}

std::size_t NextDetSlot(std::size_t slot) { return (slot + 1) & ((std::size_t{1} << kDetSlotBits) - 1); }

// The indexed det state with the key that passes the test, nil when there is none.
template <class Test>
LtsNode* FindIndexed(std::uint64_t key, Test&& same) {
  for (std::size_t slot = DetSlotOf(key); g.det_index[slot].node != nullptr; slot = NextDetSlot(slot)) {
    const DetSlot& s = g.det_index[slot];
    if (s.key == key && same(s.node)) return s.node;
  }
  return nullptr;
}

// Into the chains of the AG's hash table and, for the AG being built, into the index.
void HashDetNodeWithKey(LtsGraph* ag, LtsNode* node, std::uint64_t key) {
  SetHashChainCell* cell = g.cells.Get();
  SetHashChainCell*& chain = (*ag->SetHashTable)[SetHash(node->StateSet)];
  cell->Node = node;
  cell->Next = chain;
  chain = cell;
  if (ag == g.indexed) {
    std::size_t slot = DetSlotOf(key);
    while (g.det_index[slot].node != nullptr) slot = NextDetSlot(slot);
    g.det_index[slot] = DetSlot{key, node};
  }
}

// A new view generation forgets what was gathered: the LTS may have changed since.
void NextViewGeneration() {
  if (g.views.empty()) g.views.resize(MaxNodeCount + 1);
  if (++g.view_generation == 0) {
    for (StateView& v : g.views) v.checked = v.gathered = 0;
    g.view_generation = 1;
  }
  g.steps.clear();
  g.initials.clear();
}

void NextGeneration() {
  if (++g.generation == 0) {
    for (StateView& v : g.views) v.marked = 0;
    g.generation = 1;
  }
}

LtsNode* StateNode(LtsGraph* lts, std::int16_t id, std::string_view message) {
  LtsNode* node = id < 0 || id > MaxNodeCount ? nullptr : (*lts->NodeTable)[id];
  blts2ag_Check(node == nullptr || node->Id != id, message);
  return node;
}

// StateNode within a view generation: the node table does not change during one, so an id
// checked once stays good.
LtsNode* ViewedNode(LtsGraph* lts, std::int16_t id, std::string_view message) {
  const bool in_table = id >= 0 && id <= MaxNodeCount;
  if (in_table && g.views[id].checked == g.view_generation) return (*lts->NodeTable)[id];
  LtsNode* node = StateNode(lts, id, message);
  if (in_table) g.views[id].checked = g.view_generation;
  return node;
}

// Out-arcs are sorted, so the invisible ones lead; a move needs a label with a symbol text.
void GatherSteps(const LtsGraph* lts, StateView& v, const LtsNode* node) {
  v.gathered = g.view_generation;
  v.all_out_invisible = node->AllOutInvisible;
  v.begin = static_cast<std::int32_t>(g.steps.size());
  const LtsArc* a = node->OutArcs;
  for (; a != nullptr && a->Label == 0; a = a->NextOut) g.steps.push_back(Step{a->Target, a->Target->Id, 0});
  v.invisible_end = static_cast<std::int32_t>(g.steps.size());
  const SymbolTable& symbols = *lts->SymbolTable;
  for (a = node->OutArcs; a != nullptr; a = a->NextOut) {
    if (a->Label > lts->SymbolCount) break;
    if (a->Label == 0 || symbols[a->Label].empty()) continue;
    g.steps.push_back(Step{a->Target, a->Target->Id, a->Label});
  }
  v.end = static_cast<std::int32_t>(g.steps.size());
  // The intervals InitialsSet makes of the labels, merged as SetFromAscending merges them.
  v.initials_begin = static_cast<std::int32_t>(g.initials.size());
  if (v.invisible_end == v.begin) {
    for (a = node->OutArcs; a != nullptr; a = a->NextOut) {
      if (static_cast<std::int32_t>(g.initials.size()) > v.initials_begin && a->Label <= g.initials.back().hi + 1) {
        if (a->Label > g.initials.back().hi) g.initials.back().hi = a->Label;
      } else {
        g.initials.push_back(LabelRun{a->Label, a->Label});
      }
    }
  }
  v.initials_end = static_cast<std::int32_t>(g.initials.size());
}

// The view of the node with the id, its steps gathered the first time in a view generation.
StateView& ViewOf(const LtsGraph* lts, std::int16_t id, const LtsNode* node) {
  StateView& v = g.views[id];
  if (v.gathered != g.view_generation) GatherSteps(lts, v, node);
  return v;
}

std::uint8_t MarkOf(const StateView& v) { return v.marked == g.generation ? v.mark : 0; }

void Enter(const LtsGraph* lts, std::int16_t id, const LtsNode* node, std::int16_t parent) {
  StateView& v = ViewOf(lts, id, node);
  v.marked = g.generation;
  v.mark = 1;
  v.parent = parent;
  v.cursor = v.begin;
  if (!v.all_out_invisible) g.found.push_back(id);  // it adds no move and no acceptance set
}

// Depth-first search over invisible arcs from each start id (ascending) not yet reached; leaves
// the ids of the closure ascending in g.found.
void CloseOver(LtsGraph* lts, std::span<const std::int16_t> start, bool& divergent) {
  divergent = false;
  g.found.clear();
  if (start.empty()) return;
  NextGeneration();
  for (std::int16_t id : start) {
    const LtsNode* node = ViewedNode(lts, id, "Node pointer invalid in GoBackWards");
    if (MarkOf(g.views[id]) != 0) continue;
    Enter(lts, id, node, kNoParent);
    for (std::int16_t current = id; current != kNoParent;) {
      StateView& v = g.views[current];
      if (v.cursor < v.invisible_end) {
        const Step step = g.steps[v.cursor++];  // a copy: Enter may grow g.steps
        std::uint8_t mark = MarkOf(g.views[step.target_id]);
        if (mark == 0) {
          Enter(lts, step.target_id, step.target, current);
          current = step.target_id;
        } else if (mark == 1) {
          divergent = true;  // back on the current path: an invisible cycle
        }
      } else {
        v.mark = 2;
        current = v.parent;
      }
    }
  }
  // Mostly found in order already: the starts ascend and most closures are one state.
  if (!std::is_sorted(g.found.begin(), g.found.end())) std::sort(g.found.begin(), g.found.end());
}

IpsSet Closure(LtsGraph* lts, std::span<const std::int16_t> start, bool& divergent) {
  CloseOver(lts, start, divergent);
  return SetFromAscending(g.found);
}

void SetToIds(IpsSet set, std::vector<std::int16_t>& ids) {
  ids.clear();
  ForEachElem(set, [&](std::int16_t id) { ids.push_back(id); });
}

LtsNode* AddDetNode(LtsGraph* ag, IpsSet set, bool divergent, std::uint64_t key) {
  LtsNode* node = InsertNode(ag, static_cast<std::int16_t>(ag->NodeCount + 1));
  node->StateSet = set;
  node->Divergent = divergent;
  ShowNodeProgress(ag->NodeCount, ag->ArcCount);
  HashDetNodeWithKey(ag, node, key);
  return node;
}

// Each det state's acceptance sets: the initials of its stable LTS states, from the views of the
// current generation.
void CollectAcceptanceSets(LtsGraph* lts, LtsGraph* ag) {
  for (LtsNode* det = ag->RootNode; det != nullptr; det = det->Next) {
    AccSetList list = nullptr;
    ForEachElem(det->StateSet, [&](std::int16_t id) {
      const StateView& v = ViewOf(lts, id, ViewedNode(lts, id, "Node id invalid in MakeMove"));
      if (v.invisible_end != v.begin) return;  // an unstable state
      AccNode* initials = NewAccNode();
      IpsRecord** tail = &initials->Set;
      for (std::int32_t i = v.initials_begin; i < v.initials_end; ++i) {
        *tail = NewInterval(g.initials[i].lo, g.initials[i].hi);
        tail = &(*tail)->Next;
      }
      AddAcceptanceSet(list, initials);
    });
    det->AccSets = list;
  }
}

std::string CountLine(std::int32_t count, std::string_view word) {
  std::string line = PadLeft(IntToStr(count), 6);
  line.append(word);
  return line;
}

// The mark of every 10th step, kept out of line: the strings it builds would cost every other
// mark their set-up.
[[gnu::noinline]] void ShowTensMark(std::int32_t step, std::int32_t count1, std::string_view word1,
                                    std::int32_t count2, std::string_view word2) {
  if (step % 50 == 0) {
    std::string line = step % 100 == 0 ? "0" : "5";
    line.append(CountLine(count1, word1)).append(CountLine(count2, word2));
    ConsoleLine(line);
  } else {
    ConsoleWrite(IntToStr(step / 10 % 10));
  }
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
  CollectAcceptanceSets(lts, ag);  // the views of the det-LTS's making still hold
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
  NextViewGeneration();

  bool divergent = false;
  const std::int16_t root_id = lts->RootNode->Id;
  IpsSet set = Closure(lts, std::span(&root_id, 1), divergent);
  AddDetNode(ag, set, divergent, DetKey(set, divergent));

  // Breadth-first over the det states in order of creation. Only labels on out-arcs of a det
  // state's LTS states can move; the others give the empty set, which makes no arc. The moves
  // are taken label by label, ascending, each to its targets' closure.
  for (LtsNode* c = ag->RootNode; c != nullptr; c = c->Next) {
    g.moves.clear();
    ForEachElem(c->StateSet, [&](std::int16_t id) {
      const StateView& v = ViewOf(lts, id, ViewedNode(lts, id, "Node id invalid in MakeMove"));
      g.moves.insert(g.moves.end(), g.steps.begin() + v.invisible_end, g.steps.begin() + v.end);
    });
    auto by_label_and_target = [](const Step& a, const Step& b) {
      return a.label != b.label ? a.label < b.label : a.target_id < b.target_id;
    };
    // One LTS state's moves come sorted by label, and most det states hold one.
    if (!std::is_sorted(g.moves.begin(), g.moves.end(), by_label_and_target)) {
      std::sort(g.moves.begin(), g.moves.end(), by_label_and_target);
    }
    for (auto m = g.moves.begin(); m != g.moves.end();) {
      const std::int16_t label = m->label;
      g.targets.clear();
      for (; m != g.moves.end() && m->label == label; ++m) {
        if (g.targets.empty() || g.targets.back() != m->target_id) g.targets.push_back(m->target_id);
      }
      // The closure is looked up as ids: most are there already, and need no set of their own.
      CloseOver(lts, g.targets, divergent);
      if (g.found.empty() && !divergent) continue;
      const std::uint64_t key = DetKey(g.found, divergent);
      LtsNode* target = FindIndexed(key, [&](const LtsNode* det) {
        return det->Divergent == divergent && EqualsIds(det->StateSet, g.found);
      });
      if (target == nullptr) target = AddDetNode(ag, SetFromAscending(g.found), divergent, key);
      InsertArc(ag, c, target, label);
    }
  }
  ConsoleLine("");
  ConsoleLine(CountLine(ag->NodeCount, " nodes"));
  ConsoleLine(CountLine(ag->ArcCount, " arcs"));
}

void DetLtsToAg(LtsGraph* lts, LtsGraph* ag) {
  NextViewGeneration();
  CollectAcceptanceSets(lts, ag);
}

// Steps

IpsSet DoIt(LtsGraph* lts, IpsSet set, bool& divergent) {
  NextViewGeneration();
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
    LtsNode* det = FindIndexed(DetKey(set, divergent), same);
    if (det != nullptr) node = det;
    return det != nullptr;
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
  HashDetNodeWithKey(ag, node, DetKey(node->StateSet, node->Divergent));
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
  if (step % 10 == 0) {
    ShowTensMark(step, count1, word1, count2, word2);
  } else {
    ConsoleWrite(step % 5 == 0 ? "*" : ".");
  }
}

void ShowNodeProgress(std::int32_t node_count, std::int32_t arc_count) {
  ShowProgressMark(node_count, node_count, " nodes, ", arc_count, " arcs");
}

}  // namespace qur
