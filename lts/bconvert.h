// lts/bconvert.h
// The main block that the converter programs share: banner, command line, start time, reading,
// one fixed pipeline of reductions, writing and the elapsed-time line.
#pragma once
#include <cstdint>
#include <string>

namespace qur {

struct LtsGraph;

enum class InputKind { Lts, Ag };

struct Conversion {
  const char* title;       // for the banner
  const char* in_ext;      // default extensions of the command line
  const char* out_ext;
  InputKind input;         // ReadLts or ReadAg
  LtsGraph* (*pipeline)(LtsGraph* graph);  // the graph to write
  bool ag_output;
};

// Runs the whole conversion on modules already started; returns the exit code.
int RunConversion(const Conversion& conversion);

// "   Total time used for processing = " and the seconds since the start time; a run that passes
// midnight still shows its true time.
std::string ElapsedTimeLine(std::int32_t start_ms, std::int32_t now_ms);

}  // namespace qur
