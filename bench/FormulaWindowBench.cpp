// Speed of the formula window (targets: the full layout and the drawing of a formula at
// 1200 × 800 in under 5 ms; one drag step of a body with five followers, with the layout and the
// repaint, in under 5 ms at 1200 × 800 and under 8 ms in a square window of 1400 pixels, whose
// counters give the repainted pixels of a step).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <memory>

#include "astro/formula/CChartDoc.h"
#include "support/BenchApplication.h"
#include "tests/support/PaintedPixels.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/ProgramSettings.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// A formula of 14 bodies: the Sun and the Moon a cycle, Mars on orbit 1 with five bodies
// ruled by it, the rest on further orbits.
void FillFormula(CChartDoc& doc) {
  struct Body {
    int orbit, ruler, level, lane;
  };
  const Body bodies[14] = {{0, 1, 1, 1}, {0, 0, 2, 2},  {1, 0, 0, 1}, {2, 4, 4, 0}, {1, 1, 3, 2},
                           {2, 4, 4, 1}, {2, 4, 4, 2},  {2, 4, 4, 3}, {2, 4, 4, 4}, {3, 7, 5, 3},
                           {1, 1, 3, 4}, {2, 10, 4, 5}, {1, 0, 0, 3}, {3, 8, 5, 4}};
  doc.Chart.Type = kFormulaOwnership;
  for (int planet = 0; planet < 14; ++planet) {
    PlanetRec& body = doc.Chart.Planet(planet);
    body.Orbit = bodies[planet].orbit;
    body.Ruler = uint8_t(bodies[planet].ruler);
    body.Row = bodies[planet].level;
    body.Column = bodies[planet].lane;
    body.Dignity = planet % 7;
    body.PosDeg = 2.0 * planet;
    body.Retrograde = planet % 3 == 0;
  }
}

void BM_LayoutAndDraw(benchmark::State& state) {
  EnsureBenchApplication();
  CChartDoc doc;
  FillFormula(doc);
  QWidget host;
  CQFWnd window;
  window.Create(&host);
  window.SetDocument(&doc);
  window.Rescale(1200, 800, true);
  COstrelDC dc;
  if (!dc.CreateSurface(1200, 800)) state.SkipWithError("no surface");
  for (auto _ : state) {
    window.LayoutPlanets(true);
    dc.Fill(0xFFFFFFFF);
    QPainter painter(&dc.Image());
    window.Draw(painter, 1200, 800);
    painter.end();
    benchmark::DoNotOptimize(dc.Bits());
  }
}
BENCHMARK(BM_LayoutAndDraw)->Unit(benchmark::kMillisecond);

// A drag step in a window of `range(0)` × `range(1)` pixels.
void BM_DragStepWithFiveFollowers(benchmark::State& state) {
  EnsureBenchApplication();
  Settings().syncMove = true;
  const int width = int(state.range(0));
  const int height = int(state.range(1));
  CChartDoc doc;
  FillFormula(doc);
  QWidget host;
  host.resize(width, height);
  CQFWnd window;
  window.Create(&host);
  window.SetDocument(&doc);
  window.setGeometry(0, 0, width, height);
  host.show();
  QApplication::processEvents();
  window.Rescale(-1, -1, true);
  window.LayoutPlanets(true);
  CBtPlanetQF& mars = window.Button(kMars);
  const testsupport::PaintedPixels counter(window);
  int step = 1;
  for (auto _ : state) {
    mars.move(mars.pos() + QPoint(step, step));
    const QPoint centre = mars.pos() + QPoint(mars.Side() / 2, mars.Side() / 2);
    window.OnPlanetMoved(kMars, centre, false, step, step);
    QApplication::processEvents();
    step = -step;
  }
  state.counters["painted_px"] =
      benchmark::Counter(double(counter.pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragStepWithFiveFollowers)
    ->Args({1200, 800})
    ->Args({600, 600})
    ->Args({1000, 1000})
    ->Args({1400, 1400})
    ->Unit(benchmark::kMillisecond);

}  // namespace
