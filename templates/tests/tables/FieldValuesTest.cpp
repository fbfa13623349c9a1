/*
 * Checks how a table field yields its value and its display text, and how values are found in a
 * list of stream items. The fixture puts a record K with N = 7 under a parent node and creates the
 * matching table in the global field set. Its tests add field definitions, bind a CRecordList to
 * the parent and read through the list's CRecField objects. The stream item tests need no table:
 * they write items with a CValStreamWriter, then search them directly or through an expression
 * bound to a field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/CJPath.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/RecordShortName.h"
#include "core/store/enS.h"
#include "core/time/CDateTime.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/StreamItems.h"
#include "templates/expressions/stExprToken.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CRecField.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tables/StreamItemValue.h"
#include "core/stream/CValStreamWriter.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace {

using recordtest::Child;
using recordtest::PutInt;
using recordtest::PutText;
using recordtest::PutValue;

uint32_t Key(std::u16string_view name) { return enS::FromText(name); }

// A text that does not compile is reported as a test failure, but the expression is still
// returned, because a function with a result can use EXPECT and not ASSERT.
CExpression Compiled(std::u16string_view text) {
  CExpression expression;
  EXPECT_TRUE(CExpression::Compile(text, expression));
  return expression;
}

// One record R under P (key K) and the global base's table of K, whose fields are added by the
// tests; the base's tables share the field N.
class FieldValuesTest : public ::testing::Test {
 protected:
  // The table is a reference, so it has to be bound here, before SetUp runs. FreshTable therefore
  // empties the global field set first and then adds the table.
  FieldValuesTest() : table(FreshTable()) {}

  static CTableDef& FreshTable() {
    recordtest::EmptyGlobalFieldSet();
    return recordtest::AddBaseTable(Key(u"K"));
  }

  // The record needs the table's key K, or a list of the table would not pick it up under the
  // parent.
  void SetUp() override {
    recordtest::AddSharedField(u"N", 'i');
    parent = NewNodeHandle();
    record = Child(parent, Key(u"K"));
    PutInt(record, u"N", 7);
    table.fields.reserve(32);  // the tests hold references to the fields they add
  }
  void TearDown() override { recordtest::EmptyGlobalFieldSet(); }

  // The returned reference points into table.fields, so it holds while the vector stays within the
  // capacity reserved in SetUp.
  CFieldDef& AddField(std::u16string_view name, uint8_t kind) {
    table.fields.emplace_back(Key(name));
    table.fields.back().kind = kind;
    table.fields.back().owningTable = &table;
    return table.fields.back();
  }

  // A list of the table on the record.
  std::unique_ptr<CRecordList> OnRecord() {
    auto list = std::make_unique<CRecordList>(&table);
    EXPECT_TRUE(list->BindTable(parent));
    list->First();
    EXPECT_EQ(list->Current(), record);
    return list;
  }

  CTableDef& table;
  uint32_t parent = 0;
  uint32_t record = 0;
};

// N is 7, so CALC gives 7 * 2 = 14. SRC tries its expressions in order: NONE is empty, N + 1 gives
// 8, and the search stops there; going on to N + 2 would show as 9.
TEST_F(FieldValuesTest, ComputedSourcedAndStoredValues) {
  AddField(u"CALC", 'q').computed = Compiled(u"N * 2");
  CFieldDef& sourced = AddField(u"SRC", 'i');
  sourced.sourceExpressions = {Compiled(u"NONE"), Compiled(u"N + 1"), Compiled(u"N + 2")};
  CFieldDef& empty = AddField(u"EMPTY", 's');
  empty.sourceExpressions = {Compiled(u"NONE"), Compiled(u"GONE")};
  AddField(u"N", 'i');
  std::unique_ptr<CRecordList> list = OnRecord();

  CJValue value = EmptyValue();
  list->FieldByKey(Key(u"CALC"))->GetValue(value, false);
  EXPECT_EQ(ExprToInt(value), 14);
  CRecField& source = *list->FieldByKey(Key(u"SRC"));
  source.GetValue(value, true);
  EXPECT_EQ(ExprToInt(value), 8);  // the first non-empty result
  source.GetValue(value, false);
  EXPECT_EQ(value.Kind(), 0);      // without sources: empty
  // The field counts as missing although its sources give 8, since the record has no SRC member
  // yet. GetInt below still goes through the sources.
  EXPECT_TRUE(source.IsMissing());
  EXPECT_FALSE(source.IsKeyField());
  EXPECT_EQ(source.GetInt(), 8);
  list->FieldByKey(Key(u"EMPTY"))->GetValue(value, true);
  EXPECT_TRUE(value.IsEmpty());    // the last, empty result
  list->FieldByKey(Key(u"N"))->GetValue(value, true);
  EXPECT_EQ(ExprToInt(value), 7);
  EXPECT_FALSE(list->FieldByKey(Key(u"N"))->IsMissing());

  // A sourced field that is the record's key field reads its stored member.
  PutInt(record, u"SRC", 99);
  // Storing the member is enough to make SRC the key field of the list that is already open. From
  // then on 99 wins over the computed 8, whichever flag is passed.
  EXPECT_EQ(list->KeyField(), Key(u"SRC"));
  EXPECT_TRUE(source.IsKeyField());
  source.GetValue(value, false);
  EXPECT_EQ(ExprToInt(value), 99);
  source.GetValue(value, true);
  EXPECT_EQ(ExprToInt(value), 99);

  // The same decision on any node.
  const uint32_t other = Child(parent, Key(u"K"));
  PutInt(other, u"N", 1);
  // The list still stands on the first record, but the expressions are evaluated on the node
  // passed in, whose N is 1: 1 + 1 = 2, not 8.
  sourced.GetValueOn(value, true, other, list.get());
  EXPECT_EQ(ExprToInt(value), 2);
  sourced.GetValueOn(value, false, other, list.get());
  EXPECT_EQ(value.Kind(), 0);
  // Entry 0 is CALC, the first field added, which gives 1 * 2 = 2 on this node.
  table.fields[0].GetValueOn(value, true, other, list.get());
  EXPECT_EQ(ExprToInt(value), 2);
}

// Each row becomes one field and one stored member of the same record, so a single list can show
// every kind side by side.
TEST_F(FieldValuesTest, DisplayTextsByKind) {
  struct Row {
    std::u16string_view name;
    uint8_t kind;
    CJValue stored;
    std::u16string_view format;
    std::u16string_view list;
    std::u16string_view text;
  };
  CDateTime march(0);
  march.Set(1980, 3, 5, 0, 0, 0, true, false);
  CJValue date = EmptyValue();
  date.SetKind('d');
  date.SetWord64(march.GetRaw());
  CJValue yes = EmptyValue();
  SetBool(yes, true);
  CJValue no = EmptyValue();
  SetBool(no, false);
  CJValue amount = EmptyValue();
  // Currency is held in ten-thousandths: 12345600 / 10000 = 1234.56, shown as 1234 rubles 56
  // kopecks.
  SetCurrency(amount, 12345600);
  CJValue big = EmptyValue();
  // This number does not fit in 32 bits, so a display path that narrowed it would show other
  // digits.
  SetInt64(big, 5000000000);
  CJValue small = EmptyValue();
  SetInt64(small, 42);
  CJValue real = EmptyValue();
  SetReal(real, 2.5);
  CJValue one = EmptyValue();
  SetInt64(one, 1);
  // The list text for this value has three entries, counted from 0, so 1 picks the second one and
  // 7 lies past the end and gives an empty text.
  CJValue seven = EmptyValue();
  SetInt64(seven, 7);
  CJValue text = EmptyValue();
  SetTextValue(text, u"Иванов");
  const Row rows[] = {
      {u"BY", 'b', yes, u"", u"да|нет", u"да"},
      {u"BN", 'b', no, u"", u"да|нет", u"нет"},
      {u"CA", 'c', amount, u"", u"", u"1234 руб. 56 коп."},
      {u"DA", 'd', date, u"", u"", u"5 марта 1980 г."},
      {u"IB", 'i', big, u"", u"", u"5000000000"},
      {u"IF", 'i', small, u"%05d", u"", u"00042"},
      {u"LR", 'l', real, u"", u"", u"2,500"},
      {u"TO", 't', one, u"", u"ноль|один|два", u"один"},
      {u"TS", 't', seven, u"", u"ноль|один|два", u""},
      {u"ST", 's', text, u"", u"", u"Иванов"},
      {u"HX", 'h', text, u"", u"", u""},
  };
  for (const Row& row : rows) {
    CFieldDef& field = AddField(row.name, row.kind);
    field.format = std::u16string(row.format);
    field.listText = std::u16string(row.list);
    // The yes/no fields need their value list built from the text first; the 't' rows get by with
    // listText alone.
    if (row.kind == 'b') field.BuildValueList(field.listText);
    PutValue(record, Key(row.name), row.stored);
  }
  std::unique_ptr<CRecordList> list = OnRecord();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
    EXPECT_EQ(list->FieldByKey(Key(row.name))->GetText(), row.text);
  }
  // A derived field shows its value through the field's format.
  CFieldDef& derived = table.fields[5];
  // Index 5 is the IF row, with the format %05d and a stored 42. Once the field is computed, the
  // stored number no longer counts: N = 7 is shown as 00007.
  derived.kind = 'q';
  derived.computed = Compiled(u"N");
  EXPECT_EQ(list->FieldByKey(Key(u"IF"))->GetText(), u"00007");
  // A sourced field stored in the record is its key field: the stored value shows.
  derived.kind = 'i';
  derived.sourceExpressions = {Compiled(u"N")};
  EXPECT_EQ(list->FieldByKey(Key(u"IF"))->GetText(), u"00042");
}

// Covers texts that come from outside the member itself: the short name of a referenced record,
// the name of a key, and the caption of a nesting level.
TEST_F(FieldValuesTest, ReferencesKeysAndLevels) {
  AddField(u"REF", 'a');
  const uint32_t named = Child(parent, Key(u"OTHER"));
  CJPath path;
  path.Clear();
  path.handle = named;
  CJValue address = EmptyValue();
  address.InitAddress(path);
  PutValue(record, Key(u"REF"), address);
  CJValue own = EmptyValue();
  own.SetKind('n');
  // A value of kind 'n' carries its key in word 1, and the field shows the name of that key.
  own.SetWord(1, Key(u"PERSON"));
  PutValue(record, CRecordList::kKeyFieldKey, own);
  std::unique_ptr<CRecordList> list = OnRecord();
  CRecField& reference = *list->FieldByKey(Key(u"REF"));
  EXPECT_EQ(reference.GetText(), u"");  // no short names before the registry installs them
  // The hook is global and the setter hands back the one before it, which is put back below so
  // that later tests do not call this lambda.
  const RecordShortNameHook previous = SetRecordShortNameHook(
      [named](uint32_t handle) { return handle == named ? u"Петров" : std::u16string(); });
  EXPECT_EQ(reference.GetText(), u"Петров");
  SetRecordShortNameHook(previous);
  EXPECT_EQ(reference.GetPath().handle, named);
  EXPECT_EQ(list->FieldByKey(CRecordList::kKeyFieldKey)->GetText(), u"PERSON");

  // The two nodes nest K inside K: the record is at level 0, middle at 1 and leaf at 2. Leaf
  // therefore takes the third caption, mapped to "3", and the record takes the first.
  const uint32_t middle = Child(record, Key(u"K"));
  const uint32_t leaf = Child(middle, Key(u"K"));
  table.AddLevelMap(u"Страна", u"1");
  table.AddLevelMap(u"Область", u"2");
  table.AddLevelMap(u"Город", u"3");
  CRecordList deep(&table);
  ASSERT_TRUE(deep.BindTable(middle));
  deep.First();
  ASSERT_EQ(deep.Current(), leaf);
  EXPECT_EQ(deep.FieldByKey(CRecordList::kLevelKey)->GetText(), u"Город");
  EXPECT_EQ(list->FieldByKey(CRecordList::kLevelKey)->GetText(), u"Страна");  // level 0
  // The level and the short name are fields the table carries itself. FieldByKey finds them
  // although no test adds them to table.fields.
  EXPECT_EQ(deep.FieldByKey(CRecordList::kLevelKey)->GetFieldDef(), &table.levelField);
  EXPECT_EQ(deep.FieldByKey(CRecordList::kShortNameKey)->GetFieldDef(), &table.shortNameField);
}

// The length of the result must stay limited whatever the format asks for: %999999999d alone would
// demand almost a billion characters. The exact text is checked for just one of the formats, after
// the loop.
TEST_F(FieldValuesTest, HostileFormatsStayInBounds) {
  CFieldDef field(Key(u"F"));
  CJValue number = EmptyValue();
  SetInt64(number, 42);
  CJValue real = EmptyValue();
  SetReal(real, 1.5);
  for (std::u16string_view format : {u"%s%n", u"%999999999d", u"%d%d", u"%.999999f", u"%", u"%q",
                                     u"%-*d", u"%lln%hhn"}) {
    SCOPED_TRACE(std::string(format.begin(), format.end()));
    field.format = std::u16string(format);
    EXPECT_LE(field.FormatValue(number).size(), 1100u);
    EXPECT_LE(field.FormatValue(real).size(), 2200u);
  }
  // There is one value for two conversions, so the first prints 42 and the second adds nothing.
  field.format = u"%d%d";
  EXPECT_EQ(field.FormatValue(number), u"42");
}

// The items are A = 1, B = text, A = 3 at indexes 0 to 2. The range takes its start and excludes
// its end, and an end of -1 means up to the last item.
TEST(StreamItemValueTest, TheFirstItemOfTheKeyInTheRange) {
  ResetMemoryPools();
  CValStreamWriter writer;
  const uint32_t kA = Key(u"A"), kB = Key(u"B");
  writer.PutInt(1, kA);
  writer.PutText(u"два", kB);
  writer.PutInt(3, kA);
  const uint8_t* const* items = writer.Items();
  const int32_t count = writer.ItemCount();
  CJValue result = EmptyValue();
  EXPECT_TRUE(FindStreamItemValue(items, count, kB, 0, -1, result));
  EXPECT_EQ(result.GetText(), u"два");
  EXPECT_TRUE(FindStreamItemValue(items, count, kA ^ enS::kKeyFormBit, 1, -1, result));
  EXPECT_EQ(ExprToInt(result), 3);  // bit 30 ignored, from index 1 to the end
  // The range 1 to 2 covers just index 1, which is B. The miss also clears the 3 left in result by
  // the call before.
  EXPECT_FALSE(FindStreamItemValue(items, count, kA, 1, 2, result));
  EXPECT_EQ(result.Kind(), 0);
  EXPECT_FALSE(FindStreamItemValue(items, count, Key(u"NONE"), 0, -1, result));
  EXPECT_FALSE(FindStreamItemValue(nullptr, 0, kA, 0, -1, result));
}

TEST(StreamItemValueTest, BoundFieldsReadTheGivenItems) {
  ResetMemoryPools();
  CValStreamWriter writer;
  const uint32_t kA = Key(u"A");
  writer.PutInt(1, kA);
  writer.PutInt(3, kA);
  const StreamItems items(writer.Items(), std::size_t(writer.ItemCount()));
  CFieldDef field(kA);
  stFieldRef ref;
  ref.kind = 0;
  ref.boundField = &field;
  ref.key = kA;
  CExpression expression;
  // An expression made of this single bound field token reports a direct field, and Evaluate then
  // reads the value from the items passed to it.
  expression.AppendToken(1, ExprTokenFromFieldRef(ref));
  ASSERT_NE(expression.DirectField(), nullptr);
  CJValue result = EmptyValue();
  struct Case {
    int32_t from, to;
    int64_t value;
  } cases[] = {{0, -1, 1}, {1, -1, 3}, {1, 2, 3}, {0, 0, 0}, {2, -1, 0}};
  // The same result is reused for all cases, so a miss has to clear it: after {1, 2} leaves 3, the
  // empty range {0, 0} must read as 0. Start 2 lies just past the two items and finds nothing
  // either.
  for (const Case& c : cases) {
    expression.Evaluate(result, 1, 0, 0, nullptr, items, c.from, c.to);
    EXPECT_EQ(ExprToInt(result), c.value) << c.from << " " << c.to;
  }
  // An empty list of items is still the record: nothing found there.
  expression.Evaluate(result, 1, 0, 0, nullptr, items.first(0), 0, -1);
  EXPECT_EQ(result.Kind(), 0);
}

}  // namespace
