// Appending to the byte buffer in 1 KiB appends. The target is 256 MiB at 1 GB/s or more;
// BM_FreshMemoryBaseline writes the same bytes into one fresh mapping, the floor that the cost
// of first-touch page faults sets on the machine at hand.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/ByteBuffer.h"

namespace {

constexpr int64_t kChunk = 1024;

std::vector<uint8_t> Chunk() {
  std::vector<uint8_t> chunk(kChunk);
  for (int64_t i = 0; i < kChunk; ++i) chunk[i] = uint8_t(i * 7);
  return chunk;
}

// Argument: total MiB appended.
void BM_ByteBufferAppend(benchmark::State& state) {
  const int64_t total = state.range(0) << 20;
  const std::vector<uint8_t> chunk = Chunk();
  for (auto _ : state) {
    ByteBuffer buffer;
    for (int64_t done = 0; done < total; done += kChunk) buffer.Append(chunk.data(), kChunk);
    benchmark::DoNotOptimize(buffer.PtrAt(uint32_t(total - 1)));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_ByteBufferAppend)->Arg(256)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FreshMemoryBaseline(benchmark::State& state) {
  const int64_t total = state.range(0) << 20;
  const std::vector<uint8_t> chunk = Chunk();
  for (auto _ : state) {
    void* view =
        mmap(nullptr, size_t(total), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* bytes = static_cast<uint8_t*>(view);
    for (int64_t done = 0; done < total; done += kChunk) {
      std::memcpy(bytes + done, chunk.data(), kChunk);
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::ClobberMemory();
    munmap(view, size_t(total));
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_FreshMemoryBaseline)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
