// Speed of the RTF form of report pictures (target: a 150 KB JPEG to RTF text in under 1 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "templates/charts/JpegPictureRtf.h"

namespace {

void BM_JpegPictureRtf(benchmark::State& state) {
  std::vector<uint8_t> jpeg(150 * 1024);
  std::mt19937 random(7);
  for (uint8_t& byte : jpeg) byte = uint8_t(random());
  jpeg[0] = 0xFF;
  jpeg[1] = 0xD8;
  std::string rtf;
  for (auto _ : state) {
    JpegPictureRtf(jpeg, RtfTextArea{}, rtf);
    benchmark::DoNotOptimize(rtf.data());
  }
  if (rtf.size() != 2 * jpeg.size() + 32) state.SkipWithError("wrong picture text");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
}
BENCHMARK(BM_JpegPictureRtf)->Unit(benchmark::kMicrosecond);

}  // namespace
