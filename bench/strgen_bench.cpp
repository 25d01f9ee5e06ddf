// bench/strgen_bench.cpp
// Depth-first generation of k interleaved chains of ten actions (11^k states, 1331 to 1.8 million):
// the time per state must stay flat as the state store grows.
#include <benchmark/benchmark.h>

#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "behaviour/sssg.h"
#include "foundation/console.h"

namespace qur {
namespace {

// Measures state-space generation alone: each iteration resets the behaviour modules and builds
// the chains with the timer paused, then times generate_state_space. Console text goes to a local
// string meanwhile, and the state count read afterwards feeds both counters.
constexpr int ChainLength = 10;

bexpr InterleavedChains(int k) {
  bexpr all = nullptr;
  for (int c = 0; c < k; ++c) {
    std::string name = "g";
    name += std::to_string(c);
    gate_id gate = gate_add(name);
    bexpr chain = bexpr_stop();
    // Grows from the back: each action is put before what stands so far, so ten actions and the
    // final stop give 11 positions per chain.
    for (int step = 0; step < ChainLength; ++step) chain = bexpr_action(gate, nullptr, nullptr, nullptr, chain);
    all = all == nullptr ? chain : bexpr_interleave(all, chain);
  }
  return all;
}

void BM_GenerateInterleavedChains(benchmark::State& bench) {
  std::string console;
  std::int64_t states = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    behaviour_Init();
    bexpr_store_init();
    console.clear();
    ConsoleCaptureTo(&console);
    set_root_process(InterleavedChains(static_cast<int>(bench.range(0))));
    bench.ResumeTiming();
    generate_state_space();
    bench.PauseTiming();
    states = ss_size().states;
    // The console module keeps the bare pointer, so it is detached before the string goes out of
    // scope.
    ConsoleCaptureTo(nullptr);
    bench.ResumeTiming();
  }
  bench.counters["states"] = static_cast<double>(states);
  bench.counters["states/s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GenerateInterleavedChains)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qur

BENCHMARK_MAIN();
