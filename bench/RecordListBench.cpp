// Speed of the record lists: sorting and filtering 100,000 records, and the texts of ten fields
// of 10,000 records.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/time/CDateTime.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/CExpression.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CRecField.h"
#include "templates/tables/CTableDef.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace {

// The optimised build measures 100,000 records; the sanitizer build's single smoke run a tenth.
#ifdef NDEBUG
constexpr int kRecords = 100'000;
#else
constexpr int kRecords = 10'000;
#endif

// A parent of kRecords records under key K, each with a surname NM (one in eight starts with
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

// The fields NM and ID, shared by the tables of the global field set's base, through which the
// sort keys and filters read the records.
void ShareSortFields() {
  if (GlobalFieldSet().openBase.SharedField(enS::FromText(u"NM")) != nullptr) return;
  recordtest::AddSharedField(u"NM", 's');
  recordtest::AddSharedField(u"ID", 'i');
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
  ShareSortFields();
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
  ShareSortFields();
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

// 10,000 records of key R under their own parent, each with ten stored fields of mixed kinds
// (text, integer, real, currency, date, boolean, list); made once.
uint32_t FieldRecords() {
  static const uint32_t parent = [] {
    const uint32_t made = NewNodeHandle();
    const uint32_t key = enS::FromText(u"R");
    std::mt19937 random(9);
    for (int i = 0; i < 10'000; ++i) {
      const uint32_t record = recordtest::Child(made, key);
      recordtest::PutText(record, u"NM", u"Иванов");
      recordtest::PutText(record, u"CITY", u"Москва");
      recordtest::PutInt(record, u"ID", i);
      recordtest::PutInt(record, u"AGE", int64_t(random() % 90));
      CJValue real = EmptyValue();
      SetReal(real, double(random() % 1000) / 8.0);
      recordtest::PutValue(record, enS::FromText(u"LAT"), real);
      CJValue amount = EmptyValue();
      SetCurrency(amount, int64_t(random() % 10'000'000));
      recordtest::PutValue(record, enS::FromText(u"SUM"), amount);
      CDateTime moment(0);
      moment.Set(1950 + int(random() % 60), 1 + int(random() % 12), 1 + int(random() % 28), 0, 0,
                 0, true, false);
      CJValue date = EmptyValue();
      date.SetKind('d');
      date.SetWord64(moment.GetRaw());
      recordtest::PutValue(record, enS::FromText(u"BORN"), date);
      CJValue flag = EmptyValue();
      SetBool(flag, random() & 1);
      recordtest::PutValue(record, enS::FromText(u"SEX"), flag);
      recordtest::PutInt(record, u"KIND", int64_t(random() % 3));
      recordtest::PutInt(record, u"CODE", int64_t(random() % 100'000));
    }
    return made;
  }();
  return parent;
}

CTableDef FieldTable() {
  CTableDef table;
  table.key = enS::FromText(u"R");
  const struct {
    std::u16string_view name;
    uint8_t kind;
    std::u16string_view format;
  } fields[] = {{u"NM", 's', u""},   {u"CITY", 's', u""}, {u"ID", 'i', u""},
                {u"AGE", 'i', u"%03d"}, {u"LAT", 'l', u""}, {u"SUM", 'c', u""},
                {u"BORN", 'd', u""}, {u"SEX", 'b', u""},  {u"KIND", 't', u""},
                {u"CODE", 'i', u"%d"}};
  for (const auto& field : fields) {
    table.fields.emplace_back(enS::FromText(field.name));
    table.fields.back().kind = field.kind;
    table.fields.back().format = std::u16string(field.format);
  }
  table.fields[7].BuildValueList(u"муж.|жен.");
  table.fields[8].listText = u"друг|коллега|родственник";
  table.fields[8].BuildValueList(table.fields[8].listText);
  return table;
}

// Target: under 50 ms an iteration (a list report reads every field of every record).
void BM_FieldGetText(benchmark::State& state) {
  const uint32_t parent = FieldRecords();
  CTableDef table = FieldTable();
  CRecordList list(&table);
  list.BindTable(parent);
  for (auto _ : state) {
    std::size_t characters = 0;
    for (list.First(); !list.AtEnd(); list.Next()) {
      for (CRecField& field : list.FieldAccessors()) characters += field.GetText().size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * 10'000 * 10);
}
BENCHMARK(BM_FieldGetText)->Unit(benchmark::kMillisecond);

}  // namespace
