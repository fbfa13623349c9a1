// Speed of the settings commands (target: a formula-type command over 10 open record views
// under 300 ms, one refresh per view).
#include <benchmark/benchmark.h>

#include <QPrinter>
#include <memory>

#include "astro/records/CRecordBase.h"
#include "support/BenchApplication.h"
#include "support/BenchArchive.h"
#include "support/BenchHome.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/views/OpenViews.h"

namespace {

class NoPrinter : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

void BM_FormulaTypeOverOpenViews(benchmark::State& state) {
  EnsureBenchHome();
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  CRecordBase history;
  CRecordBase::SetGlobal(&history);
  {
    CMainFrame frame({}, std::make_shared<NoPrinter>());
    ShowFrameWithViews(frame, int(state.range(0)));
    bool fall = false;
    for (auto _ : state) {
      fall = !fall;
      frame.Dispatch(fall ? kCmdTypeFall : kCmdTypeOwnership);
    }
    state.counters["views"] = OpenViewCount();
    SetMainFrame(nullptr);
  }
  CRecordBase::SetGlobal(nullptr);
}
BENCHMARK(BM_FormulaTypeOverOpenViews)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
