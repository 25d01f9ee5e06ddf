// bench/reader_bench.cpp
// Reading an LTS file whose root has 32767 out-arcs, the most one state takes, with their labels
// ascending as writers put them, or descending; the cost of placing each arc in its sorted lists.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "lts/bdefine.h"
#include "lts/bfilein.h"
#include "lts/lts.h"

namespace qur {
namespace {

constexpr int ArcCount = 32767;
constexpr int Targets = 33;  // per label: 33 * 993 labels cover the arcs

// Arcs from node 1 to the nodes 2..34 for each label in turn.
std::string MakeFile(bool ascending) {
  const std::string path =
      (std::filesystem::temp_directory_path() / (ascending ? "qur_bench_up.lts" : "qur_bench_down.lts")).string();
  std::ofstream out(path, std::ios::binary);
  out << "LTS |B|\r\nNODE_COUNT |" << Targets + 1 << "|\r\nARC_COUNT |" << ArcCount << "|\r\nROOT |1|\r\nEND_HEADER\r\n";
  out << "SYMBOLS\r\n0 i\r\n";
  for (int l = 1; l <= MaxLabel; ++l) out << l << " a" << l << "\r\n";
  out << "END_SYMBOLS\r\nARCS\r\n";
  for (int i = 0; i < ArcCount; ++i) {
    const int k = ascending ? i : ArcCount - 1 - i;
    out << "1 " << 2 + k % Targets << " " << 1 + k / Targets << "\r\n";
  }
  out << "END_ARCS\r\nNODES\r\nEND_NODES\r\nENDLTS\r\n";
  return path;
}

void BM_ReadLtsWithOneFullState(benchmark::State& state) {
  const std::string path = MakeFile(state.range(0) == 1);
  SetProgramPath("bench");
  std::string sink;
  ConsoleCaptureTo(&sink);
  std::int32_t arcs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lts_Init();
    sink.clear();
    state.ResumeTiming();
    LtsGraph* graph = nullptr;
    FileHeader* header = nullptr;
    ReadLts(graph, path, header);
    arcs = graph->ArcCount;
  }
  ConsoleCaptureTo(nullptr);
  state.counters["arcs"] = arcs;
  std::remove(path.c_str());
}

// Argument: 1 labels ascending, 0 descending.
BENCHMARK(BM_ReadLtsWithOneFullState)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qur

BENCHMARK_MAIN();
