// Speed of the field set's table registry: SUM over the 10,000 records of a cached table, and
// the lookup of a cached table's record list.
#include <benchmark/benchmark.h>

#include "core/store/CJValue.h"
#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/tables/FieldSetFixture.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace {

constexpr int kRecords = 10'000;

// Table A of kRecords records with X = 1 … kRecords in the global field set, its list cached;
// made once.
CRecordList& CachedTable() {
  static CRecordList* list = [] {
    const uint32_t root = fieldsettest::FreshGlobalBase();
    const uint32_t key = enS::FromText(u"A");
    for (int i = 1; i <= kRecords; ++i) {
      recordtest::PutInt(recordtest::Child(root, key), u"X", i);
    }
    fieldsettest::AddGlobalTable(u"A", 0x10, {}, {{u"X", 'i'}});
    return GlobalFieldSet().OpenRecordset(key);
  }();
  return *list;
}

void BM_AggregateWalk(benchmark::State& state) {
  CachedTable();
  CExpression sum;
  CExpression::Compile(u"SUM(X)", sum);
  for (auto _ : state) {
    CJValue value = EmptyValue();
    sum.Evaluate(value);
    if (ExprToInt(value) != int64_t(kRecords) * (kRecords + 1) / 2) {
      state.SkipWithError("wrong sum");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AggregateWalk)->Unit(benchmark::kMillisecond);

void BM_OpenCachedRecordset(benchmark::State& state) {
  CRecordList* cached = &CachedTable();
  CFieldSet& global = GlobalFieldSet();
  const uint32_t key = enS::FromText(u"A");
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < 1'000'000; ++i) found += global.OpenRecordset(key) == cached;
    benchmark::DoNotOptimize(found);
    if (found != 1'000'000) {
      state.SkipWithError("not the cached list");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_OpenCachedRecordset)->Unit(benchmark::kMillisecond);

}  // namespace
