// Speed of a whole formula build (rulers, cycles, tree, layout) from a chart's signs; the
// target is at most 50 microseconds a build.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/formula/CChartDoc.h"

namespace {

using Signs = std::array<uint8_t, kFormulaBodyCount>;

void Build(CChartDoc& doc, int type, const Signs& signs) {
  doc.ResetFormula(true);
  doc.Chart.Type = type;
  for (int i = 0; i < kFormulaBodyCount; ++i) doc.Chart.Planets[i].Sign = signs[i];
  doc.BuildFormula();
}

// Two cycles with chains that meet: every body of the chart in the formula.
void BM_BuildFormulaFixed(benchmark::State& state) {
  const Signs signs = {kCancer, kGemini,  kLeo,    kAries,    kLeo,      kCancer,  kSagittarius,
                       kVirgo,  kScorpio, kPisces, kAquarius, kAquarius, kScorpio, kScorpio};
  CChartDoc doc;
  for (auto _ : state) {
    Build(doc, kFormulaOwnership, signs);
    benchmark::DoNotOptimize(doc.Grid.data());
  }
}
BENCHMARK(BM_BuildFormulaFixed)->Unit(benchmark::kMicrosecond);

// Random signs under the formula type given as the argument.
void BM_BuildFormulaRandom(benchmark::State& state) {
  const int type = int(state.range(0));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> anySign(0, kSignCount - 1);
  std::vector<Signs> charts(1024);
  for (Signs& signs : charts) {
    for (uint8_t& sign : signs) sign = uint8_t(anySign(random));
  }
  CChartDoc doc;
  size_t next = 0;
  for (auto _ : state) {
    Build(doc, type, charts[next++ % charts.size()]);
    benchmark::DoNotOptimize(doc.Grid.data());
  }
}
BENCHMARK(BM_BuildFormulaRandom)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
