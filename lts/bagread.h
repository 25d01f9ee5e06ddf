// lts/bagread.h
// Reads the body of an AG file (SYMBOLS, ARCS, NODES) line by line through the tokenizer: symbols and
// arcs go to procedures of the caller, labels pass through a label map, node lines go to the node
// operations of the reader support on the current graph. Keeps the three procedures of the last call.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/ltsread.h"
#include "lts/ips_unit.h"

namespace qur {

struct AccNode;

using AgLabelMap = LtsLabelMap;

void bagread_Init();

// Sections
// TRUE when no bad data line was met. The SYMBOLS section is read only when asked.
bool ReadAgBody(std::FILE* file, bool read_symbols, AgLabelMap label_map, LtsArcProc arc_proc,
                LtsSymbolProc symbol_proc);
// Reads the SYMBOLS keyword line and the symbol lines; returns the error flag.
bool ReadAgSymbolSection(std::FILE* file);

// Lines
void ReadAgSymbolLine(std::FILE* file, bool& more, bool& error);
void ReadAgArcLine(std::FILE* file, bool& more, bool& error);
void ReadAgNodeLine(std::FILE* file, bool& more, bool& error);
// The items of an A line; nullptr when an "N" cancels the set. Sets the flag on a number too large.
AccNode* ReadAccSet(std::FILE* file, bool& error);
// The items of an S line; nil for none.
IpsSet ReadStateSet(std::FILE* file, bool& error);

}  // namespace qur
