// The value store's pools. Targets: 200,000 distinct texts of 5-20 units interned in under
// 0.5 s; repeated short texts at more than 5 million a second; one member run grown to 100,000
// elements by appends in under 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/CMMDataPool.h"
#include "core/store/CMMStringPool.h"

namespace {

std::vector<std::u16string> RandomTexts(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> length(5, 20), unit(0x20, 0x44F);
  std::vector<std::u16string> texts(count);
  for (std::u16string& text : texts) {
    text.resize(length(random));
    for (char16_t& c : text) c = static_cast<char16_t>(unit(random));
  }
  return texts;
}

void BM_StringPoolInternDistinct(benchmark::State& state) {
  const std::vector<std::u16string> texts = RandomTexts(200'000, 1);
  for (auto _ : state) {
    CMMStringPool pool;
    for (const std::u16string& text : texts) benchmark::DoNotOptimize(pool.Intern(text));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_StringPoolInternDistinct)->Unit(benchmark::kMillisecond);

void BM_StringPoolInternRepeated(benchmark::State& state) {
  const std::vector<std::u16string> texts = RandomTexts(1'000, 2);
  CMMStringPool pool;
  for (const std::u16string& text : texts) pool.Intern(text);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pool.Intern(texts[i]));
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringPoolInternRepeated);

void BM_DataPoolGrowRun(benchmark::State& state) {
  CJValue value = EmptyValue();
  for (auto _ : state) {
    CMMDataPool<CJValue> pool(EmptyValue());
    uint32_t first = 0, count = 0;
    for (uint32_t i = 0; i < 100'000; ++i) {
      value.SetWord(0, i);
      pool.InsertAt(first, count, count, value);
    }
    benchmark::DoNotOptimize(pool.At(first));
  }
}
BENCHMARK(BM_DataPoolGrowRun)->Unit(benchmark::kMillisecond);

}  // namespace
