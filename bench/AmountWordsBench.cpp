// Speed of the amount speller: 100,000 amounts of up to 15 whole digits spelled in words.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/AmountWords.h"

namespace {

// The fixed seed repeats the same amounts in each run. The remainder is taken before the shift of
// 0 to 47 bits, which spreads the lengths from 15 digits down to a few. The fraction is 10 to 99,
// thus two digits.
std::vector<std::u16string> MakeAmounts() {
  std::mt19937_64 rng(60);
  std::vector<std::u16string> amounts;
  amounts.reserve(100'000);
  for (int i = 0; i < 100'000; ++i) {
    const std::string whole = std::to_string(rng() % 1'000'000'000'000'000ULL >> (rng() % 48));
    const std::string text = whole + "." + std::to_string(10 + rng() % 90);
    amounts.emplace_back(text.begin(), text.end());
  }
  return amounts;
}

void BM_SpellCurrency(benchmark::State& state) {
  const std::vector<std::u16string> amounts = MakeAmounts();
  // One iteration spells the whole list, hence the multiplication in the item count.
  for (auto _ : state) {
    for (const std::u16string& amount : amounts) {
      benchmark::DoNotOptimize(SpellCurrency(amount, 0));
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(amounts.size()));
}
BENCHMARK(BM_SpellCurrency)->Unit(benchmark::kMillisecond);

}  // namespace
