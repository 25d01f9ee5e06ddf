// lts/bconvert.cpp
#include "lts/bconvert.h"

#include "foundation/console.h"
#include "foundation/qurenv.h"
#include "foundation/util.h"
#include "lts/bfilein.h"
#include "lts/bfileout.h"
#include "lts/param.h"

namespace qur {
namespace {
// Drives one converter program: RunConversion reads a graph, passes it to the pipeline of the
// given Conversion and writes the graph that comes back. The header read with the input travels
// past the pipeline to the writer.
constexpr std::int32_t MsPerDay = 24 * 60 * 60 * 1000;
}  // namespace

std::string ElapsedTimeLine(std::int32_t start_ms, std::int32_t now_ms) {
  std::int32_t elapsed = now_ms - start_ms;
  // The clock restarts at midnight: start 86399000 and now 1000 give -86398000, and adding a day
  // gives 2000 ms.
  if (elapsed < 0) elapsed += MsPerDay;
  return "   Total time used for processing = " + RealToStr(elapsed / 1000.0, 5, 1) + " seconds";
}

int RunConversion(const Conversion& c) {
  Banner(c.title);
  ParamFiles(c.in_ext, c.out_ext);
  const std::int32_t start = TimeMs();
  LtsGraph* graph = nullptr;
  FileHeader* header = nullptr;
  if (c.input == InputKind::Lts) {
    ReadLts(graph, ParamInfile(), header);
  } else {
    ReadAg(graph, ParamInfile(), header);
  }
  LtsGraph* result = c.pipeline(graph);
  WriteLTSFile(result, ParamInfile(), ParamOutfile(), header, c.ag_output);
  ConsoleLine(ElapsedTimeLine(start, TimeMs()));
  return 0;
}

}  // namespace qur
