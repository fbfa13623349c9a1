// Speed of the record lists: sorting and filtering 100,000 records.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace {

constexpr int kRecords = 100'000;

// A parent of 100,000 records under key K, each with a surname NM (one in eight starts with
// "Ив") and a number ID; made once.
uint32_t Records() {
  static const uint32_t parent = [] {
    const uint32_t made = NewNodeHandle();
    const char16_t* names[] = {u"Иванов", u"Петров", u"Сидоров", u"Кузнецов",
                               u"Смирнов", u"Попов", u"Васильев", u"Новиков"};
    std::mt19937 random(5);
    const uint32_t key = enS::FromText(u"K");
    for (int i = 0; i < kRecords; ++i) {
      const uint32_t record = recordtest::Child(made, key);
      std::u16string name = names[random() % 8];
      name += char16_t(u'а' + random() % 32);
      recordtest::PutText(record, u"NM", name);
      recordtest::PutInt(record, u"ID", int64_t(random() % 1'000'000));
    }
    return made;
  }();
  return parent;
}

CTableDef SortedTable() {
  CTableDef table;
  table.key = enS::FromText(u"K");
  for (std::u16string_view text : {u"NM", u"ID"}) {
    CExpression expression;
    CExpression::Compile(text, expression);
    table.sortKeys.push_back(std::move(expression));
  }
  return table;
}

// Target: under 500 ms an iteration (fetch and sort by a text, then an integer key).
void BM_RecordListSort(benchmark::State& state) {
  recordtest::NodeFieldProvider provider;
  const uint32_t parent = Records();
  CTableDef table = SortedTable();
  for (auto _ : state) {
    CRecordList list(&table);
    list.BindTable(parent);
    list.Sort();
    benchmark::DoNotOptimize(list.First());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordListSort)->Unit(benchmark::kMillisecond);

// Target: under 100 ms an iteration.
void BM_RecordListFilter(benchmark::State& state) {
  recordtest::NodeFieldProvider provider;
  const uint32_t parent = Records();
  CTableDef table;
  table.key = enS::FromText(u"K");
  for (auto _ : state) {
    CRecordList list(&table);
    list.BindTable(parent);
    benchmark::DoNotOptimize(list.ApplyFilter(u"LIKE(NM, 'Ив*')"));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordListFilter)->Unit(benchmark::kMillisecond);

}  // namespace
