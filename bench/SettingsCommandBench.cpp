// Speed of the settings commands (target: a formula-type command over 10 open record views
// under 300 ms, one refresh per view).
#include <benchmark/benchmark.h>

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
    }
    state.counters["views"] = OpenViewCount();
  });
}
BENCHMARK(BM_FormulaTypeOverOpenViews)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
