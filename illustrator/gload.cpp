// illustrator/gload.cpp
#include "illustrator/gload.h"

#include "foundation/console.h"
#include "foundation/ltsread.h"
#include "foundation/util.h"
#include "illustrator/gtypes.h"
#include "lts/bdefine.h"
#include "lts/bfilein.h"
#include "lts/bfilesup.h"

namespace qur {
namespace {

// Appends one end to node k's list; a full list is the arc-limit failure of that node.
std::uint8_t AddEnd(int k, int other, std::uint16_t label, bool incoming) {
  node_rec& n = node_tab[k];
  if (n.count == MaxArcEnds) {
    ConsoleLine("Node " + IntToStr(orig_id[k]) + " max nr. of arcs = " + IntToStr(MaxArcEnds));
    fatal_error("Too many arcs", "");
  }
  ++n.count;
  n.ends[n.count] = arc_end{static_cast<std::uint8_t>(other), 0, label, incoming};
  return n.count;
}

// The node-count answer: blanks, an optional sign and digits; the rest of the line, after a blank,
// is not read. False when the line holds no such number; a number too long for the range reads as
// out of range.
bool ParseCount(const std::string& line, int& value) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  std::size_t first = i;
  long long v = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    if (v <= 1000) v = v * 10 + (line[i] - '0');
    ++i;
  }
  if (i == first) return false;
  if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;  // "7x" is no number
  value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

void gload_Init() {}

void Add_Arc_no_loop(std::int16_t source, std::int16_t target, std::int16_t label) {
  // The node of a left-out loop must still exist: it may have no other arc.
  if (source == target) {
    Add_Node(source);
    return;
  }
  Add_Arc(source, target, label);
}

void ReadLtsFiltered(LtsGraph*& graph, const std::string& name, FileHeader*& header, bool exclude_loops) {
  HeaderCounts counts;
  InputFile file = OpenAndReadHeader(graph, name, header, "lts header", counts);
  IOError(!ReadLTSBody(file.get(), exclude_loops ? Add_Arc_no_loop : AddArcCallback, AddSymbolCallback),
          "lts body");
  file.reset();
  // An LTS without nodes has no root to move; it is drawn as nothing.
  if (graph->RootNode != nullptr) ChangeNodeListRoot(graph, counts.root);
  IOError(graph->NodeCount != counts.nodes, "invalid node count");
  if (!exclude_loops) IOError(graph->ArcCount != counts.arcs, "invalid arc count");
}

void load_lts(const std::string& name, bool exclude_loops) {
  FileHeader* header = nullptr;
  ReadLtsFiltered(lts_graph, name, header, exclude_loops);
  if (lts_graph->NodeCount > MaxIlluNodes) {
    ConsoleLine("Maximum number of nodes = " + IntToStr(MaxIlluNodes));
    fatal_error("Too big LTS", "");
  }
  node_cnt = static_cast<std::uint8_t>(lts_graph->NodeCount);
  LtsNode* node = lts_graph->RootNode;
  for (int i = 1; i <= node_cnt; ++i) {
    node_tab[i].count = 0;
    orig_id[i] = node->Id;
    node->Id = static_cast<std::int16_t>(i);
    node = node->Next;
  }
  if (node != nullptr) internal_error("LTS nodes not exhausted by a scan of length node_cnt");
  node = lts_graph->RootNode;
  for (int i = 1; i <= node_cnt; ++i, node = node->Next) {
    for (LtsArc* arc = node->OutArcs; arc != nullptr; arc = arc->NextOut) {
      const int t = arc->Target->Id;
      const auto label = static_cast<std::uint16_t>(arc->Label);
      const std::uint8_t a = AddEnd(i, t, label, false);
      const std::uint8_t b = AddEnd(t, i, label, true);
      node_tab[i].ends[a].partner = b;
      node_tab[t].ends[b].partner = a;
    }
  }
}

void make_ring() {
  int n = -1;
  while (n < 0 || n > MaxIlluNodes) {
    ConsoleWrite("Give node_cnt, not more than " + IntToStr(MaxIlluNodes) + ", 0 for quit! ");
    std::string line;
    // The end of the input can never bring an answer: it quits.
    if (!ReadInputLine(line)) {
      n = 0;
      break;
    }
    if (!ParseCount(line, n)) n = -1;
  }
  if (n == 0) return;
  node_cnt = static_cast<std::uint8_t>(n);
  for (int i = 1; i <= n; ++i) {
    const int j = (i % n) + 1;
    node_tab[i].count = 2;
    node_tab[i].ends[1] = arc_end{static_cast<std::uint8_t>(j), 2, 0, false};
    node_tab[j].count = 2;
    node_tab[j].ends[2] = arc_end{static_cast<std::uint8_t>(i), 1, 0, true};
    orig_id[i] = static_cast<std::int16_t>(i);
  }
}

}  // namespace qur
