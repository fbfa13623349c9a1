// Speed of the drawing surface and its encoders (targets: a reused 1920 × 1080 surface made and
// filled in under 1 ms; a 4000 × 3000 JPEG in under 1 s; a 2000 × 2000 GIF of many colours,
// quantised, in under 2 s).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/GifEncoder.h"

namespace {

// A picture of smooth colour changes with some noise: far more than 256 colours.
void Paint(COstrelDC& dc, int width, int height) {
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      dc.Bits()[x + size_t(y) * width] = 0xFF000000u | uint32_t(x * 255 / width) << 16 |
                                         uint32_t(y * 255 / height) << 8 | (noise >> 24 & 0x3F);
    }
  }
}

void BM_CreateAndFillReused(benchmark::State& state) {
  COstrelDC dc;
  dc.CreateSurface(1920, 1080);
  for (auto _ : state) {
    if (!dc.CreateSurface(1920, 1080)) state.SkipWithError("no surface");
    dc.Fill(0xFFFFFFFF);
    benchmark::DoNotOptimize(dc.Bits());
  }
}
BENCHMARK(BM_CreateAndFillReused)->Unit(benchmark::kMicrosecond);

void BM_EncodeJpeg(benchmark::State& state) {
  COstrelDC dc;
  dc.CreateSurface(4000, 3000);
  Paint(dc, 4000, 3000);
  for (auto _ : state) {
    if (dc.EncodeImage(u"jpg").empty()) state.SkipWithError("no JPEG");
  }
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

void BM_EncodeGifQuantised(benchmark::State& state) {
  COstrelDC dc;
  dc.CreateSurface(2000, 2000);
  Paint(dc, 2000, 2000);
  for (auto _ : state) {
    if (EncodeGif(dc.Bits(), 2000, 2000).empty()) state.SkipWithError("no GIF");
  }
}
BENCHMARK(BM_EncodeGifQuantised)->Unit(benchmark::kMillisecond);

}  // namespace
