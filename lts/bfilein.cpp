// lts/bfilein.cpp
#include "lts/bfilein.h"

#include <array>
#include <cstdio>
#include <utility>

#include "foundation/console.h"
#include "foundation/fileread.h"
#include "foundation/ltsread.h"
#include "foundation/qurenv.h"
#include "foundation/util.h"
#include "lts/bagread.h"
#include "lts/bdefine.h"
#include "lts/bfilesup.h"
#include "lts/header.h"

namespace qur {
namespace {

// Reads LTS and AG files into graphs, ending the program at the first fault. Each reader opens the
// file and its header through OpenAndReadHeader, which makes the new graph the current one, then
// lets the body parser feed arcs and symbols to callbacks that carry no graph argument. Afterwards
// the root is moved to the front and the counts are held against the header. For a second AG, the
// label map kept here is filled by MergeSymbols and then applied to the body by MapLabel.
struct State {
  std::array<std::int16_t, MaxLabel + 1> label_map{};
};
State g;

std::int32_t HeaderNumber(FileHeader* header, const char* key, const char* missing) {
  // The search also sets the position from which HeaderValue reads, so the two calls belong
  // together.
  IOError(!FindHeaderKey(header, key), missing);
  return StrToLong(HeaderValue(header));
}

void CheckCounts(LtsGraph* graph, const HeaderCounts& counts) {
  IOError(graph->NodeCount != counts.nodes, "invalid node count");
  IOError(graph->ArcCount != counts.arcs, "invalid arc count");
}

// How the AG readers end: the root first, its stability, the counts the header announced.
void FinishAg(InputFile file, LtsGraph* graph, FileHeader* header, const HeaderCounts& counts) {
  // The body has been read, so the file is closed before the checks that may end the program.
  file.reset();
  ChangeNodeListRoot(graph, counts.root);
  IOError(!FindHeaderKey(header, "ROOT_STABLE"), "ROOT_STABLE not found");
  // Any value other than exactly TRUE makes the root unstable.
  graph->RootStable = HeaderValue(header) == "TRUE";
  CheckCounts(graph, counts);
}

// An arc whose label has no text would vanish from the AG while its acceptance sets still name the
// label, and a gap in the labels would take every label behind it along. The invisible label needs none.
void AddLtsArc(std::int16_t source, std::int16_t target, std::int16_t label) {
  // The range test comes first so that the symbol table is never indexed outside 0..1000. The
  // symbols must already be in the table when the arcs arrive.
  const bool unnamed = label > 0 && label <= MaxLabel && (*CurrentGraph()->SymbolTable)[label].empty();
  IOError(unnamed, [&] {
    return "label " + IntToStr(label) + " of the arc near line " + IntToStr(LineCount()) + " has no symbol";
  });
  AddArcCallback(source, target, label);
}

}  // namespace

// The map holds zeroes until MergeSymbols fills it, so MapLabel gives useful results only after a
// merge.
void bfilein_Init() { g = State{}; }

InputFile OpenAndReadHeader(LtsGraph*& graph, const std::string& name, FileHeader*& header,
                            const char* header_error, HeaderCounts& counts) {
  ConsoleLine("Memory available: " + IntToStr(FreeHeapBytes()));
  ConsoleLine("Reading file " + name);
  graph = CreateLTS();
  // Must precede any adding of nodes, arcs or symbols, as those calls name no graph.
  SetCurrentGraph(graph);
  ResetLineCount();
  ConsoleFlush();  // an open that blocks (a pipe without writer) shows the lines so far
  InputFile file = OpenInputFile(name);
  IOError(file == nullptr, "could not open file " + name);
  header = NewHeader();
  IOError(!ReadHeader(file.get(), HeaderListSink(header)), header_error);
  GetHeaderCounts(header, counts.nodes, counts.arcs, counts.root);
  AddSingleRootNode(header, graph, counts.nodes, counts.arcs, counts.root);
  return file;
}

void GetHeaderCounts(FileHeader* header, std::int32_t& node_count, std::int32_t& arc_count,
                     std::int16_t& root_id) {
  node_count = HeaderNumber(header, "NODE_COUNT", "NODE_COUNT not found from file header");
  arc_count = HeaderNumber(header, "ARC_COUNT", "ARC not found from file header");
  std::int32_t root = HeaderNumber(header, "ROOT", "ROOT not found");
  // Tested before the narrowing to 16 bits, where 65537 would turn into the valid id 1.
  IOError(root > MaxNodeCount, "ROOT " + IntToStr(root) + " out of range 0.." + IntToStr(MaxNodeCount));
  root_id = static_cast<std::int16_t>(root);
}

void AddSingleRootNode(FileHeader*, LtsGraph*, std::int32_t node_count, std::int32_t arc_count,
                       std::int16_t root_id) {
  // With no arcs in the file, no arc callback could bring the only node into the graph, and the
  // node count check would fail.
  if (node_count == 1 && arc_count == 0) Add_Node(root_id);
}

void AddArcCallback(std::int16_t source, std::int16_t target, std::int16_t label) {
  Add_Arc(source, target, label);
}

void AddSymbolCallback(std::int16_t number, const std::string& text) { Add_Symbol(number, text); }

std::int16_t IdentityLabel(std::int16_t label) { return label; }

std::int16_t MapLabel(std::int16_t label) {
  if (label < 0 || label > MaxLabel) return -1;
  return g.label_map[label];
}

void ReadLts(LtsGraph*& graph, const std::string& name, FileHeader*& header) {
  HeaderCounts counts;
  InputFile file = OpenAndReadHeader(graph, name, header, "lts header", counts);
  IOError(!ReadLTSBody(file.get(), AddLtsArc, AddSymbolCallback), "lts body");
  file.reset();
  ChangeNodeListRoot(graph, counts.root);
  CheckCounts(graph, counts);
}

void ReadAg(LtsGraph*& graph, const std::string& name, FileHeader*& header) {
  HeaderCounts counts;
  InputFile file = OpenAndReadHeader(graph, name, header, "ag header", counts);
  IOError(!ReadAgBody(file.get(), true, IdentityLabel, Add_Arc, Add_Symbol), "ag body");
  FinishAg(std::move(file), graph, header, counts);
}

void ReadAg2(LtsGraph*& second, const std::string& name, FileHeader*& header, LtsGraph* first) {
  HeaderCounts counts;
  InputFile file = OpenAndReadHeader(second, name, header, "ag header", counts);
  // A true result counts as failure here, the reverse of ReadHeader and ReadAgBody.
  IOError(ReadAgSymbolSection(file.get()), "error in reading symbol section of file " + name);
  // Symbols are checked and merged before the body is read, because its labels go through
  // MapLabel. The check needs the file's own symbol table, which the merge replaces.
  CheckDistinctSymbols(second, name);
  MergeSymbols(second, first);
  IOError(!ReadAgBody(file.get(), false, MapLabel, Add_Arc, Add_Symbol), "ag body");
  FinishAg(std::move(file), second, header, counts);
}

std::int16_t FindSymbol(LtsGraph* graph, const std::string& text) {
  // A longer text is cut to 40 characters and matches an entry that holds just those.
  const std::string key = text.substr(0, MaxSymbolLength);
  // The lowest matching label wins. An empty text would match the first unused slot, so the
  // callers here skip empty texts.
  for (std::int16_t label = 0; label <= graph->SymbolCount; ++label) {
    if ((*graph->SymbolTable)[label] == key) return label;
  }
  return NoSymbol;
}

void CheckDistinctSymbols(LtsGraph* graph, const std::string& name) {
  for (std::int16_t label = 1; label <= graph->SymbolCount; ++label) {
    const std::string& text = (*graph->SymbolTable)[label];
    if (text.empty()) continue;
    // If labels 3 and 7 share a text, the search made for 7 returns 3 and the difference exposes
    // the pair.
    const std::int16_t first = FindSymbol(graph, text);
    IOError(first != label, [&] {
      return "symbol " + text + " stands for the labels " + IntToStr(first) + " and " + IntToStr(label) +
             " in file " + name;
    });
  }
}

void MergeSymbols(LtsGraph* second, LtsGraph* first) {
  g.label_map.fill(-1);
  CheckMemory();
  // Built in a copy because the loop still reads the second graph's own table. With 1=a, 2=b in
  // the first and 1=b, 2=c in the second, the map becomes 1 to 2 and 2 to 3, and the merged table
  // gains 3=c.
  SymbolTable merged = *first->SymbolTable;
  int top = first->SymbolCount;
  for (int label = 0; label <= second->SymbolCount; ++label) {
    const std::string& text = (*second->SymbolTable)[label];
    if (text.empty()) continue;
    // Searching the first graph alone is enough: CheckDistinctSymbols has already ruled out a text
    // that occurs twice in the second.
    std::int16_t found = FindSymbol(first, text);
    if (found != NoSymbol) {
      g.label_map[label] = found;
      continue;
    }
    ++top;
    // Checked before top is used as an index, since the table ends at label 1000.
    IOError(top > MaxLabel, "more than " + IntToStr(MaxLabel) + " labels in the merged symbol table");
    g.label_map[label] = static_cast<std::int16_t>(top);
    merged[top] = text;
    ConsoleLine("Warning: symbol " + text + " in second ag not found in the first ag");
  }
  *second->SymbolTable = merged;
}

}  // namespace qur
