// The binary value stream. Targets: 10^6 mixed items (integers, short texts, groups) written
// in under 150 ms and read back value by value in under 250 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"

namespace {

constexpr int kItems = 1'000'000;

// 10^6 items: in every group of ten an object group with eight members and its end.
void WriteMixed(CValStreamWriter& writer) {
  static const std::u16string kTexts[] = {u"Москва", u"abc", u"Иванов", u"2000"};
  const uint32_t key = enS::FromText(u"NAME");
  for (int i = 0; i < kItems / 10; ++i) {
    writer.BeginGroup(key, kValObj);
    for (int j = 0; j < 4; ++j) writer.PutInt(int64_t(i) * 37 + j, key + uint32_t(j) * 0x8000);
    for (int j = 0; j < 4; ++j) writer.PutText(kTexts[j], key + uint32_t(j + 4) * 0x8000);
    writer.EndGroup();
  }
}

void BM_ValueStreamWrite(benchmark::State& state) {
  ResetMemoryPools();
  for (auto _ : state) {
    CValStreamWriter writer;
    WriteMixed(writer);
    benchmark::DoNotOptimize(writer.ItemCount());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ValueStreamWrite)->Unit(benchmark::kMillisecond);

void BM_ValueStreamRead(benchmark::State& state) {
  ResetMemoryPools();
  CValStreamWriter writer;
  WriteMixed(writer);
  const std::vector<uint8_t> bytes = writer.JoinChunks();
  for (auto _ : state) {
    // Groups make a node each: a fresh store for every pass keeps the passes alike.
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    CValStreamCursor cursor;
    cursor.InitRange(bytes.data(), bytes.size());
    int64_t sum = 0;
    CJValue value;
    for (bool more = cursor.First(); more; more = cursor.Next()) {
      if (cursor.Reader().ReadValue(value)) sum += value.Word(0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ValueStreamRead)->Unit(benchmark::kMillisecond);

}  // namespace
