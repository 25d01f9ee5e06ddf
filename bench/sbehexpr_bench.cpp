// bench/sbehexpr_bench.cpp
// Constructor cost against the size of the behaviour store: the store is first filled with n
// interleaved prefixes (three nodes each), then 1000 more are built and timed, both new ones and
// ones already there. The cost per constructor should stay flat from 10^3 to 10^5 prefixes,
// although the bucket chains grow to about 100 nodes; what is left of the growth is cache misses
// of a larger store. The last two show the lookup alone, by the index and by walking the chain.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "behaviour/behaviour.h"
#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "lotos/sgatelis.h"

namespace qur {
namespace {

constexpr int Timed = 1000;

// Step k: (g_k; previous) ||| (h; stop), with gates and a sync set that vary with k so each step
// is new. Returns the last node.
bexpr Build(int from, int count, bexpr start, gate_set sync_set) {
  bexpr n = start;
  for (int k = from; k < from + count; ++k) {
    gate_id g = static_cast<gate_id>(5 + k % 900);
    bexpr left = bexpr_action(g, nullptr, nullptr, nullptr, n);
    bexpr right = bexpr_action(static_cast<gate_id>(5 + (k * 7) % 900), nullptr, nullptr, nullptr, bexpr_stop());
    n = bexpr_parallel(sync_set, left, right);
  }
  return n;
}

void Setup(int prefixes, gate_set& sync_set, bexpr& last) {
  behaviour_Init();
  bexpr_store_init();
  sync_set = gate_set_delta();
  last = Build(0, prefixes, bexpr_stop(), sync_set);
}

void BM_NewPrefixes(benchmark::State& state) {
  const int prefixes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    gate_set sync_set = nullptr;
    bexpr last = nullptr;
    Setup(prefixes, sync_set, last);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Build(prefixes, Timed, last, sync_set));
  }
  state.SetItemsProcessed(state.iterations() * Timed * 3);
  state.counters["nodes"] = static_cast<double>(bexpr_in_use());
}

void BM_ExistingPrefixes(benchmark::State& state) {
  const int prefixes = static_cast<int>(state.range(0));
  gate_set sync_set = nullptr;
  bexpr last = nullptr;
  Setup(prefixes, sync_set, last);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Build(0, Timed, bexpr_stop(), sync_set));  // all found, none made
  }
  state.SetItemsProcessed(state.iterations() * Timed * 3);
  state.counters["nodes"] = static_cast<double>(bexpr_in_use());
}

// The lookup itself, by the store's index and by walking the bucket chain, for 3000 stored nodes.
std::vector<bexpr> Sample(int prefixes) {
  gate_set sync_set = nullptr;
  bexpr last = nullptr;
  Setup(prefixes, sync_set, last);
  std::vector<bexpr> nodes;
  int k = 0;
  bexpr_for_each([&](bexpr n) {
    if (k++ % 7 == 0 && nodes.size() < 3 * Timed) nodes.push_back(n);
  });
  return nodes;
}

void BM_FindByIndex(benchmark::State& state) {
  const std::vector<bexpr> nodes = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (bexpr n : nodes) benchmark::DoNotOptimize(bucket_find(n->hash, *n));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes.size()));
}

void BM_FindByChainWalk(benchmark::State& state) {
  const std::vector<bexpr> nodes = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (bexpr n : nodes) {
      bexpr c = bucket_head(n->hash);
      while (c != nullptr && !bexpr_equal(*c, *n)) c = c->next;
      benchmark::DoNotOptimize(c);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes.size()));
}

BENCHMARK(BM_NewPrefixes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExistingPrefixes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByIndex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByChainWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qur

BENCHMARK_MAIN();
