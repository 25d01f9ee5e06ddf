// bench/reductions_bench.cpp
// LtsToAg, AgToMinimizedAg and AgToLts on generated LTSs of 500 to 3500 states over up to 1000
// labels, with invisible steps, invisible cycles and nondeterminism.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "foundation/console.h"
#include "foundation/memstat.h"
#include "foundation/util.h"
#include "lts/bag2lts.h"
#include "lts/bdefine.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "lts/lts.h"

namespace qur {
namespace {

// Two LTS states per state of a deterministic pattern: A = 2d and B = 2d + 1. A offers all the
// pattern's labels of d, B half of them; some A reach B invisibly, some B return (an invisible
// cycle), some A offer a label twice (nondeterminism). States d and d + half behave alike, so
// the AG has pairs of equivalent nodes for the minimiser to merge.
LtsGraph* MakePairedLts(int states) {
  const int pattern = states / 2;
  const int half = pattern / 2;
  LtsGraph* lts = CreateLTS();
  std::uint32_t random = 12345;
  auto next = [&](std::uint32_t n) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % n;
  };
  auto node = [&](int id) {
    LtsNode* n = (*lts->NodeTable)[id];
    return n != nullptr ? n : InsertNode(lts, static_cast<std::int16_t>(id));
  };
  for (int d = 0; d < pattern; ++d) {
    const int h = d % half;
    LtsNode* a = node(2 * d);
    LtsNode* b = node(2 * d + 1);
    const int offers = 2 + h % 8;
    for (int k = 0; k < offers; ++k) {
      auto label = static_cast<std::int16_t>(1 + (h * 37 + k * 101) % MaxLabel);
      // The first offer leads on round the pattern, so that every state is reachable.
      int target = (k == 0 ? h + 1 : h * 7 + k * 13) % half + static_cast<int>(next(2)) * half;
      InsertArc(lts, a, node(2 * target), label);
      if (k % 2 == 0) InsertArc(lts, b, node(2 * target), label);
      if (h % 5 == 0 && k == 0) InsertArc(lts, a, node(2 * target + 1), label);
    }
    if (h % 3 == 0) InsertArc(lts, a, b, 0);
    if (h % 17 == 0) InsertArc(lts, b, a, 0);
  }
  return lts;
}

// Nearly one AG node per LTS state: every 10th state only steps invisibly to the next one
// (every 50th and its successor form an invisible cycle), the others offer 3 to 14 labels out of
// three label patterns to random states, so that the initial blocks are large and the refinement
// has to split them. Every 7th state offers its first label twice, the second time to the
// target's invisible predecessor where it has one, whose closure is the target again.
LtsGraph* MakeSpreadLts(int states) {
  LtsGraph* lts = CreateLTS();
  std::uint32_t random = 54321;
  auto next = [&](std::uint32_t n) {
    random = random * 1103515245u + 12345u;
    return static_cast<int>((random >> 8) % n);
  };
  auto node = [&](int id) {
    LtsNode* n = (*lts->NodeTable)[id];
    return n != nullptr ? n : InsertNode(lts, static_cast<std::int16_t>(id));
  };
  for (int i = 0; i < states; ++i) {
    LtsNode* n = node(i);
    if (i % 10 == 0) {
      InsertArc(lts, n, node((i + 1) % states), 0);
      continue;
    }
    if (i % 50 == 1) InsertArc(lts, n, node(i - 1), 0);
    const int offers = 3 + i % 12;
    for (int k = 0; k < offers; ++k) {
      auto label = static_cast<std::int16_t>(1 + (k * 97 + i % 3 * 31) % MaxLabel);
      int target = next(static_cast<std::uint32_t>(states));
      if (target % 10 == 0) ++target;
      if (target >= states) target = 1;
      InsertArc(lts, n, node(target), label);
      if (k == 0 && i % 7 == 0) InsertArc(lts, n, node(target % 10 == 1 ? target - 1 : target), label);
    }
  }
  return lts;
}

LtsGraph* MakeLts(int states, int family) {
  LtsGraph* lts = family == 0 ? MakePairedLts(states) : MakeSpreadLts(states);
  for (int l = 1; l <= MaxLabel; ++l) (*lts->SymbolTable)[l] = std::string("a").append(IntToStr(l));
  lts->SymbolCount = MaxLabel;
  return lts;
}

void InitAll() {
  lts_Init();
}

enum class Stop { kAg, kMinimal, kLts };

struct Run {
  LtsGraph* lts = nullptr;
  LtsGraph* ag = nullptr;
};

Run Prepare(const benchmark::State& state, Stop stop) {
  InitAll();
  Run run;
  run.lts = MakeLts(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (stop == Stop::kAg) return run;
  LtsToAg(run.lts, run.ag);
  if (stop == Stop::kMinimal) return run;
  AgToMinimizedAg(run.ag);
  return run;
}

// Times the step on inputs made afresh, outside the timing, for every iteration.
template <class Step>
void Measure(benchmark::State& state, Stop stop, Step step) {
  std::string sink;
  ConsoleCaptureTo(&sink);
  Run run;
  std::int32_t input_nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run = Prepare(state, stop);
    input_nodes = run.ag == nullptr ? run.lts->NodeCount : run.ag->NodeCount;
    sink.clear();
    state.ResumeTiming();
    step(run);
  }
  ConsoleCaptureTo(nullptr);
  state.counters["lts_arcs"] = run.lts->ArcCount;
  state.counters["in_nodes"] = input_nodes;
  state.counters["nodes"] = run.ag->NodeCount;
  state.counters["arcs"] = run.ag->ArcCount;
}

void BM_LtsToAg(benchmark::State& state) {
  Measure(state, Stop::kAg, [](Run& run) { LtsToAg(run.lts, run.ag); });
}

void BM_AgToMinimizedAg(benchmark::State& state) {
  Measure(state, Stop::kMinimal, [](Run& run) { AgToMinimizedAg(run.ag); });
}

void BM_AgToLts(benchmark::State& state) {
  Measure(state, Stop::kLts, [](Run& run) { AgToLts(run.ag); });
}

// Arguments: LTS states, generator (0 paired, 1 spread).
void Sizes(benchmark::internal::Benchmark* b) {
  for (int family : {0, 1}) {
    for (int states : {500, 1000, 2000, 3500}) b->Args({states, family});
  }
  // A fixed count: each iteration rebuilds its input outside the timing, which costs more than
  // the step measured.
  b->Unit(benchmark::kMillisecond)->Iterations(20);
}

BENCHMARK(BM_LtsToAg)->Apply(Sizes);
BENCHMARK(BM_AgToMinimizedAg)->Apply(Sizes);
BENCHMARK(BM_AgToLts)->Apply(Sizes);

}  // namespace
}  // namespace qur

BENCHMARK_MAIN();
