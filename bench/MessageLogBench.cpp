// The message log's record buffer: 100,000 records of 32 bytes appended (target under 10 ms).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "messaging/log/CLogBuffer.h"

namespace {

void BM_LogAppend100k(benchmark::State& state) {
  uint8_t record[32] = {};
  for (auto _ : state) {
    CLogBuffer buffer;
    for (int i = 0; i < 100000; ++i) buffer.Append(63, record, sizeof record);
    benchmark::DoNotOptimize(buffer.Chunks().size());
  }
}
BENCHMARK(BM_LogAppend100k)->Unit(benchmark::kMillisecond);

}  // namespace
