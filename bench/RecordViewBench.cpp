// Speed of the record view's layout (target: LayoutBlocks in every mode under 1 ms).
#include <benchmark/benchmark.h>

#include <QTabBar>
#include <QWidget>

#include "support/BenchApplication.h"
#include "ui/CQFView.h"

namespace {

void BM_LayoutBlocks(benchmark::State& state) {
  EnsureBenchApplication();
  QWidget host;
  host.resize(1200, 800);
  auto* view = new CQFView;  // owned by host
  view->Create(&host);
  view->resize(1200, 800);
  host.show();
  QTabBar* tabs = view->findChild<QTabBar*>(QStringLiteral("1006"));
  tabs->setCurrentIndex(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    view->LayoutBlocks(1200, 800);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayoutBlocks)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
