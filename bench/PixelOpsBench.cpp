// Speed of the surface's pixel operations (targets: BlendRect over 1920 × 1080 under 10 ms,
// GradientBlend of the ellipse over 1920 × 1080 under 30 ms, Resample of 4000 × 3000 down to
// 1000 × 750 under 150 ms).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/CPixelBuffer.h"

namespace {

void Paint(uint32_t* pixels, int64_t count) {
  uint32_t noise = 12345;
  for (int64_t i = 0; i < count; ++i) {
    noise = noise * 1103515245u + 12345u;
    pixels[i] = noise | 0x80000000u;
  }
}

// A full-HD surface and a source of the same size with random half-transparent pixels.
struct FullHd {
  FullHd() : source(1920, 1080) {
    dc.CreateSurface(1920, 1080);
    dc.Fill(0xFF336699);
    Paint(source.Pixels(), 1920 * 1080);
  }
  COstrelDC dc;
  CPixelBuffer source;
};

void BM_BlendRect(benchmark::State& state) {
  FullHd scene;
  for (auto _ : state) {
    scene.dc.BlendRect(0, 0, 1920, 1080, scene.source.Source(), 128, uint8_t(state.range(0)));
    benchmark::DoNotOptimize(scene.dc.Bits());
  }
}
BENCHMARK(BM_BlendRect)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_GradientBlendEllipse(benchmark::State& state) {
  FullHd scene;
  for (auto _ : state) {
    scene.dc.GradientBlend(0, 0, 1920, 1080, scene.source.Source(), true, 255, 0, 6, 0, 0);
    benchmark::DoNotOptimize(scene.dc.Bits());
  }
}
BENCHMARK(BM_GradientBlendEllipse)->Unit(benchmark::kMillisecond);

void BM_ResampleDown(benchmark::State& state) {
  CPixelBuffer picture(4000, 3000);
  Paint(picture.Pixels(), 4000 * 3000);
  for (auto _ : state) {
    auto small = picture.Resample(1000, 750);
    benchmark::DoNotOptimize(small);
  }
}
BENCHMARK(BM_ResampleDown)->Unit(benchmark::kMillisecond);

}  // namespace
