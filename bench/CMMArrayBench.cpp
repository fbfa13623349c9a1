// Sorted inserts of ascending 4-byte keys: 10^6 of them (target: under 50 ms), which cost two
// compares each.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/memory/CMMArray.h"

namespace {

void BM_ArrayAppendSorted(benchmark::State& state) {
  constexpr uint32_t kCount = 1'000'000;
  for (auto _ : state) {
    CMMArray<uint32_t> array(true);
    for (uint32_t key = 0; key < kCount; ++key) array.InsertSorted(key);
    benchmark::DoNotOptimize(array.At(kCount - 1));
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ArrayAppendSorted)->Unit(benchmark::kMillisecond);

}  // namespace
