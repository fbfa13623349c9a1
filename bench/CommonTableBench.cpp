// Speed of the group window (targets: both tabs of a group of 50 records built under 50 ms;
// the refill each record refresh adds with 10 open records under 10 ms).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/CChartDoc.h"
#include "support/BenchApplication.h"
#include "support/BenchArchive.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/views/OpenViews.h"
#include "ui/windows/ICommonWnd.h"

namespace {

// `count` rows of formulas at random moments of the century tables.
std::vector<CCommonRow> RandomRows(int count) {
  std::mt19937 random(45);
  std::uniform_int_distribution<int> years(1920, 2020);
  std::uniform_int_distribution<int> days(1, 28);
  std::uniform_int_distribution<int> months(1, 12);
  std::uniform_int_distribution<int> hours(0, 23);
  std::vector<CCommonRow> rows;
  for (int i = 0; i < count; ++i) {
    CChartDoc doc;
    CDateTime moment(0);
    moment.Set(years(random), months(random), days(random), hours(random), 0, 0, true, false);
    doc.ResetFormula(true);
    ComputeChartAtMoment(doc.Chart, moment, false);
    doc.BuildFormula();
    doc.Chart.Name = u"Запись " + QString::number(i).toStdU16String();
    rows.push_back(CCommonRow::FromChart(doc.Chart));
    rows.back().Index = i;
  }
  return rows;
}

void BM_BothTabsOfFiftyRows(benchmark::State& state) {
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  QWidget frame;
  ICommonWnd window;
  window.Create(&frame);
  window.resize(790, 575);
  window.show();
  const std::vector<CCommonRow> rows = RandomRows(int(state.range(0)));
  const int64_t before = window.Table().Table().RedrawCount();
  for (auto _ : state) {
    window.Rows() = rows;
    window.Groups() = GroupCommonRows(window.Rows(), window.Tally(), false);
    window.ShowTab(ICommonWnd::kSourceTab);
    window.ShowTab(ICommonWnd::kStatisticsTab);
    benchmark::DoNotOptimize(window.Table().Table().Rows());
  }
  state.counters["groups"] = double(window.Groups().size());
  state.counters["statistics rows"] = double(window.Table().Table().Rows());
  state.counters["redraws"] = benchmark::Counter(
      double(window.Table().Table().RedrawCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BothTabsOfFiftyRows)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_RefreshGroupWindow(benchmark::State& state) {
  WithBenchFrame(state, int(state.range(0)), [&state](CMainFrame& frame) {
    frame.Dispatch(kCmdGroupCompatibility);
    for (auto _ : state) frame.RefreshGroupWindow();
    state.counters["rows"] = double(frame.GroupWindow()->Rows().size());
  });
}
BENCHMARK(BM_RefreshGroupWindow)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
