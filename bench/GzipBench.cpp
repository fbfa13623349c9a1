// Speed of unpacking a gzip member in memory, counted in output bytes (target: 250 MB/s).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"

namespace {

// About 4 MB of text-like bytes: words of a small vocabulary with line ends.
std::string MakeText() {
  const char* const words[] = {"Солнце ", "Луна ", "Меркурий ", "Венера ",  "Марс ",    "Юпитер ",
                               "Сатурн ", "1984 ", "12:30 ",    "55.7522 ", "37.6156 ", "\r\n"};
  std::mt19937 random(3);
  std::string text;
  while (text.size() < 4'000'000) text += words[random() % 12];
  return text;
}

void BM_GunzipMem(benchmark::State& state) {
  const std::string text = MakeText();
  CGzipBuffer packed(text.data(), text.size());
  for (auto _ : state) {
    CGzipMemReader reader(packed.Data(), packed.Size());
    benchmark::DoNotOptimize(reader.Data());
    if (reader.Size() != text.size()) state.SkipWithError("wrong result size");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GunzipMem)->Unit(benchmark::kMillisecond);

}  // namespace
