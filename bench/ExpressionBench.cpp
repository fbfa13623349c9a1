// Speed of the expression compiler.
#include <benchmark/benchmark.h>

#include "templates/expressions/CExpression.h"

namespace {

void BM_Compile(benchmark::State& state) {
  constexpr std::u16string_view kText = u"IIF(LEN(FD.NAM) > 3, LEFT(FD.NAM, 3) + 'x', FD.NAM)";
  for (auto _ : state) {
    for (int i = 0; i < 100'000; ++i) {
      CExpression expression;
      benchmark::DoNotOptimize(CExpression::Compile(kText, expression));
    }
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

}  // namespace
