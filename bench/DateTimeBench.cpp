#include <benchmark/benchmark.h>

#include "core/time/CDateTime.h"

namespace {

// Steps of whole and fractional days, forward and back, some across month and year ends.
void BM_AddDays(benchmark::State& state) {
  static constexpr double kSteps[] = {1.0, -1.0, 0.25, 40.5, -40.5, 400.75, -401.0};
  CDateTime value(0);
  value.Set(2000, 1, 1, 12, 0, 0, true, true);
  size_t next = 0;
  for (auto _ : state) {
    value.AddDays(kSteps[next]);
    next = next + 1 == std::size(kSteps) ? 0 : next + 1;
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_AddDays);

void BM_DaysSinceAcrossEras(benchmark::State& state) {
  CDateTime early(0);
  early.Set(5000, 3, 1, 6, 0, 0, false, true);
  CDateTime late(0);
  late.Set(2000, 1, 1, 12, 0, 0, true, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(early);
    benchmark::DoNotOptimize(late.DaysSince(early));
  }
}
BENCHMARK(BM_DaysSinceAcrossEras);

}  // namespace
