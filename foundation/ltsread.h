// foundation/ltsread.h
// Reads the header and the body of an LTS file on top of the tokenizer: header entries go to a sink
// of the caller in file order, symbol and arc lines go to procedures of the caller, node lines are
// skipped. Builds nothing itself; keeps only the two procedures for the duration of ReadLTSBody.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace qur {

using LtsArcProc = void (*)(std::int16_t source, std::int16_t target, std::int16_t label);
using LtsSymbolProc = void (*)(std::int16_t number, const std::string& text);
using LtsLabelMap = std::int16_t (*)(std::int16_t label);
// Takes one header entry; the header list supplies the usual one (HeaderListSink), which keeps the
// reader free of the graph folder above it.
using HeaderEntrySink = std::function<void(const std::string& key, const std::string& value)>;

void ltsread_Init();

// Header
// TRUE when the header ended with END_HEADER. Call right after opening the file and ResetLineCount.
bool ReadHeader(std::FILE* file, const HeaderEntrySink& sink);
void ReadHeaderLine(std::FILE* file, std::string& key, std::string& value, bool& ok, bool& stop);

// Body
// TRUE when SYMBOLS, ARCS and NODES were read up to their end lines.
bool ReadLTSBody(std::FILE* file, LtsArcProc arc_proc, LtsSymbolProc symbol_proc);
void ReadLtsSymbolLine(std::FILE* file, bool& more, bool& error);
void ReadLtsArcLine(std::FILE* file, bool& more, bool& error);
void ReadLtsNodeLine(std::FILE* file, bool& more, bool& error);
// The symbol and arc lines as the AG body reader also takes them: with the text lower-cased, and with
// the label through a label map (none: the label as read).
void ReadSymbolLine(std::FILE* file, LtsSymbolProc symbol_proc, bool lower_case, bool& more, bool& error);
void ReadArcLine(std::FILE* file, LtsArcProc arc_proc, LtsLabelMap label_map, bool& more, bool& error);

// Numbers
// A run of digits as a 16-bit value; false when it does not fit (the value is then left alone).
bool DigitsToInt16(std::string_view digits, std::int16_t& value);
// Writes the report of a number field too large for the data model, near the current line.
void ReportNumberTooLarge(std::string_view digits);

}  // namespace qur
