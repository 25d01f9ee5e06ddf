// lts/bfilein.h
// The readers that turn an LTS or AG file into a new graph and a new header for the caller, who owns
// both: ReadLts for LTS files, ReadAg for AG files, and ReadAg2 for a second AG whose symbols are
// merged with a first graph's so that equal symbols get equal labels. Owns the second AG's label map.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/qurenv.h"

namespace qur {

struct LtsGraph;
struct FileHeader;

inline constexpr std::int16_t NoSymbol = -10;  // FindSymbol: no label has the text

void bfilein_Init();

// Readers: every failure ends the program.
void ReadLts(LtsGraph*& graph, const std::string& name, FileHeader*& header);
void ReadAg(LtsGraph*& graph, const std::string& name, FileHeader*& header);
void ReadAg2(LtsGraph*& second, const std::string& name, FileHeader*& header, LtsGraph* first);

// Header steps shared by the readers
struct HeaderCounts {
  std::int32_t nodes = 0;
  std::int32_t arcs = 0;
  std::int16_t root = 0;
};
// How every reader starts: announces the file, creates graph and header (the graph made current),
// reads the header and its counts, and adds the root of a one-node LTS without arcs.
InputFile OpenAndReadHeader(LtsGraph*& graph, const std::string& name, FileHeader*& header,
                            const char* header_error, HeaderCounts& counts);
void GetHeaderCounts(FileHeader* header, std::int32_t& node_count, std::int32_t& arc_count,
                     std::int16_t& root_id);
void AddSingleRootNode(FileHeader* header, LtsGraph* graph, std::int32_t node_count,
                       std::int32_t arc_count, std::int16_t root_id);

// Callbacks and label maps
void AddArcCallback(std::int16_t source, std::int16_t target, std::int16_t label);
void AddSymbolCallback(std::int16_t number, const std::string& text);
std::int16_t IdentityLabel(std::int16_t label);
std::int16_t MapLabel(std::int16_t label);  // -1 for a label without a symbol

// Symbol merging
std::int16_t FindSymbol(LtsGraph* graph, const std::string& text);
// Symbols are matched by their text, so a text that two labels of one file carry would match
// either: such a file ends the program with a message naming the text.
void CheckDistinctSymbols(LtsGraph* graph, const std::string& name);
void MergeSymbols(LtsGraph* second, LtsGraph* first);

}  // namespace qur
