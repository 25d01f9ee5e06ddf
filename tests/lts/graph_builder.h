// tests/lts/graph_builder.h
// Test helpers for the graph model: sets from element lists, graphs from arc lists, and
// texts of sets, acceptance lists and whole graphs to compare with.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/memstat.h"
#include "foundation/util.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/ips_unit.h"
#include "lts/lts.h"

namespace qur::test {

// Every module of the lts folder back at its start state.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lts_Init();
  }
};

inline IpsSet Set(std::initializer_list<int> elements) {
  IpsSet s = EmptySet();
  for (int e : elements) IncludeElem(s, static_cast<std::int16_t>(e));
  return s;
}

inline AccNode* Acc(std::initializer_list<int> elements) {
  AccNode* n = NewAccNode();
  n->Set = Set(elements);
  return n;
}

// "1..3 5..5"; "-" for the empty set.
inline std::string IntervalText(IpsSet s) {
  if (s == nullptr) return "-";
  std::string text;
  for (IpsRecord* r = s; r != nullptr; r = r->Next) {
    if (!text.empty()) text += ' ';
    text += IntToStr(r->Lo) + ".." + IntToStr(r->Hi);
  }
  return text;
}

// "{1,2}" with the elements in ascending order.
inline std::string ElemText(IpsSet s) {
  std::string text;
  ForEachElem(s, [&](std::int16_t e) {
    if (!text.empty()) text += ',';
    text += IntToStr(e);
  });
  return "{" + text + "}";
}

// "{1,5}{2}"; empty text for no sets.
inline std::string AccText(AccSetList list) {
  std::string text;
  for (AccNode* a = list; a != nullptr; a = a->Next) text += ElemText(a->Set);
  return text;
}

struct Arc {
  int source, target, label;
};

// A graph built as the LTS reader builds it: nodes in order of first mention (source before
// target), then the root moved to the head. Labels 1..max get the symbols "a1", "a2", ...
inline LtsGraph* MakeGraph(const std::vector<Arc>& arcs, int root = -1) {
  LtsGraph* graph = CreateLTS();
  auto node = [&](int id) {
    LtsNode* n = (*graph->NodeTable)[id];
    return n != nullptr ? n : InsertNode(graph, static_cast<std::int16_t>(id));
  };
  for (const Arc& a : arcs) {
    LtsNode* s = node(a.source);
    LtsNode* t = node(a.target);
    InsertArc(graph, s, t, static_cast<std::int16_t>(a.label));
    if (a.label > graph->SymbolCount) graph->SymbolCount = static_cast<std::int16_t>(a.label);
  }
  for (int l = 1; l <= graph->SymbolCount; ++l) (*graph->SymbolTable)[l] = std::string("a").append(IntToStr(l));
  if (root >= 0) {
    node(root);
    RootChangeRootNode(graph, static_cast<std::int16_t>(root));
  }
  return graph;
}

struct AgNode {
  int id;
  std::vector<std::vector<int>> sets;  // acceptance sets, added in this order
  bool divergent = false;
};

// An AG: the arcs as for MakeGraph, then each listed node (created when no arc named it) gets
// its acceptance sets and divergence. The root is node 1 unless given.
inline LtsGraph* MakeAg(const std::vector<Arc>& arcs, const std::vector<AgNode>& nodes, int root = 1) {
  LtsGraph* ag = MakeGraph(arcs);
  for (const AgNode& info : nodes) {
    LtsNode* n = (*ag->NodeTable)[info.id];
    if (n == nullptr) n = InsertNode(ag, static_cast<std::int16_t>(info.id));
    for (const std::vector<int>& elements : info.sets) {
      AccNode* acc = NewAccNode();
      for (int e : elements) IncludeElem(acc->Set, static_cast<std::int16_t>(e));
      AddAcceptanceSet(n->AccSets, acc);
    }
    n->Divergent = info.divergent;
  }
  RootChangeRootNode(ag, static_cast<std::int16_t>(root));
  return ag;
}

// Out-labels of a node in list order: "1 2 2".
inline std::string OutLabels(const LtsNode* n) {
  std::string text;
  for (const LtsArc* a = n->OutArcs; a != nullptr; a = a->NextOut) {
    if (!text.empty()) text += ' ';
    text += IntToStr(a->Label);
  }
  return text;
}

// One line per node in node-list order: id, "D" when divergent, the acceptance sets (or "N"),
// the state set when there is one, and the out-arcs "label>target" in list order.
inline std::string GraphText(const LtsGraph* graph, bool with_state_sets = false) {
  std::string text;
  for (const LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    text += IntToStr(n->Id);
    if (n->Divergent) text += " D";
    text += " A";
    text += n->AccSets == nullptr ? std::string("N") : AccText(n->AccSets);
    if (with_state_sets) text.append(" S").append(ElemText(n->StateSet));
    text += ":";
    for (const LtsArc* a = n->OutArcs; a != nullptr; a = a->NextOut) {
      text.append(" ").append(IntToStr(a->Label)).append(">").append(IntToStr(a->Target->Id));
    }
    text += "\n";
  }
  return text;
}

// One line per node in node-list order: the id and the out-arcs "label>target" in list order.
inline std::string LtsText(const LtsGraph* graph) {
  std::string text;
  for (const LtsNode* n = graph->RootNode; n != nullptr; n = n->Next) {
    text.append(IntToStr(n->Id)).append(":");
    for (const LtsArc* a = n->OutArcs; a != nullptr; a = a->NextOut) {
      text.append(" ").append(IntToStr(a->Label)).append(">").append(IntToStr(a->Target->Id));
    }
    text += "\n";
  }
  return text;
}

}  // namespace qur::test
