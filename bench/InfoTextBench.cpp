// Speed of filling a record's information window with every shipped interpretation text from
// the archive (target: under 50 ms, "Moon Retro" on).
#include <benchmark/benchmark.h>

#include "astro/chart/CChart.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/CChartDoc.h"
#include "support/BenchApplication.h"
#include "support/BenchArchive.h"
#include "ui/app/ProgramSettings.h"
#include "ui/windows/IInfoWnd.h"

namespace {

void BM_InfoWindowFill(benchmark::State& state) {
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  Settings().moonRetro = true;
  CChartDoc doc;
  CDateTime moment(0);
  moment.Set(1984, 6, 7, 8, 9, 0, true, false);
  doc.Chart.ZoneOffset = 3.0 / 24;
  ComputeChartAtMoment(doc.Chart, moment, true);
  doc.BuildFormula();
  IInfoWnd window(doc.Chart, nullptr);
  for (auto _ : state) {
    window.Clear();
    window.Fill();
    benchmark::DoNotOptimize(window.Root().Children.size());
  }
  if (window.Root().Children.size() != 3) state.SkipWithError("the tree was not built");
  Settings().moonRetro = false;
}
BENCHMARK(BM_InfoWindowFill)->Unit(benchmark::kMillisecond);

}  // namespace
