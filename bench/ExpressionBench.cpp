// Speed of the expression compiler and of the LIKE matchers.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/store/CJValue.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/LikeArPattern.h"
#include "templates/expressions/LikeMatch.h"

namespace {

void BM_Compile(benchmark::State& state) {
  constexpr std::u16string_view kText = u"IIF(LEN(FD.NAM) > 3, LEFT(FD.NAM, 3) + 'x', FD.NAM)";
  for (auto _ : state) {
    for (int i = 0; i < 100'000; ++i) {
      CExpression expression;
      benchmark::DoNotOptimize(CExpression::Compile(kText, expression));
    }
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

// Answers every reference with one name.
class NameProvider : public ExprFieldProvider {
 public:
  NameProvider() {
    name_ = EmptyValue();
    SetTextValue(name_, u"Иванов");
    InstallFieldProvider(this);
  }
  ~NameProvider() override { InstallFieldProvider(nullptr); }
  CJValue Provide(stFieldRef&, CExprContext&) override { return name_; }

 private:
  CJValue name_;
};

// One compiled expression evaluated 100,000 times an iteration (a timed run makes millions);
// the time per evaluation is the mean over all.
void BM_Evaluate(benchmark::State& state) {
  NameProvider provider;
  CExpression expression;
  CExpression::Compile(u"IIF(LEN(FD.NAM) > 3, LEFT(FD.NAM, 3) + 'x', FD.NAM)", expression);
  for (auto _ : state) {
    for (int i = 0; i < 100'000; ++i) {
      CJValue result = EmptyValue();
      benchmark::DoNotOptimize(expression.Evaluate(result));
    }
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMillisecond);

// A 64-unit run searched over 1 MB of text; the run stands at the end.
void BM_LikeBm(benchmark::State& state) {
  std::mt19937 rng(64);
  std::u16string text(1 << 19, u'a');
  for (char16_t& unit : text) unit = char16_t(0x0430 + rng() % 32);
  const std::u16string run = text.substr(text.size() - 64);
  const std::u16string pattern = u"*" + run;
  for (auto _ : state) benchmark::DoNotOptimize(LikeBmMatch(text, pattern));
}
BENCHMARK(BM_LikeBm)->Unit(benchmark::kMicrosecond);

// 100,000 names matched against a compiled-per-call "Ив*".
void BM_LikeAr(benchmark::State& state) {
  const std::u16string names[] = {u"Иванов", u"иванова", u"Петров", u"Ивлев", u"Сидоров"};
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < 100'000; ++i) hits += LikeArPattern(u"Ив*").Match(names[i % 5]) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_LikeAr)->Unit(benchmark::kMillisecond);

}  // namespace
