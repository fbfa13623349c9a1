// Speed of CRC-32 and MD5 over a 4 MiB buffer (target: 400 MB/s each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/files/Crc32.h"
#include "core/files/Md5Context.h"

namespace {

std::vector<uint8_t> RandomBuffer() {
  std::mt19937 random(5);
  std::vector<uint8_t> data(4 << 20);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  return data;
}

void BM_Crc32(benchmark::State& state) {
  const std::vector<uint8_t> data = RandomBuffer();
  for (auto _ : state) {
    uint32_t value = 0;
    Crc32(data.data(), data.size(), value);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Crc32);

void BM_Md5(benchmark::State& state) {
  const std::vector<uint8_t> data = RandomBuffer();
  for (auto _ : state) {
    Md5Context md5;
    md5.Update(data.data(), data.size());
    md5.Final();
    benchmark::DoNotOptimize(md5.Digest());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Md5);

}  // namespace
