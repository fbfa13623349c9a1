// Speed of the record view (targets: LayoutBlocks in every mode under 1 ms; a refresh that
// computes the chart under 30 ms inside the century tables and, with "Full Calc", under
// 300 ms outside them).
#include <benchmark/benchmark.h>

#include <QTabBar>
#include <QWidget>
#include <random>

#include "support/BenchApplication.h"
#include "support/BenchArchive.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/views/CQFView.h"
#include "ui/app/ProgramSettings.h"

namespace {

// A record view filling `host`, shown at 1200 x 800 pixels.
CQFView* ShownView(QWidget& host) {
  host.resize(1200, 800);
  auto* view = new CQFView;  // owned by host
  view->Create(&host);
  view->resize(1200, 800);
  host.show();
  return view;
}

// Redraws of the view's tables so far.
int64_t TableRedraws(CQFView& view) {
  int64_t sum = 0;
  for (int i = 0; i < CQFView::kTableCount; ++i) sum += view.Table(i).RedrawCount();
  return sum;
}

void BM_LayoutBlocks(benchmark::State& state) {
  EnsureBenchApplication();
  QWidget host;
  CQFView* view = ShownView(host);
  QTabBar* tabs = view->findChild<QTabBar*>(QStringLiteral("1006"));
  tabs->setCurrentIndex(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    view->LayoutBlocks(1200, 800);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayoutBlocks)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Refresh(true) of a shown view at random moments of the years `first` .. `last`.
void RefreshAtRandomMoments(benchmark::State& state, int first, int last) {
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  Settings().fullCalc = true;
  QWidget host;
  CQFView* view = ShownView(host);
  std::mt19937 random(28);
  std::uniform_int_distribution<int> years(first, last);
  std::uniform_int_distribution<int> days(1, 28);
  std::uniform_int_distribution<int> months(1, 12);
  std::uniform_int_distribution<int> minutes(0, 1439);
  int64_t redraws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t before = TableRedraws(*view);
    CDateTime moment(0);
    const int minute = minutes(random);
    moment.Set(years(random), months(random), days(random), minute / 60, minute % 60, 0, true,
               false);
    view->DateControl().SetDate(moment);
    state.ResumeTiming();
    view->Refresh(true);
    benchmark::DoNotOptimize(view->Document().Chart.FormulaEnd);
    redraws += TableRedraws(*view) - before;
  }
  // Redraws of the tables in one refresh: one a table.
  state.counters["redraws"] = benchmark::Counter(double(redraws), benchmark::Counter::kAvgIterations);
}

// The CPU time is the whole process's, so it counts the painting done on the pool thread too.
void BM_RefreshInsideTables(benchmark::State& state) { RefreshAtRandomMoments(state, 1900, 2100); }
BENCHMARK(BM_RefreshInsideTables)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_RefreshOutsideTables(benchmark::State& state) { RefreshAtRandomMoments(state, 3100, 3400); }
BENCHMARK(BM_RefreshOutsideTables)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
