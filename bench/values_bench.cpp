// bench/values_bench.cpp
// Interning constants, as the generator does for every changed variable of a transition, and
// evaluating an expression over a data table, as it does for every guard and offer.
#include <benchmark/benchmark.h>

#include "lotos/lotos.h"
#include "lotos/sdatat.h"
#include "lotos/svalcomp.h"
#include "lotos/svalcons.h"
#include "lotos/svalexpr.h"

namespace qur {
namespace {

void InitValues() { lotos_Init(); }

// Every value of the range once (new frames), then again (found in their chains).
void BM_InternConstants(benchmark::State& state) {
  const int values = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    InitValues();
    state.ResumeTiming();
    for (int round = 0; round < 2; ++round) {
      for (int v = 0; v < values; ++v) benchmark::DoNotOptimize(vexpr_constant(NoSort, MinValue + v));
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * values);
}
BENCHMARK(BM_InternConstants)->Arg(1000)->Arg(16000)->Arg(64001);

// (x0 + x1 + ... + x(n-1)) mod 7 over a table of n slots.
void BM_EvalSum(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  InitValues();
  data_table table = data_table_new(slots, nullptr, 0, 0);
  vexpr sum = vexpr_variable(0);
  vexpr_set_sort(sum, IntSort, CardNone);
  for (int k = 1; k < slots; ++k) {
    data_put(table, k, NoLiteral, k % 5);
    vexpr x = vexpr_variable(k);
    vexpr_set_sort(x, IntSort, CardNone);
    vexpr plus = vexpr_operator(vop_plus);
    vexpr_set_operand(plus, 1, sum);
    vexpr_set_operand(plus, 3, x);
    vexpr_set_sort(plus, IntSort, CardNone);
    sum = plus;
  }
  vexpr mod = vexpr_operator(vop_mod);
  vexpr_set_operand(mod, 1, sum);
  vexpr_set_operand(mod, 3, vexpr_constant(IntSort, 7));
  vexpr_set_sort(mod, IntSort, CardNone);
  for (auto _ : state) benchmark::DoNotOptimize(vexpr_eval(mod, table));
  state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_EvalSum)->Arg(8)->Arg(64);

}  // namespace
}  // namespace qur

BENCHMARK_MAIN();
