// Speed of the cosmogram (targets: one drag move with layout and repaint at side 800 within
// 8 ms, and at 1000 with every aspect kind shown within 12 ms, on every core and on two; pinned
// to one core, each within 3 times its figure on every core; a full render with the wheel copy,
// all aspects and 15 buttons at 1000 within 15 ms; the wheel rendering at 1000 within 30 ms).
// The drag steps run on every core and pinned to one and to two (argument "cores", 0: all of
// them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <numbers>

#include "astro/chart/AstroIds.h"
#include "astro/formula/CChartDoc.h"
#include "core/time/CDateTime.h"
#include "support/BenchApplication.h"
#include "tests/support/ScopedCores.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/blocks/CosmogramGeometry.h"
#include "ui/blocks/CosmogramPicture.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/ProgramSettings.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// A chart with the bodies spread over the wheel so that many aspects are found.
void FillChart(CChart& chart) {
  chart.Type = kFormulaOwnership;
  for (int planet = 0; planet < kPlanetCount; ++planet) {
    PlanetRec& body = chart.Planet(planet);
    body.Sign = static_cast<uint8_t>((planet * 5) % 12);
    body.PosDeg = (planet * 7) % 30;
    body.PosRad = body.PosDeg * std::numbers::pi / 180;
    body.SecondAngle = 0;
    body.Dignity = planet % 7;
    body.Retrograde = planet % 4 == 0;
  }
  chart.FortuneSign = kVirgo;
  chart.FortunePos = 0.2;
  CDateTime birth;
  birth.SubtractDays(30 * 365.25);
  chart.LocalMoment = birth;
  cosmogram::SpreadPlanets(chart);
}

struct Scene {
  explicit Scene(int side) {
    Settings().showAspects = 7;
    Settings().formatCS = 3;
    FillChart(doc.Chart);
    window.SetDocument(&doc);
    window.Create(&parent);
    window.SetBackgroundPicture(EmbeddedCosmogramPicture());
    window.resize(side, side);
    parent.resize(side, side);
    parent.show();  // so that the window's redraws paint
  }
  bool ready = (EnsureBenchApplication(), true);  // before the first widget
  QWidget parent;
  CChartDoc doc;
  CCosmoWnd window;
};

// The window's paint: back buffer filled white, the wheel copied, the chart drawn, the buffer
// copied to the screen.
void PaintLikeTheWindow(Scene& scene, QImage& screen) {
  scene.window.PaintBackBuffer();
  COstrelDC& back = scene.window.BackBuffer();
  QPainter target(&screen);
  back.BlitTo(target, 0, 0);
}

// One drag step of Mars in a window of `side`: the move, the layout and the window's paint.
void DragSteps(benchmark::State& state, int side) {
  const testsupport::ScopedCores cores(static_cast<int>(state.range(0)));
  Scene scene(side);
  QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
  const auto& lines = scene.window.Lines();
  const QPoint start(lines[kMars].ButtonX, lines[kMars].ButtonY);
  int step = 0;
  for (auto _ : state) {
    const QPoint at = start + QPoint(step % 2, 0);
    scene.window.OnPlanetMoved(kMars, at, false, 1, 0);
    scene.window.LayoutPlanets(-1);
    PaintLikeTheWindow(scene, target);
    ++step;
  }
  state.counters["aspects"] = static_cast<double>(scene.window.Aspects().size());
}

void BM_DragMove800(benchmark::State& state) { DragSteps(state, 800); }
BENCHMARK(BM_DragMove800)->ArgName("cores")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every aspect kind shown (target: one step within 12 ms).
void BM_DragStep1000AllAspects(benchmark::State& state) { DragSteps(state, 1000); }
BENCHMARK(BM_DragStep1000AllAspects)
    ->ArgName("cores")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void BM_FullRender1000(benchmark::State& state) {
  Scene scene(1000);
  Settings().showAspects = static_cast<int>(state.range(0));
  scene.window.LayoutPlanets(-1);
  QImage target(1000, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) PaintLikeTheWindow(scene, target);
  state.counters["aspects"] = static_cast<double>(scene.window.Aspects().size());
}
BENCHMARK(BM_FullRender1000)->Arg(7)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_WheelRender1000(benchmark::State& state) {
  Scene scene(1000);
  for (auto _ : state) scene.window.Render(1000);
}
BENCHMARK(BM_WheelRender1000)->Unit(benchmark::kMillisecond);

}  // namespace
