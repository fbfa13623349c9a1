/*
 * Exercises the record list: binding to a parent node, walking with a cursor, filtering,
 * searching, sorting, requerying and reading typed fields of the current record. The fixture
 * clears the global field set, adds one table and its shared fields, and hangs five small records
 * under a parent; the tests bind lists to that parent and compare the handles they walk. A
 * counting field provider measures how often sort keys are evaluated. The last test drives the
 * handle sort directly on large arrays and needs no store. Since the base and the pool are global,
 * they are emptied before and after each fixture test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/store/CJPath.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tables/SortKeyComparer.h"
#include "templates/tests/tables/RecordListFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using recordtest::Child;
using recordtest::PutInt;
using recordtest::PutValue;
using testsupport::ScriptedPresenter;

const uint32_t kK = enS::FromText(u"K");
const uint32_t kOther = enS::FromText(u"OTHER");

// Compiles each text into a sort key of the table.
void SetSortKeys(CTableDef& table, std::initializer_list<std::u16string_view> texts,
                 bool ascending = true) {
  // Cleared first, so a second call in one test replaces the earlier keys. The order of the texts
  // is the order of precedence, and one direction holds for all of them.
  table.sortKeys.clear();
  for (std::u16string_view text : texts) {
    CExpression expression;
    ASSERT_TRUE(CExpression::Compile(text, expression));
    table.sortKeys.push_back(std::move(expression));
  }
  table.ascending = ascending;
}

// Stands in for the chart fields: every name no table defines reads 0, and each read counts.
class CountingFields : public ExprFieldProvider {
 public:
  // Installs itself for its own lifetime and remembers the provider it displaced. Copies are
  // forbidden because the destructor of a copy would restore the old provider while the first
  // object still counts.
  CountingFields() : previous_(InstalledFieldProvider()) { InstallFieldProvider(this); }
  ~CountingFields() override { InstallFieldProvider(previous_); }
  CountingFields(const CountingFields&) = delete;
  CountingFields& operator=(const CountingFields&) = delete;

  CJValue Provide(stFieldRef&, CExprContext&) override {
    // The value 0 leaves a sum such as A + TICK equal to A, so a sort key can be counted without
    // changing the order it gives.
    ++calls;
    CJValue zero = EmptyValue();
    SetInt64(zero, 0);
    return zero;
  }

  int calls = 0;

 private:
  ExprFieldProvider* previous_;
};

std::vector<uint32_t> Walk(CRecordList& list) {
  std::vector<uint32_t> walked;
  // Leaves the cursor at the end; call First again before reading a current record.
  for (list.First(); !list.AtEnd(); list.Next()) walked.push_back(list.Current());
  return walked;
}

// P holds K1 … K5 under K (N = 1 … 5; A and B to sort by) and two children under OTHER; the
// table of K and the fields N, A and B are the global base's.
class RecordListTest : public ::testing::Test {
 protected:
  // The table member is a reference, so the global base has to be emptied and given its table
  // here, before SetUp runs.
  RecordListTest() : table(FreshTable()) {}

  static CTableDef& FreshTable() {
    recordtest::EmptyGlobalFieldSet();
    return recordtest::AddBaseTable(kK);
  }

  void SetUp() override {
    for (std::u16string_view name : {u"N", u"A", u"B"}) recordtest::AddSharedField(name, 'i');
    parent = NewNodeHandle();
    // A has ties (K1 and K3 hold 2, K2 and K4 hold 1) and B differs in each record, so a two-key
    // sort has just one right answer.
    const int a[] = {2, 1, 2, 1, 3};
    const int b[] = {9, 7, 8, 6, 0};
    for (int i = 0; i < 5; ++i) {
      k[i] = Child(parent, kK);
      PutInt(k[i], u"N", i + 1);
      PutInt(k[i], u"A", a[i]);
      PutInt(k[i], u"B", b[i]);
    }
    // Children under another key must not show up in the list: the count stays 5 although the
    // parent has 7 children.
    Child(parent, kOther);
    Child(parent, kOther);
  }
  void TearDown() override { recordtest::EmptyGlobalFieldSet(); }

  std::vector<uint32_t> K(std::initializer_list<int> numbers) const {
    std::vector<uint32_t> handles;
    // The numbers are those of the records, counted from 1, while the array counts from 0.
    for (int n : numbers) handles.push_back(k[n - 1]);
    return handles;
  }

  CTableDef& table;
  uint32_t parent = 0;
  uint32_t k[5] = {};
};

TEST_F(RecordListTest, TheCursorWalksTheRecordsAndStaysOnTheLast) {
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(parent));
  EXPECT_EQ(list.Count(), 5);
  list.First();
  EXPECT_EQ(list.Current(), k[0]);
  for (int i = 1; i < 5; ++i) {
    EXPECT_TRUE(list.Next());
    EXPECT_EQ(list.Current(), k[i]);
  }
  // Stepping past the last record gives no current record, but the cursor index stays at 4, the
  // last position, rather than moving to 5.
  EXPECT_FALSE(list.Next());
  EXPECT_EQ(list.Current(), 0u);
  EXPECT_EQ(list.Cursor(), 4);
  EXPECT_TRUE(list.AtEnd());
}

TEST_F(RecordListTest, AListWithoutParentIsEmptyAndOpensOnTheBaseRoot) {
  CRecordList list(&table);
  EXPECT_TRUE(list.AtEnd());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Next());
  // The failing open below depends on the store having no root node yet; with a root set,
  // OpenTable binds the list to it.
  ASSERT_EQ(ValuePool().RootNode(), 0u);
  EXPECT_FALSE(list.OpenTable());
  EXPECT_EQ(list.Parent(), 0u);

  ValuePool().SetRootNode(parent);
  ASSERT_TRUE(list.OpenTable());
  EXPECT_EQ(list.Parent(), parent);
  EXPECT_EQ(list.Count(), 5);

  CRecordList untabled;  // the default table has no key
  EXPECT_FALSE(untabled.BindTable(parent));
  EXPECT_FALSE(untabled.OpenTable());
  EXPECT_EQ(untabled.Parent(), 0u);
}

TEST_F(RecordListTest, ClearClosesTheList) {
  SetSortKeys(table, {u"A"});
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(parent));
  list.Sort();
  EXPECT_TRUE(list.IsSorted());
  EXPECT_FALSE(list.IsSortPending());
  // Clear undoes more than the binding: the sorted mark goes, and the list counts as stale and as
  // waiting for a sort again, although Sort had settled both marks' state for the old parent.
  list.Clear();
  EXPECT_EQ(list.Parent(), 0u);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.AtEnd());
  EXPECT_FALSE(list.IsSorted());
  EXPECT_TRUE(list.IsSortPending());
  EXPECT_TRUE(list.IsStale());
  EXPECT_FALSE(list.IsMaterialised());
}

TEST_F(RecordListTest, ApplyFilterKeepsTheRecordsWithASetResult) {
  struct Row {
    std::u16string_view filter;
    std::vector<int> kept;
  };
  const Row rows[] = {
      {u"N > 2", {3, 4, 5}},
      {u"N - 3", {1, 2, 4, 5}},    // a zero number drops
      {u"MISSING", {}},            // so does a null result
      {u"N = 2 OR N = 5", {2, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.filter.begin(), row.filter.end()));
    // Each row gets a list of its own, so no filter can lean on the one before. For N - 3 the
    // results are -2, -1, 0, 1 and 2: negative numbers count as set, and only K3 with 0 is
    // dropped.
    CRecordList list(&table);
    ASSERT_TRUE(list.BindTable(parent));
    std::vector<uint32_t> expected;
    for (int n : row.kept) expected.push_back(k[n - 1]);
    EXPECT_EQ(list.ApplyFilter(row.filter), int32_t(expected.size()));
    EXPECT_TRUE(list.IsMaterialised());
    EXPECT_TRUE(list.IsFiltered());
    EXPECT_TRUE(list.AtEnd());  // the walk ran past the last record
    EXPECT_EQ(Walk(list), expected);
  }
}

TEST_F(RecordListTest, FiltersThatCannotBeAppliedKeepEveryRecord) {
  CRecordList marked(&table);
  ASSERT_TRUE(marked.BindTable(parent));
  // A text with the bracketed FIRM mark is not applied at all: the call answers the full count and
  // the list is not marked as filtered.
  EXPECT_EQ(marked.ApplyFilter(u"m_Owner = [FIRM]"), 5);
  EXPECT_FALSE(marked.IsFiltered());
  EXPECT_EQ(Walk(marked), K({1, 2, 3, 4, 5}));

  CRecordList empty(&table);
  ASSERT_TRUE(empty.BindTable(parent));
  EXPECT_EQ(empty.ApplyFilter(u""), 5);

  // Created before the text with the unclosed bracket, so that the message raised by the failed
  // compile lands here and can be counted.
  ScriptedPresenter presenter;
  CRecordList broken(&table);
  ASSERT_TRUE(broken.BindTable(parent));
  EXPECT_EQ(broken.Count(), 5);  // counted before: the filter's walk fetches no handles
  EXPECT_EQ(broken.ApplyFilter(u"N > (2"), 5);
  EXPECT_EQ(presenter.Asked().size(), 1u);
  EXPECT_TRUE(broken.IsMaterialised());
  EXPECT_EQ(Walk(broken), K({1, 2, 3, 4, 5}));
}

TEST_F(RecordListTest, FilterByAndFindFirstTestTheTruth) {
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(parent));
  CExpression above4;
  ASSERT_TRUE(CExpression::Compile(u"N > 4", above4));
  EXPECT_EQ(list.FilterBy(above4), 1);
  EXPECT_EQ(Walk(list), K({5}));

  // ToBool of a number 3 is true: FilterBy keeps it as ApplyFilter does.
  CExpression minus3;
  ASSERT_TRUE(CExpression::Compile(u"N - 3", minus3));
  // Run on the same list that was just cut down to K5, and still 4 records are kept: FilterBy,
  // too, starts from all the records.
  EXPECT_EQ(list.FilterBy(minus3), 4);

  CRecordList search(&table);
  ASSERT_TRUE(search.BindTable(parent));
  EXPECT_TRUE(search.FindFirst(u"N = 4"));
  EXPECT_EQ(search.Current(), k[3]);
  // The cursor is an index from 0, so the fourth record stands at 3.
  EXPECT_EQ(search.Cursor(), 3);
  EXPECT_FALSE(search.FindFirst(u"N = 9"));
  EXPECT_TRUE(search.AtEnd());
  // Created only now, so it counts the message of the broken text alone; a search that merely
  // finds nothing is not tested for messages.
  ScriptedPresenter presenter;
  EXPECT_FALSE(search.FindFirst(u"N = (4"));
  EXPECT_EQ(presenter.Asked().size(), 1u);
}

TEST_F(RecordListTest, SortOrdersByEachKeyInTurn) {
  SetSortKeys(table, {u"A + TICK", u"B + TICK"});
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(parent));
  {
    // The provider is needed only while Sort evaluates the keys. Five records with two keys allow
    // 10 reads; evaluating inside each comparison would go past that.
    CountingFields ticks;
    list.Sort();
    EXPECT_LE(ticks.calls, 10);  // each key once per record at most
  }
  // A puts K4 and K2 (1) before K3 and K1 (2) before K5 (3). B then settles the ties: 6 before 7,
  // and 8 before 9.
  EXPECT_EQ(Walk(list), K({4, 2, 3, 1, 5}));
  EXPECT_TRUE(list.IsSorted());

  SetSortKeys(table, {u"A", u"B"}, false);
  CRecordList descending(&table);
  ASSERT_TRUE(descending.BindTable(parent));
  // The direction turns both keys round, not just the first: among the records with A = 2, K1 with
  // B = 9 now comes before K3 with 8.
  descending.Sort();
  EXPECT_EQ(Walk(descending), K({5, 1, 3, 2, 4}));

  // A sorted list sorts every filter result again.
  EXPECT_EQ(descending.ApplyFilter(u"N < 4"), 3);
  EXPECT_EQ(Walk(descending), K({1, 3, 2}));
  // The unapplied mark brings back all five records, and they come out in the descending order,
  // not in the stored one.
  EXPECT_EQ(descending.ApplyFilter(u"[FIRM]"), 5);
  EXPECT_EQ(Walk(descending), K({5, 1, 3, 2, 4}));
}

TEST_F(RecordListTest, SortsThatChangeNothing) {
  CRecordList unkeyed(&table);
  ASSERT_TRUE(unkeyed.BindTable(parent));
  // Without sort keys there is nothing to order by, so the list keeps its stored order and does
  // not claim to be sorted.
  unkeyed.Sort();
  EXPECT_FALSE(unkeyed.IsSorted());
  EXPECT_EQ(Walk(unkeyed), K({1, 2, 3, 4, 5}));

  // This key would turn a longer list round; with a single record left by the filter the order
  // cannot change.
  SetSortKeys(table, {u"0 - N"});
  CRecordList one(&table);
  ASSERT_TRUE(one.BindTable(parent));
  EXPECT_EQ(one.ApplyFilter(u"N = 3"), 1);
  one.Sort();
  EXPECT_EQ(Walk(one), K({3}));
}

TEST_F(RecordListTest, SortKeyCompareIsTheThreeWayForm) {
  SetSortKeys(table, {u"A", u"B"});
  SortKeyComparer ascending(table.sortKeys, true);
  EXPECT_LT(ascending.SortKeyCompare(k[3], k[1]), 0);  // A 1 = 1, B 6 < 7
  // A decides at once here (3 against 2), so B of these two records is never evaluated. That is
  // why the cache below holds 8 values and not 10.
  EXPECT_GT(ascending.SortKeyCompare(k[4], k[0]), 0);
  EXPECT_EQ(ascending.SortKeyCompare(k[2], k[2]), 0);
  EXPECT_EQ(ascending.CachedValues(), 8u);  // A and B of K4, K2 and K3; A of K5 and K1
  SortKeyComparer descending(table.sortKeys, false);
  EXPECT_GT(descending.SortKeyCompare(k[3], k[1]), 0);
  // In descending order "less" means "comes first": K5 with A = 3 goes ahead of K1 with 2. A
  // record is never less than itself, which a sort needs from its comparison.
  EXPECT_TRUE(descending.SortKeyLess(k[4], k[0]));
  EXPECT_FALSE(descending.SortKeyLess(k[2], k[2]));
}

TEST_F(RecordListTest, RequeryOpensFiltersOrRereads) {
  ValuePool().SetRootNode(parent);
  CRecordList fresh(&table);
  // This list was never bound. Requery opens it on the root node set above and then applies the
  // stored filter text.
  fresh.SetFilterText(u"N >= 4");
  fresh.Requery();
  EXPECT_EQ(fresh.Parent(), parent);
  EXPECT_EQ(fresh.Count(), 2);
  EXPECT_EQ(Walk(fresh), K({4, 5}));

  CRecordList plain(&table);
  ASSERT_TRUE(plain.BindTable(parent));
  // The text passed to ApplyFilter does not become the stored filter text, so the Requery that
  // follows brings all five records back.
  EXPECT_EQ(plain.ApplyFilter(u"N = 1"), 1);
  plain.Requery();  // no filter text: everything again, on the first record
  EXPECT_EQ(plain.Count(), 5);
  EXPECT_EQ(plain.Current(), k[0]);
  EXPECT_EQ(plain.Cursor(), 0);

  plain.SetFilterText(u"N = 2");
  plain.Requery();
  EXPECT_EQ(Walk(plain), K({2}));
}

TEST_F(RecordListTest, TypedGettersReadTheCurrentRecord) {
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(parent));
  list.First();
  const uint32_t kRef = enS::FromText(u"REF"), kGone = enS::FromText(u"GONE");
  CJValue ref = EmptyValue();
  ref.SetKind('n');
  // A reference value has two words; GetRefHandle answers the second one, and 0 for a field that
  // is not a reference, such as the number N.
  ref.SetWord(0, 0);
  ref.SetWord(1, 0xC1230000);
  PutValue(k[0], kRef, ref);
  CJValue removed = EmptyValue();
  // A member of kind 'g' is present in the record yet counts as missing, just like a name the
  // record does not have.
  removed.SetKind('g');
  PutValue(k[0], kGone, removed);
  recordtest::PutText(k[0], u"T", u"12");

  EXPECT_EQ(list.GetInt(enS::FromText(u"N")), 1);
  EXPECT_EQ(list.GetText(enS::FromText(u"T")), u"12");
  EXPECT_EQ(list.GetInt(enS::FromText(u"T")), 12);
  EXPECT_DOUBLE_EQ(list.GetDouble(enS::FromText(u"B")), 9.0);
  // Currency is held in ten-thousandths, so A = 2 reads as 20000.
  EXPECT_EQ(list.GetCurrency(enS::FromText(u"A")), 20000);
  EXPECT_TRUE(list.GetBool(enS::FromText(u"A")));
  EXPECT_FALSE(list.GetBool(enS::FromText(u"NONE")));
  EXPECT_EQ(list.GetRefHandle(kRef), 0xC1230000u);
  EXPECT_EQ(list.GetRefHandle(enS::FromText(u"N")), 0u);
  const CJPath missing = list.GetPath(enS::FromText(u"NONE"));
  for (uint32_t key : missing.keys) EXPECT_EQ(key, enS::kEmpty);
  EXPECT_TRUE(list.IsFieldMissing(kGone));
  EXPECT_TRUE(list.IsFieldMissing(enS::FromText(u"NONE")));
  EXPECT_FALSE(list.IsFieldMissing(enS::FromText(u"N")));
}

TEST_F(RecordListTest, LevelParentAndRoot) {
  // A record whose parent and grandparent carry its key sits on level 2.
  const uint32_t top = Child(parent, kK);
  const uint32_t middle = Child(top, kK);
  const uint32_t leaf = Child(middle, kK);
  CRecordList list(&table);
  EXPECT_EQ(list.Level(), 0);
  // Bound to middle, the list has leaf as its one record. Both middle and top carry the key K,
  // which makes two levels, and RootNode climbs past them to the fixture's parent.
  ASSERT_TRUE(list.BindTable(middle));
  list.First();
  ASSERT_EQ(list.Current(), leaf);
  EXPECT_EQ(list.Level(), 2);
  EXPECT_EQ(list.RootNode(), parent);

  // The parent's length word (its own parent) names the node whose value is answered.
  EXPECT_EQ(list.ParentValue(), &ValuePool().GetNode(top)->value);
  CRecordList onTop(&table);
  ASSERT_TRUE(onTop.BindTable(parent));
  // The list is bound to the outermost node here, and the answer is that node's own value.
  EXPECT_EQ(onTop.ParentValue(), &ValuePool().GetNode(parent)->value);
  EXPECT_EQ(onTop.RootNode(), parent);
}

TEST_F(RecordListTest, TheKeyFieldOfARecord) {
  const uint32_t kSrc = enS::FromText(u"SRC"), kPlain = enS::FromText(u"PLAIN");
  CExpression source;
  ASSERT_TRUE(CExpression::Compile(u"N", source));
  // Three cases in field order: PLAIN has no source expression, UNSET has one but no record holds
  // a value for it, and SRC has one and gets a value later. Only the last can become the key
  // field.
  table.fields.emplace_back(kPlain);
  table.fields.emplace_back(enS::FromText(u"UNSET"));
  table.fields.back().sourceExpressions.push_back(source);
  table.fields.emplace_back(kSrc);
  table.fields.back().sourceExpressions.push_back(source);
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(parent));
  EXPECT_EQ(list.KeyField(), enS::kEmpty);  // no current record
  list.First();
  EXPECT_EQ(list.KeyField(), enS::kEmpty);
  PutInt(k[0], u"PLAIN", 1);
  EXPECT_EQ(list.KeyField(), enS::kEmpty);  // a field without sources is no key field
  PutInt(k[0], u"SRC", 1);
  // UNSET stands before SRC in the table but is passed over, because the record has no such
  // member.
  EXPECT_EQ(list.KeyField(), kSrc);
  CJValue own = EmptyValue();
  own.SetKind('n');
  own.SetWord(0, 0xC7000000);
  PutValue(k[0], CRecordList::kKeyFieldKey, own);
  EXPECT_EQ(list.KeyField(), 0xC7000000u);  // the built-in member wins

  CJValue& second = ValuePool().GetNode(k[1])->value;
  EXPECT_EQ(list.KeyOfNode(second), enS::kEmpty);
  PutInt(k[1], u"SRC", 5);
  EXPECT_EQ(list.KeyOfNode(ValuePool().GetNode(k[1])->value), kSrc);
  CJValue small = EmptyValue();
  small.SetKind('u');
  small.SetWord(0, 17);  // a plain handle word reads as the bare packed key
  PutValue(k[1], CRecordList::kKeyFieldKey, small);
  EXPECT_EQ(list.KeyOfNode(ValuePool().GetNode(k[1])->value), 0x80000000u);
}

TEST_F(RecordListTest, FieldAccessorsByKey) {
  const uint32_t kName = enS::FromText(u"NM");
  table.fields.emplace_back(kName);
  CRecordList list(&table);
  ASSERT_EQ(list.FieldAccessors().size(), 1u);
  // The key is looked up with its form bit flipped and must still match, as key comparison leaves
  // that bit out.
  CRecField* field = list.FieldByKey(kName ^ enS::kKeyFormBit);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->list, &list);
  EXPECT_EQ(field->fieldDef, nullptr);
  // These keys have accessors although the table defines one field only, and they do not count in
  // the size of FieldAccessors.
  for (uint32_t builtIn : {0x84990000u, 0x85100000u, 0x85970000u}) {
    CRecField* accessor = list.FieldByKey(builtIn);
    ASSERT_NE(accessor, nullptr);
    EXPECT_TRUE(enS::Equal(accessor->key, builtIn));
  }
  EXPECT_EQ(list.FieldByKey(enS::FromText(u"NONE")), nullptr);
}

TEST_F(RecordListTest, TablesOrderByKeyWithoutBit30) {
  CTableDef first, second, same;
  first.key = enS::FromText(u"AAA");
  second.key = enS::FromText(u"BBB");
  // Differs from the first key in the form bit alone, so the two lists are neither before nor
  // after each other and count as the same table.
  same.key = first.key ^ enS::kKeyFormBit;
  CRecordList a(&first), b(&second), c(&same), none;
  EXPECT_TRUE(b.TableAfter(a));
  EXPECT_FALSE(a.TableAfter(b));
  EXPECT_TRUE(a.TableBefore(b));
  EXPECT_FALSE(a.TableBefore(c));
  EXPECT_FALSE(a.TableAfter(c));
  EXPECT_TRUE(a.SameTable(c));
  EXPECT_FALSE(a.SameTable(b));
  // A list on the default table, which has no key, takes no place in the order, yet SameTable
  // answers true for it.
  EXPECT_FALSE(none.TableAfter(a));
  EXPECT_FALSE(a.TableBefore(none));
  EXPECT_TRUE(none.SameTable(b));
}

TEST_F(RecordListTest, ARecordListSortsManyRecordsByTheirKeys) {
  SetSortKeys(table, {u"A + TICK", u"N + TICK"});
  // A parent of its own keeps the five fixture records out of this list.
  const uint32_t big = NewNodeHandle();
  // The fixed seed gives the same data on each run. With at most 50 values of A over 3000 records
  // there are many ties, so the second key does much of the work.
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    const uint32_t record = Child(big, kK);
    PutInt(record, u"A", int(random() % 50));
    PutInt(record, u"N", i);
  }
  CRecordList list(&table);
  ASSERT_TRUE(list.BindTable(big));
  CountingFields ticks;
  list.Sort();
  // Two keys for 3000 records give 6000 evaluations at most; checked before the walk, so that only
  // the sort is measured.
  EXPECT_LE(ticks.calls, 6000);
  int64_t lastA = -1, lastN = -1;
  int count = 0;
  for (list.First(); !list.AtEnd(); list.Next(), ++count) {
    const int64_t a = list.GetInt(enS::FromText(u"A")), n = list.GetInt(enS::FromText(u"N"));
    // N is different in each record, so the pairs of A and N must rise strictly; a record out of
    // place or met twice fails here. Both start values lie below the smallest possible ones.
    EXPECT_TRUE(a > lastA || (a == lastA && n > lastN));
    lastA = a;
    lastN = n;
  }
  EXPECT_EQ(count, 3000);
}

TEST(RecordHandleSortTest, LargeInputsNeedOnlyAShallowStack) {
  constexpr int32_t kCount = 100000;
  std::vector<uint32_t> values(kCount);
  std::mt19937 random(11);
  // Four shapes: random with many ties, rising, falling and all equal. Ordered and equal inputs
  // are those on which a simple quicksort recurses deepest. Handles are plain indexes into values,
  // which the comparison reads by reference.
  const auto shape = [&](int kind) {
    std::vector<uint32_t> handles(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
      switch (kind) {
        case 0: values[i] = random() % 1000; break;
        case 1: values[i] = uint32_t(i); break;
        case 2: values[i] = uint32_t(kCount - i); break;
        default: values[i] = 42; break;
      }
      handles[i] = uint32_t(i);
    }
    return handles;
  };
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    std::vector<uint32_t> handles = shape(kind);
    // The sort returns the depth it reached. As 2 to the 17th is 131,072, 17 halvings cover the
    // input, and the bound allows 35.
    const int32_t deepest = SortRecordHandles(
        handles.data(), kCount, [&](uint32_t a, uint32_t b) { return values[a] < values[b]; });
    EXPECT_LE(deepest, 2 * 17 + 1);  // about log2(100,000), far below the stack's room
    EXPECT_TRUE(std::is_sorted(handles.begin(), handles.end(),
                               [&](uint32_t a, uint32_t b) { return values[a] < values[b]; }));
    // Order alone would not notice a handle written twice over another. Sorted by number, the
    // handles must be exactly 0 to 99,999.
    std::vector<uint32_t> sortedHandles = handles;
    std::sort(sortedHandles.begin(), sortedHandles.end());
    std::vector<uint32_t> all(kCount);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(sortedHandles, all);  // a permutation: nothing lost or doubled
  }
}

}  // namespace
