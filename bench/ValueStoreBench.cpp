// The value store. Targets: 200,000 distinct texts of 5-20 units interned in under 0.5 s;
// repeated short texts at more than 5 million a second; one member run grown to 100,000
// elements by appends in under 0.5 s; 10^6 children built under one parent by ascending names
// in under 1.5 s and found again in under 0.5 s; 10^6 fresh nodes in under 1 s, twice as many in
// about twice the time; one node given 100,000 members in under 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/CMMDataPool.h"
#include "core/store/CMMStringPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"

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

constexpr uint32_t kChildKey = 0xCC000000;

// Children 1 … n of a fresh root, named by ascending packed names.
uint32_t BuildChildren(uint32_t n) {
  ResetMemoryPools();
  CMMValPool& store = ValuePool();
  bool found = false;
  const uint32_t parent = store.AddNodeRecord(0, kChildKey, 0xE0000000, found);
  for (uint32_t i = 1; i <= n; ++i) store.AddNodeRecord(parent, kChildKey, 0xC0000000 | i, found);
  return parent;
}

void BM_StoreBuildChildren(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildChildren(1'000'000));
}
BENCHMARK(BM_StoreBuildChildren)->Unit(benchmark::kMillisecond);

void BM_StoreFindChild(benchmark::State& state) {
  const uint32_t parent = BuildChildren(1'000'000);
  CMMValPool& store = ValuePool();
  std::mt19937 random(3);
  std::vector<uint32_t> names(1'000'000);
  for (uint32_t& name : names) name = 0xC0000000 | (random() % 1'000'000 + 1);
  for (auto _ : state) {
    bool found = false;
    for (uint32_t name : names) benchmark::DoNotOptimize(store.FindChild(parent, kChildKey, name, found));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_StoreFindChild)->Unit(benchmark::kMillisecond);

void BM_NewNodeHandle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(NewNodeHandle());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NewNodeHandle)->Arg(1'000'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

void BM_NodeAppendMembers(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    CMMValPool& store = ValuePool();
    const uint32_t node = NewNodeHandle();
    state.ResumeTiming();
    CJValue value = EmptyValue();
    value.SetKind('i');
    for (uint32_t i = 0; i < 100'000; ++i) {
      value.SetKey(0xC0000000 | i);
      value.SetWord(0, i);
      store.SetMember(*store.GetNode(node), value, true);
    }
  }
}
BENCHMARK(BM_NodeAppendMembers)->Unit(benchmark::kMillisecond);

}  // namespace
