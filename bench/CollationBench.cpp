// Speed of the Russian collation over Cyrillic name pairs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/Collation.h"

namespace {

std::vector<std::u16string> MakeNames() {
  const std::u16string stems[] = {u"Иванов", u"иванова", u"Петров", u"Сидоренко", u"Ёжиков",
                                  u"ежов",   u"Яковлев", u"Абрамов"};
  std::mt19937 rng(63);
  std::vector<std::u16string> names;
  for (int i = 0; i < 1024; ++i) {
    std::u16string name = stems[rng() % std::size(stems)];
    name += char16_t(0x0430 + rng() % 32);
    names.push_back(name);
  }
  return names;
}

void BM_CompareTexts(benchmark::State& state) {
  const std::vector<std::u16string> names = MakeNames();
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < 1'000'000; ++i) {
      sum += CollateTexts(names[i & 1023], names[(i * 7 + 3) & 1023]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_CompareTexts)->Unit(benchmark::kMillisecond);

}  // namespace
