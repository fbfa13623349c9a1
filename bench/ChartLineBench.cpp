// Speed of the chart line: writing a full version 2 line and reading it back; the target is
// at most 5 microseconds for the pair.
#include <benchmark/benchmark.h>

#include <string>

#include "astro/chart/CChart.h"
#include "astro/tests/ChartLineFixture.h"

namespace {

void BM_EncodeDecodeLine(benchmark::State& state) {
  const CChart chart = chartline::FixtureChart();
  CChart read;
  for (auto _ : state) {
    const std::u16string line = chart.EncodeText(false);
    read.DecodeText(line, false);
    benchmark::DoNotOptimize(read.JulianDayUT);
  }
}
BENCHMARK(BM_EncodeDecodeLine)->Unit(benchmark::kMicrosecond);

void BM_EncodeLine(benchmark::State& state) {
  const CChart chart = chartline::FixtureChart();
  for (auto _ : state) {
    std::u16string line = chart.EncodeText(false);
    benchmark::DoNotOptimize(line.data());
  }
}
BENCHMARK(BM_EncodeLine)->Unit(benchmark::kMicrosecond);

void BM_DecodeLine(benchmark::State& state) {
  const std::u16string line = chartline::FixtureChart().EncodeText(false);
  CChart read;
  for (auto _ : state) {
    read.DecodeText(line, false);
    benchmark::DoNotOptimize(read.JulianDayUT);
  }
}
BENCHMARK(BM_DecodeLine)->Unit(benchmark::kMicrosecond);

}  // namespace
