// The "@" text-notation reader. Target: a generated 10 MB document (100,000 records of ten
// members) loads into the store at 15 MB/s or more.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/notation/ValueTextLoad.h"
#include "core/store/MemoryPools.h"

namespace {

// 100,000 records of ten members (integers, texts, reals, dates, a flag) under "R".
std::string MakeDocument() {
  std::string document = "@100:{@R:{";
  char line[256];
  for (int i = 0; i < 100'000; ++i) {
    std::snprintf(line, sizeof line,
                  "{@ID:&%x @NM:\"Петров %d\" @CT:\"Тула\" @LA:#404bd1eb851eb852 @DT:%%%llx "
                  "@ZN:&3 @SX:+ @NT:\"n%d\" @SM:$%x @LO:&%x}\n",
                  i, i, 0x07D0010100000000ull + unsigned(i), i, i * 100, i);
    document += line;
  }
  document += "}}";
  return document;
}

void BM_ValueTextLoad(benchmark::State& state) {
  const std::string document = MakeDocument();
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    ValueTextSource source;
    uint32_t root = 0;
    const bool loaded = ValueTextLoad(source, reinterpret_cast<const uint8_t*>(document.data()),
                                      document.size(), root, {}, nullptr);
    if (!loaded || root == 0) state.SkipWithError("the document did not load");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.counters["megabytes"] = double(document.size()) / 1e6;
}
BENCHMARK(BM_ValueTextLoad)->Unit(benchmark::kMillisecond);

}  // namespace
