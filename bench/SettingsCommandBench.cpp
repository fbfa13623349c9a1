// Speed of the settings commands (target: a formula-type command over 10 open record views
// within 50 ms, the painting of the windows included).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "support/BenchApplication.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/views/OpenViews.h"

namespace {

void BM_FormulaTypeOverOpenViews(benchmark::State& state) {
  WithBenchFrame(state, int(state.range(0)), [&state](CMainFrame& frame) {
    bool fall = false;
    for (auto _ : state) {
      fall = !fall;
      frame.Dispatch(fall ? kCmdTypeFall : kCmdTypeOwnership);
      QApplication::processEvents();
    }
    state.counters["views"] = OpenViewCount();
  });
}
BENCHMARK(BM_FormulaTypeOverOpenViews)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
