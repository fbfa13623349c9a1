// Speed of the planet buttons (target: the 15 buttons of a cosmogram, 48 pixels each, drawn into
// a 600 × 600 surface in under 2 ms). A second case gives every button its translucent halo ring.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <array>
#include <memory>

#include "astro/chart/AstroTables.h"
#include "support/BenchApplication.h"
#include "ui/blocks/CBtPlanetQF.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// Times repainting fifteen planet buttons on one 600 × 600 surface, with or without halo rings.
// The surface and the buttons are set up once before the timed loop, so an iteration covers only
// clearing the surface, creating a painter and drawing the buttons. Both registered cases share
// this body and differ only in the flag they pass.
void DrawFifteenButtons(benchmark::State& state, bool haloRings) {
  EnsureBenchApplication(false);
  COstrelDC dc;
  if (!dc.CreateSurface(600, 600)) state.SkipWithError("no surface");
  std::array<CBtPlanetQF, 15> buttons;
  for (int body = 0; body < 15; ++body) {
    CBtPlanetQF& button = buttons[body];
    button.SetBody(body);
    button.SetSize(48);
    button.Face().Glyph = PlanetGlyphCode(body);
    button.Face().Colour = 0xFFC8C8C8;
    button.Face().Label = PlanetButtonFace::kAge;
    button.Face().Age = 3 * body;
    button.Face().Retrograde = body % 3 == 0;
    button.Face().HaloRing = haloRings;
  }
  for (auto _ : state) {
    dc.Fill(0xFFFFFFFF);
    QPainter painter(&dc.Image());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int body = 0; body < 15; ++body) {
      // Five columns by three rows: body 7 has column 2 and row 1, so it is drawn at (300, 300).
      buttons[body].Draw(painter, 60 + (body % 5) * 120, 100 + (body / 5) * 200);
    }
    // Ends painting before the surface's bits are read.
    painter.end();
    benchmark::DoNotOptimize(dc.Bits());
  }
}

void BM_DrawFifteenButtons(benchmark::State& state) { DrawFifteenButtons(state, false); }
BENCHMARK(BM_DrawFifteenButtons)->Unit(benchmark::kMicrosecond);

void BM_DrawFifteenHaloedButtons(benchmark::State& state) { DrawFifteenButtons(state, true); }
BENCHMARK(BM_DrawFifteenHaloedButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
