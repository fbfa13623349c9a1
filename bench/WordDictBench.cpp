// Word dictionary: loading, dialog searches, adding words, packing and saving.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CWordDict.h"
#include "core/tests/BlockTestSupport.h"
#include "core/tests/WordListSupport.h"

namespace {

constexpr size_t kAtlasWords = 6000;
constexpr size_t kManyWords = 100000;

void Fill(CWordDict& dict, const std::vector<std::u16string>& words) {
  for (const auto& w : words) dict.AddWord(w);
}

// The saved form of a packed atlas-sized dictionary.
const std::vector<uint8_t>& AtlasBytes() {
  static const std::vector<uint8_t> bytes = [] {
    CWordDict dict;
    Fill(dict, wordlist::TownNames(kAtlasWords));
    dict.Pack();
    blocktest::VectorWriter out;
    dict.Save(out);
    return out.bytes;
  }();
  return bytes;
}

void BM_WordDictLoad(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = AtlasBytes();
  CWordDict dict;
  for (auto _ : state) {
    CMemoryByteReader in(bytes);
    if (!dict.LoadDataBlob(in)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(dict.NodeCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_WordDictLoad)->Unit(benchmark::kMillisecond);

// The two patterns the dialogs build from the typed text «моск».
void BM_WordDictMatch(benchmark::State& state) {
  static const char16_t* const kPatterns[] = {u"Моск*", u"*?[Мм]оск*"};
  CWordDict dict;
  CMemoryByteReader in(AtlasBytes());
  dict.LoadDataBlob(in);
  const std::u16string pattern = kPatterns[state.range(0)];
  CBitArray result;
  for (auto _ : state) benchmark::DoNotOptimize(dict.Match(pattern, result));
  state.SetLabel(state.range(0) == 0 ? "prefix" : "contains");
}
BENCHMARK(BM_WordDictMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WordDictAdd(benchmark::State& state) {
  const std::vector<std::u16string> words = wordlist::TownNames(kManyWords);
  for (auto _ : state) {
    CWordDict dict;
    Fill(dict, words);
    benchmark::DoNotOptimize(dict.NodeCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
}
BENCHMARK(BM_WordDictAdd)->Unit(benchmark::kMillisecond);

void BM_WordDictPackSave(benchmark::State& state) {
  const std::vector<std::u16string> words = wordlist::TownNames(kManyWords);
  for (auto _ : state) {
    state.PauseTiming();
    CWordDict dict;
    Fill(dict, words);
    blocktest::VectorWriter out;
    out.bytes.reserve(size_t(dict.NodeCount()) * 16);
    state.ResumeTiming();
    dict.Pack();
    dict.Save(out);
    benchmark::DoNotOptimize(out.bytes.data());
  }
}
BENCHMARK(BM_WordDictPackSave)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
