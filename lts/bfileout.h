// lts/bfileout.h
// The LTS/AG file writer of the LTS tools: brings the input's header up to date (FILE, HISTORY,
// counts, ROOT, ROOT_STABLE, AG entry) and writes header, symbols, arcs, node lines and "ENDLTS".
// The file describes the part of the graph reachable from the root.
#pragma once
#include <string>

namespace qur {

struct LtsGraph;
struct FileHeader;
class TextOut;

void bfileout_Init();

// Writes the file; every failure ends the program. The output kind (IsAgOutput) is fixed per program:
// an AG gets node lines and ROOT_STABLE.
void WriteLTSFile(LtsGraph* graph, const std::string& in_name, const std::string& out_name,
                  FileHeader* header, bool ag_output);
// Header and body on an open file; the header's counts must already be up to date.
void WriteLTSBody(TextOut& file, LtsGraph* graph, FileHeader* header, bool ag_output);
// One arc line: each number followed by three blanks up to 9, two up to 99, one beyond.
std::string ArcLine(int source, int target, int label);

}  // namespace qur
