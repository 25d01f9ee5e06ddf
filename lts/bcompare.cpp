// lts/bcompare.cpp
#include "lts/bcompare.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/pool.h"
#include "foundation/util.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/ips_unit.h"

namespace qur {
namespace {

constexpr std::size_t ReportLineWidth = 74;  // of a trace or set line, not counting its five-blank indent

struct State {
  Pool<PairRecord> pairs;  // never released during a comparison
  Pool<TextItem> texts;
  // The last table record made for each pair of node ids: all that the walk asks of the table
  // (is a pair known, which record is its last) without walking the records of a node.
  std::unordered_map<std::uint32_t, PairRecord*> table;
  std::vector<const PairRecord*> label_run;  // children of the current pass with the current label
  PairRecord* queue_front = nullptr;
  PairRecord* queue_back = nullptr;
  std::int32_t pair_count = 0;
  LtsGraph* first = nullptr;
  LtsGraph* second = nullptr;
  std::string first_name;
  std::string second_name;
  bool compare_divergences = true;
  bool finished = false;
  bool equivalent = true;
  bool header_printed = false;
};
State g;

// The report names every label through the second graph's table: it holds the first graph's
// symbols under their labels and, after them, the symbols that only the second file has.
std::string_view Symbol(int label) {
  if (label < 0 || label > MaxLabel) return {};  // an acceptance label the reader could not map
  return (*g.second->SymbolTable)[label];
}

TextItem* NewTextItem(std::string_view text, TextItem* next) {
  TextItem* t = g.texts.Get();
  t->Text = std::string(text);
  t->Next = next;
  return t;
}

void WriteIndented(const std::string& line) { ConsoleLine("     " + line); }

// Pairs

PairRecord* NewPair() { return g.pairs.Get(); }

PairRecord* FillPair(LtsNode* node1, LtsNode* node2, PairRecord* parent, LtsArc* arc) {
  PairRecord* p = NewPair();
  p->Node1 = node1;
  p->Node2 = node2;
  p->Parent = parent;
  p->Arc = arc;
  return p;
}

void InitPairTable() {
  CheckMemory();
  g.table.clear();
}

std::uint32_t PairKey(const LtsNode* node1, const LtsNode* node2) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(node1->Id)) << 16 |
         static_cast<std::uint16_t>(node2->Id);
}

// The last table record of the pair; none when the pair is new.
PairRecord* FindPair(const LtsNode* node1, const LtsNode* node2) {
  auto it = g.table.find(PairKey(node1, node2));
  return it == g.table.end() ? nullptr : it->second;
}

void AppendPair(PairRecord* record) { g.table[PairKey(record->Node1, record->Node2)] = record; }

void AppendToQueue(PairRecord* record) {
  if (g.queue_back == nullptr) {
    g.queue_front = record;
  } else {
    g.queue_back->Next = record;
  }
  g.queue_back = record;
}

// Report

void PrintReportHeader() {
  const std::string rule(72, '-');
  ConsoleLine(rule);
  ConsoleLine(std::string(26, ' ') + "DIFFERENCE REPORT" + std::string(18, ' '));
  ConsoleLine(rule);
  ConsoleLine("");
}

void PrintOpeningLines() {
  ConsoleLine("");
  ConsoleLine("AGs " + g.first_name + " and " + g.second_name + " are different.");
  PrintReportHeader();
  g.header_printed = true;
}

// The labels of the path from the root pair, then the closing label unless it is 0. The line width
// does not count the indent; each path symbol is followed by a blank, the closing symbol is not.
void PrintTrace(const PairRecord* pair, int label) {
  TextItem* path = nullptr;
  for (const PairRecord* p = pair; p != nullptr && p->Arc != nullptr; p = p->Parent) {
    path = NewTextItem(Symbol(p->Arc->Label), path);
  }
  std::string line;
  bool open = false;
  for (const TextItem* t = path; t != nullptr; t = t->Next) {
    if (open && line.size() + t->Text.size() > ReportLineWidth) {
      WriteIndented(line);
      line.clear();
    }
    line.append(t->Text).append(" ");
    open = true;
  }
  if (label != 0) {
    std::string_view closing = Symbol(label);
    if (open && line.size() + closing.size() > ReportLineWidth) {
      WriteIndented(line);
      line.clear();
    }
    line.append(closing);
    open = true;
  }
  if (open) WriteIndented(line);
}

TextItem* SetsToTextList(const AccNode* sets) {
  TextItem* head = NewTextItem("{", nullptr);
  TextItem* tail = head;
  auto add = [&tail](std::string_view text) {
    tail->Next = NewTextItem(text, nullptr);
    tail = tail->Next;
  };
  for (const AccNode* s = sets; s != nullptr; s = s->Next) {
    add("{");
    for (const IpsRecord* r = s->Set; r != nullptr; r = r->Next) {
      for (int label = r->Lo; label <= r->Hi; ++label) add(Symbol(label));
    }
    add(s->Next != nullptr ? "}," : "}");
  }
  add("}");
  return head;
}

void PrintTextList(const TextItem* items) {
  std::string line;
  for (const TextItem* t = items; t != nullptr; t = t->Next) {
    if (!line.empty() && line.size() + t->Text.size() >= ReportLineWidth) {
      WriteIndented(line);
      line.clear();
    }
    line.append(t->Text).append(" ");
  }
  if (!line.empty()) WriteIndented(line);
}

void PrintRefusals(const LtsNode* node1, const LtsNode* node2, bool initial, const PairRecord* pair) {
  ConsoleLine("");
  if (initial) {
    ConsoleLine("- After the initial state " + g.first_name + " may refuse the complement of");
  } else {
    ConsoleLine("- After");
    PrintTrace(pair, 0);
    ConsoleLine("  " + g.first_name + " may refuse the complement of");
  }
  PrintTextList(SetsToTextList(node1->AccSets));
  ConsoleLine("  and " + g.second_name + " may refuse the complement of");
  PrintTextList(SetsToTextList(node2->AccSets));
}

void PrintDivergenceOwner(const LtsNode* node1) {
  const std::string& owner = node1->Divergent ? g.first_name : g.second_name;
  const std::string& other = node1->Divergent ? g.second_name : g.first_name;
  ConsoleLine("  is a divergence trace of " + owner + " but not of " + other);
}

void PrintDivergenceTrace(const PairRecord* pair, const LtsNode* node1, bool initial) {
  ConsoleLine("");
  ConsoleLine("- Divergence trace is different:");
  if (initial) {
    ConsoleLine("     $epsilon");
  } else {
    PrintTrace(pair, 0);
  }
  PrintDivergenceOwner(node1);
  if (g.compare_divergences && g.equivalent) {
    g.finished = true;
    g.equivalent = false;
  }
}

// Names a label that one node has and the other lacks: the smallest label only one side has, unless
// it is the invisible action or $delta and another such label exists. Merging the two sorted out-label
// lists meets the one-sided labels in ascending order.
void PrintMissingLabel(const LtsNode* node1, const LtsNode* node2, const PairRecord* pair) {
  int label = -1;
  bool on_first = true;
  bool plain = false;
  auto consider = [&](int l, bool first) {
    const bool l_plain = l != 0 && Symbol(l) != "$delta";
    if (label < 0 || (l_plain && !plain)) {
      label = l;
      on_first = first;
      plain = l_plain;
    }
  };
  const LtsArc* a = node1->OutArcs;
  const LtsArc* b = node2->OutArcs;
  while (a != nullptr || b != nullptr) {
    if (b == nullptr || (a != nullptr && a->Label < b->Label)) {
      consider(a->Label, true);
      a = a->NextOut;
    } else if (a == nullptr || b->Label < a->Label) {
      consider(b->Label, false);
      b = b->NextOut;
    } else {
      a = a->NextOut;
      b = b->NextOut;
    }
  }
  ConsoleLine("- " + (on_first ? g.first_name : g.second_name) + " has trace");
  PrintTrace(pair, label);
  ConsoleLine("  but " + (on_first ? g.second_name : g.first_name) + " does not have.");
}

// Comparison

// TRUE when the root stabilities differ; the difference counts only when stabilities are compared.
bool CompareRootStability(bool compare_stabilities) {
  if (g.first->RootStable == g.second->RootStable) return false;
  ConsoleLine("");
  if (compare_stabilities) {
    ConsoleLine("AGs " + g.first_name + " and " + g.second_name + " are different.");
    PrintReportHeader();
    g.header_printed = true;
    g.equivalent = false;
  }
  ConsoleLine("- Stability of the root states is different:");
  const std::string& stable = g.first->RootStable ? g.first_name : g.second_name;
  const std::string& other = g.first->RootStable ? g.second_name : g.first_name;
  ConsoleLine("  " + stable + " is stable but " + other + " is not.");
  return true;
}

void CompareNodes(LtsNode* node1, LtsNode* node2, bool initial, bool stabilities_differ,
                  const PairRecord* pair) {
  if (EquivalentNodes(node1, node2)) return;
  if (!g.header_printed) PrintOpeningLines();
  if (initial && !stabilities_differ) {
    ConsoleLine("- Root nodes are different:");
    ConsoleLine("");
  }
  if (!initial && !SameInitials(node1, node2)) {
    PrintMissingLabel(node1, node2, pair);
    g.finished = true;
    g.equivalent = false;
  }
  if (!EqualAccLists(node1->AccSets, node2->AccSets)) {
    PrintRefusals(node1, node2, initial, pair);
    g.finished = true;
    g.equivalent = false;
  }
  if (node1->Divergent != node2->Divergent) PrintDivergenceTrace(pair, node1, initial);
}

// A child of the current pass with the same label and the same pair as an earlier child is a
// repeated arc: the first AG is not deterministic there. Out-arcs come sorted by label, so the
// earlier children with that label are the current run.
void ApplyRepeatedArcRule(const PairRecord* child) {
  if (!g.label_run.empty() && g.label_run.back()->Arc->Label != child->Arc->Label) g.label_run.clear();
  bool repeat = false;
  for (const PairRecord* r : g.label_run) repeat = repeat || (r->Node1 == child->Node1 && r->Node2 == child->Node2);
  g.label_run.push_back(child);
  if (!repeat) return;
  if (g.pair_count > g.first->ArcCount) {
    g.finished = true;
    g.equivalent = true;
  } else {
    g.equivalent = false;
    if (!g.header_printed) PrintOpeningLines();
  }
}

// Takes the pairs from the queue until a counting difference or the end of the queue.
void WalkPairs(bool stabilities_differ) {
  PairRecord* root = FillPair(g.first->RootNode, g.second->RootNode, nullptr, nullptr);
  g.pair_count = 1;
  AppendPair(root);
  AppendToQueue(FillPair(root->Node1, root->Node2, nullptr, nullptr));
  while (!g.finished) {
    const PairRecord* p = g.queue_front;
    CompareNodes(p->Node1, p->Node2, false, stabilities_differ, p);
    PairRecord* t = FindPair(p->Node1, p->Node2);
    g.label_run.clear();
    LtsArc* a1 = p->Node1->OutArcs;
    LtsArc* a2 = p->Node2->OutArcs;
    // The out-labels were found equal just above, so the lists run out together.
    while (a1 != nullptr && a2 != nullptr && !g.finished) {
      ++g.pair_count;
      PairRecord* child = FillPair(a1->Target, a2->Target, t, a1);
      PairRecord* queued = FillPair(a1->Target, a2->Target, t, a1);
      CompareNodes(child->Node1, child->Node2, false, stabilities_differ, child);
      if (FindPair(child->Node1, child->Node2) == nullptr) AppendToQueue(queued);
      ApplyRepeatedArcRule(child);
      AppendPair(child);
      a1 = a1->NextOut;
      a2 = a2->NextOut;
    }
    g.queue_front = p->Next;
    if (g.queue_front == nullptr) g.finished = true;
  }
}

}  // namespace

void bcompare_Init() { g = State{}; }

void bcompare_Check(bool failed, std::string_view message) {
  if (!failed) return;
  ConsoleLine("Error in QUR Compare: " + std::string(message));
  HaltProgram(ExitNormal);
}

bool CompareAgs(LtsGraph* first, LtsGraph* second, std::string_view first_name,
                std::string_view second_name, bool compare_stabilities, bool compare_divergences) {
  g.first = first;
  g.second = second;
  g.first_name = first_name;
  g.second_name = second_name;
  g.compare_divergences = compare_divergences;
  g.finished = false;
  g.equivalent = true;
  g.header_printed = false;
  g.pair_count = 0;
  g.queue_front = g.queue_back = nullptr;
  InitPairTable();
  const bool stabilities_differ = CompareRootStability(compare_stabilities);
  CompareNodes(first->RootNode, second->RootNode, true, stabilities_differ, nullptr);
  if (g.equivalent) WalkPairs(stabilities_differ);
  if (g.equivalent) {
    bcompare_Check(first->NodeCount != second->NodeCount || first->ArcCount != second->ArcCount,
                   "Graphs should NOT be equivalent");
  }
  return g.equivalent;
}

}  // namespace qur
