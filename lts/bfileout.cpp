// lts/bfileout.cpp
#include "lts/bfileout.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/qurenv.h"
#include "foundation/textout.h"
#include "foundation/util.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/header.h"

namespace qur {
namespace {

// The arcs reachable from the root, in the order of the depth-first walk, and the reached nodes.
struct Walk {
  std::vector<LtsArc*> arcs;
  std::int32_t node_count = 0;
  bool invisible = false;
};

// A node counts as reached when it is the root or the walk gave it a parent.
bool Reached(const LtsGraph* graph, const LtsNode* node) {
  return node == graph->RootNode || node->Parent != nullptr;
}

Walk WalkArcs(LtsGraph* graph) {
  Walk walk;
  LtsNode* root = ResetTraversal(graph);
  if (root == nullptr) return walk;
  walk.node_count = 1;
  LtsNode* current = root;
  while (current != nullptr) {
    LtsArc* arc = current->ArcIterator;
    if (arc == nullptr) {
      current = current->Parent;
      continue;
    }
    walk.arcs.push_back(arc);
    walk.invisible = walk.invisible || arc->Label == 0;
    current->ArcIterator = arc->NextOut;
    LtsNode* target = arc->Target;
    if (target != root && target->Parent == nullptr) {
      target->Parent = current;
      current = target;
      ++walk.node_count;
    }
  }
  return walk;
}

// Every entry of the key gets the value, so a key written twice keeps no stale value; false when
// there is none.
bool SetEvery(FileHeader* header, const char* key, const std::string& value) {
  if (!FindHeaderKey(header, key)) return false;
  do {
    SetHeaderValue(header, value);
  } while (FindNextSameKey(header));
  return true;
}

void UpdateHeader(LtsGraph* graph, const std::string& in_name, const std::string& out_name,
                  FileHeader* header, bool ag_output, const Walk& walk) {
  SetEvery(header, "FILE", out_name);
  if (FindHeaderKey(header, "HISTORY")) {
    while (FindNextSameKey(header)) {
    }
  }
  InsertHeaderEntry(header, "HISTORY", BaseName(ProgramPath()) + " " + in_name + " " + out_name);
  SetEvery(header, "NODE_COUNT", IntToStr(walk.node_count));
  SetEvery(header, "ARC_COUNT", IntToStr(static_cast<std::int64_t>(walk.arcs.size())));
  IOError(!SetEvery(header, "ROOT", IntToStr(graph->RootNode->Id)), "ROOT not found");
  if (ag_output) {
    if (!SetEvery(header, "ROOT_STABLE", graph->RootStable ? "TRUE" : "FALSE")) {
      // The failed search left the cursor at the end.
      InsertHeaderEntry(header, "ROOT_STABLE", graph->RootStable ? "TRUE" : "FALSE");
    }
  } else if (FindHeaderKey(header, "ROOT_STABLE")) {
    do {
      DeleteHeaderEntry(header);
    } while (FindHeaderKey(header, "ROOT_STABLE"));
    if (FindHeaderKey(header, "AG")) RenameHeaderEntry(header, "LTS", "B");
  }
}

void WriteSymbols(TextOut& file, LtsGraph* graph, bool invisible) {
  file.Line("SYMBOLS");
  if (invisible) file.Line("0 i");
  for (int label = 1; label <= graph->SymbolCount; ++label) {
    const std::string& text = (*graph->SymbolTable)[label];
    if (!text.empty()) file.Line(IntToStr(label) + " " + text);
  }
  file.Line("END_SYMBOLS");
}

void WriteNodes(TextOut& file, LtsGraph* graph) {
  for (LtsNode* node = graph->RootNode; node != nullptr; node = node->Next) {
    if (!Reached(graph, node)) continue;
    const std::string id = IntToStr(node->Id);
    if (node->Divergent) file.Line(id + " D");
    if (node->AccSets == nullptr) {
      file.Line(id + " A N");
      continue;
    }
    for (AccNode* acc = node->AccSets; acc != nullptr; acc = acc->Next) {
      std::string line = id + " A ";
      for (IpsRecord* r = acc->Set; r != nullptr; r = r->Next) {
        for (int e = r->Lo; e <= r->Hi; ++e) line.append(" ").append(IntToStr(e));
      }
      file.Line(line);
    }
  }
}

// The walk's parent links tell WriteNodes which nodes were reached.
void WriteBody(TextOut& file, LtsGraph* graph, FileHeader* header, bool ag_output, const Walk& walk) {
  WriteHeader(file, header);
  WriteSymbols(file, graph, walk.invisible);
  file.Line("ARCS");
  for (LtsArc* arc : walk.arcs) file.Line(ArcLine(arc->Source->Id, arc->Target->Id, arc->Label));
  file.Line("END_ARCS");
  file.Line("NODES");
  if (ag_output) WriteNodes(file, graph);
  file.Line("END_NODES");
  file.Line("ENDLTS");
}

}  // namespace

void bfileout_Init() {}

std::string ArcLine(int source, int target, int label) {
  char line[3 * 16];  // an int takes at most 11 characters, its padding at most 3
  char* end = line;
  for (int n : {source, target, label}) {
    end = std::to_chars(end, line + sizeof line, n).ptr;
    end = std::fill_n(end, n <= 9 ? 3 : n <= 99 ? 2 : 1, ' ');
  }
  return std::string(line, end);
}

void WriteLTSBody(TextOut& file, LtsGraph* graph, FileHeader* header, bool ag_output) {
  WriteBody(file, graph, header, ag_output, WalkArcs(graph));
}

void WriteLTSFile(LtsGraph* graph, const std::string& in_name, const std::string& out_name,
                  FileHeader* header, bool ag_output) {
  // "--" would start a comment inside the FILE or HISTORY value: no tool could read the file back.
  for (const std::string* name : {&in_name, &out_name}) {
    IOError(name->find("--") != std::string::npos, "a file name holding \"--\" cannot be recorded in the header: " + *name);
  }
  ConsoleLine("Writing file " + out_name);
  if (graph->RootNode == nullptr) ModuleHalt("bfileout", "RootNode equal to nil pointer");
  const Walk walk = WalkArcs(graph);
  UpdateHeader(graph, in_name, out_name, header, ag_output, walk);
  std::string file_name = out_name;
  if (file_name.find('.') == std::string::npos) file_name += ".LTS";
  TextOut file;
  IOError(!file.Open(file_name), "error in creating file " + file_name);
  WriteBody(file, graph, header, ag_output, walk);
  IOError(!file.Close(), "error in writing file " + file_name);
  ConsoleLine("Memory available: " + IntToStr(FreeHeapBytes()));
}

}  // namespace qur
