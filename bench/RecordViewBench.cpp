// Speed of the record view (targets: LayoutBlocks in every mode under 1 ms; a refresh that
// computes the chart under 30 ms inside the century tables and, with "Full Calc", under
// 300 ms outside them; a date step with Up in the day field of a record window maximised in a
// 1600 x 1000 main frame, to the last repaint, under 6 ms, beside the floor of the same regions
// repainted in a bare window of that size; pinned to one core, within 3 times its figure on
// every core).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegion>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "support/BenchApplication.h"
#include "support/BenchArchive.h"
#include "tests/support/PaintedPixels.h"
#include "tests/support/ScopedCores.h"
#include "ui/app/CMainFrame.h"
#include "ui/blocks/CCalendar.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/app/ProgramSettings.h"

namespace {

// A bare window that blits one picture of its size on each paint.
class BlitWindow : public QWidget {
 public:
  explicit BlitWindow(QSize size) : picture_(size, QImage::Format_ARGB32_Premultiplied) {
    picture_.fill(Qt::white);
    resize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

 private:
  QImage picture_;
};

// Seconds of repainting `regions` of a bare shown window of `size`, one repaint a region, as a
// step that paints them does: the median of `runs`.
double BareRepaintSeconds(QSize size, const std::vector<QRegion>& regions, int runs) {
  BlitWindow window(size);
  window.show();
  QApplication::processEvents();
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (const QRegion& region : regions) window.repaint(region);
    QApplication::processEvents();
    const auto end = std::chrono::steady_clock::now();
    seconds.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// CPU seconds of the whole process so far.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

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

// The whole step the user waits for: Up in the day field of the maximised record window, the
// chart computed and every window it changes painted. Beside the wall time: the paint events and
// their pixels, the planet button faces and discs copied from their caches, and the CPU time of
// every thread of the process. The argument: the cores the process runs on (0: all of them).
void BM_DateStepPainted(benchmark::State& state) {
  const testsupport::ScopedCores cores(static_cast<int>(state.range(0)));
  constexpr int kWidth = 1600;
  constexpr int kHeight = 1000;
  WithBenchFrame(
      state, 1,
      [&](CMainFrame& frame) {
        CQFView* view = OpenViewAt(0);
        if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
          window->showMaximized();
        }
        QApplication::processEvents();
        QLineEdit* day = view->DateControl().FieldEdit(CCalendar::kDay);
        day->setFocus();
        QApplication::processEvents();
        testsupport::PaintedPixels counter(frame, true);
        // Faces (else discs) of the planet buttons copied from their caches, so far.
        const auto copies = [view](int64_t (CBtPlanetQF::*count)() const) {
          int64_t sum = 0;
          for (int i = 0; i < CQFWnd::kButtonCount; ++i) {
            sum += (view->FormulaWindow().Button(i).*count)();
          }
          for (int i = 0; i < CCosmoWnd::kButtonCount; ++i) {
            sum += (view->Cosmogram().Button(i).*count)();
          }
          return sum;
        };
        const int64_t facesBefore = copies(&CBtPlanetQF::FaceCopies);
        const int64_t discsBefore = copies(&CBtPlanetQF::DiscCopies);
        const double cpuBefore = ProcessCpuSeconds();
        double seconds = 0;
        for (auto _ : state) {
          counter.regions.clear();  // the floor repaints the last step's
          const auto start = std::chrono::steady_clock::now();
          QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
          QApplication::sendEvent(day, &up);
          QApplication::processEvents();
          const auto end = std::chrono::steady_clock::now();
          seconds += std::chrono::duration<double>(end - start).count();
          state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
        const double steps = double(std::max<int64_t>(state.iterations(), 1));
        // Every thread's, the painting threads' included: steadier than the wall time on a
        // busy machine.
        state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) / steps * 1000;
        // The floor paints the last step's regions of the frame with plain Qt.
        const double floor = BareRepaintSeconds(frame.size(), counter.regions, 21);
        state.counters["redraws"] = double(counter.paints) / steps;
        state.counters["painted_px"] = double(counter.pixels) / steps;
        state.counters["face_copies"] =
            double(copies(&CBtPlanetQF::FaceCopies) - facesBefore) / steps;
        state.counters["disc_copies"] =
            double(copies(&CBtPlanetQF::DiscCopies) - discsBefore) / steps;
        state.counters["floor_ms"] = floor * 1000;
        state.counters["floor_ratio"] = seconds / steps / floor;
      },
      kWidth, kHeight);
}
BENCHMARK(BM_DateStepPainted)
    ->ArgName("cores")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
