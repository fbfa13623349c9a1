/*
 * Tests the definitions of tables and fields: loading them from store nodes, parsing defaults,
 * value lists and level maps, checking access, preparing expressions, copying and saving. The
 * first fixture resets the store and the global access level, firm number and journal state,
 * because the results depend on them. The second builds on it with a base of three shared fields
 * and a table node whose tab picks two of them. A table gets its owner first, is then loaded and
 * handed to the base, and only Prepare turns its texts into compiled expressions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "platform/Clock.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CTableDef.h"
#include "templates/tables/DefinitionKeys.h"
#include "templates/tables/DefinitionMembers.h"
#include "templates/tables/RecordBaseState.h"
#include "templates/tables/scLevelMap.h"
#include "templates/tests/tables/DefinitionFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using deftest::Child;
using deftest::Key;
using deftest::PutBool;
using deftest::PutInt;
using deftest::PutRef;
using deftest::PutText;

class TableDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryPools();
    SetJournalSuspended(false);
    SetCurrentAccessLevel(0);
    SetCurrentFirmId(0);
  }
  void TearDown() override {
    // These settings are global, so they are put back for whatever test runs next in the same
    // process.
    SetJournalSuspended(false);
    SetCurrentAccessLevel(0);
    SetCurrentFirmId(0);
  }

  // A field definition node of key `name` and kind number `kind`.
  uint32_t FieldNode(std::u16string_view name, int kind) {
    const uint32_t node = NewNodeHandle();
    PutRef(node, u"AS", Key(name));
    PutInt(node, u"TP", kind);
    return node;
  }

  CFieldDef LoadedField(uint32_t node) {
    CFieldDef field;
    field.Load(node);
    return field;
  }
};

TEST_F(TableDefTest, KindNumbersMapBothWays) {
  // The position of a letter is its kind number. The letter s stands at 0 and at 7 and maps back
  // to 0, which is why the second loop leaves out 7.
  const char kinds[] = "sidcfalsbthqn";
  for (int number = 0; number < 13; ++number) EXPECT_EQ(FieldKindOfNumber(number), kinds[number]);
  // Numbers outside 0 to 12 give 'e', and both 'e' and an unknown letter give 13, so a bad number
  // does not come back as itself.
  EXPECT_EQ(FieldKindOfNumber(13), 'e');
  EXPECT_EQ(FieldKindOfNumber(-1), 'e');
  for (int number : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
    EXPECT_EQ(FieldKindNumber(FieldKindOfNumber(number)), number);
  }
  EXPECT_EQ(FieldKindNumber('e'), 13);
  EXPECT_EQ(FieldKindNumber('y'), 13);
}

TEST_F(TableDefTest, AFieldLoadsItsMembersAndAccessObject) {
  // Kind number 1 is 'i', so the default text "-5" below is parsed as an integer.
  const uint32_t node = FieldNode(u"NM", 1);
  PutText(node, u"CN", u"Имя");
  PutText(node, u"FT", u"%05d");
  PutText(node, u"DF", u"-5");
  PutText(node, u"RA", u"PEOPLE");
  PutBool(node, u"BF", false);
  // Access levels can come as a child object, whose R, W and D land in slots 0, 1 and 4.
  const uint32_t access = Child(node, u"UL");
  PutInt(access, u"R", 2);
  PutInt(access, u"W", 3);
  PutInt(access, u"D", 7);
  const CFieldDef field = LoadedField(node);
  EXPECT_EQ(field.caption, u"Имя");
  EXPECT_EQ(field.kind, 'i');
  EXPECT_EQ(field.key, Key(u"NM"));
  EXPECT_EQ(field.format, u"%05d");
  EXPECT_EQ(field.defaultValue.Kind(), 'i');
  EXPECT_EQ(field.defaultValue.Word64(), -5);
  EXPECT_EQ(field.refTableKey, Key(u"PEOPLE"));
  EXPECT_FALSE(field.flag);
  EXPECT_EQ(field.access[0], 2);
  EXPECT_EQ(field.access[1], 3);
  EXPECT_EQ(field.access[4], 7);

  const uint32_t plain = FieldNode(u"X", 0);
  // The other form: the levels stand directly in the field node, under names of their own, and
  // fill the same slots. A level of -1 is kept as it is.
  PutInt(plain, u"ULR", 4);
  PutInt(plain, u"ULW", -1);
  const CFieldDef second = LoadedField(plain);
  EXPECT_EQ(second.access[0], 4);
  EXPECT_EQ(second.access[1], -1);
  // No BF member was stored for this field, so the flag is on unless a node turns it off.
  EXPECT_TRUE(second.flag);
  EXPECT_EQ(LoadedField(NewNodeHandle()).kind, 's');
}

TEST_F(TableDefTest, DefaultsParseByKind) {
  struct Row {
    int kind;
    std::u16string_view text;
    uint8_t wantKind;
    int64_t wantWord;
  };
  // A currency word counts ten-thousandths, and the digits after the point are read as a number of
  // hundredths: 12.5 gives 120000 + 5 * 100 = 120500, while 12.50 gives 120000 + 50 * 100 =
  // 125000. A true boolean is stored as -1. The word NULL, in either case, gives an empty value of
  // kind 0.
  const Row rows[] = {
      {3, u"12.5", 'c', 120500},  {3, u"12.50", 'c', 125000}, {3, u"12", 'c', 120000},
      {8, u"true", 'b', -1},      {8, u"TRUE", 'b', -1},      {8, u"1", 'b', 0},
      {1, u"-5", 'i', -5},        {9, u"3", 'i', 3},          {1, u"NULL", 0, 0},
      {0, u"null", 0, 0},         {1, u"AUTO", 'e', 0},       {5, u"CURRENT", 'e', 0},
      {5, u"other", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()) + " kind " +
                 std::to_string(row.kind));
    CFieldDef field;
    field.kind = FieldKindOfNumber(row.kind);
    field.defaultText = std::u16string(row.text);
    field.ParseDefault();
    EXPECT_EQ(field.defaultValue.Kind(), row.wantKind);
    EXPECT_EQ(field.defaultValue.Word64(), row.wantWord);
  }
  CFieldDef real;
  real.kind = 'l';
  // A real number may be written with a comma as its decimal sign.
  real.defaultText = u"2,5";
  real.ParseDefault();
  EXPECT_EQ(real.defaultValue.Kind(), 'l');
  EXPECT_DOUBLE_EQ(real.defaultValue.Real(), 2.5);

  CFieldDef text;
  text.defaultText = u"Firm [FIRM] and [FIRM]";
  // Has to be set before ParseDefault, which puts the current number into the text, at both marks,
  // while parsing.
  SetCurrentFirmId(42);
  text.ParseDefault();
  EXPECT_EQ(text.defaultValue.GetText(), u"Firm 42 and 42");
}

TEST_F(TableDefTest, DateDefaults) {
  CFieldDef field;
  field.kind = 'd';
  // The parts run from year to second, divided by dashes.
  field.defaultText = u"2001-02-03-04-05-06";
  field.ParseDefault();
  ASSERT_EQ(field.defaultValue.Kind(), 'd');
  CDateTime::Parts parts = CDateTime(field.defaultValue.Word64()).GetParts();
  EXPECT_EQ(parts.year, 2001);
  EXPECT_EQ(parts.month, 2);
  EXPECT_EQ(parts.day, 3);
  EXPECT_EQ(parts.hour, 4);
  EXPECT_EQ(parts.minute, 5);
  EXPECT_EQ(parts.second, 6);

  field.defaultText = u"2001-02";  // the missing day is clamped to the first
  // Parsing again replaces the earlier value completely: the hour, minute and second of the first
  // text are gone.
  field.ParseDefault();
  parts = CDateTime(field.defaultValue.Word64()).GetParts();
  EXPECT_EQ(parts.day, 1);
  EXPECT_FALSE(parts.HasTime());

  platform::LocalTime now{};
  now.year = 2024;
  now.month = 7;
  now.day = 9;
  now.hour = 10;
  // Freezes the clock before TODAY is parsed, so the expected date does not depend on the day of
  // the run. The hour is taken over as well, not just the date.
  platform::ScopedClock clock(now);
  field.defaultText = u"TODAY";
  field.ParseDefault();
  parts = CDateTime(field.defaultValue.Word64()).GetParts();
  EXPECT_EQ(parts.year, 2024);
  EXPECT_EQ(parts.month, 7);
  EXPECT_EQ(parts.day, 9);
  EXPECT_EQ(parts.hour, 10);
}

TEST_F(TableDefTest, ValueLists) {
  const uint32_t node = FieldNode(u"YES", 8);
  PutText(node, u"LI", u"да|нет");
  const CFieldDef boolean = LoadedField(node);
  ASSERT_EQ(boolean.valueList.size(), 2u);
  // The bar divides the entries, and the key of an entry is its position from 0.
  EXPECT_EQ(boolean.valueList[0].key, 0u);
  EXPECT_EQ(boolean.valueList[0].text, u"да");
  EXPECT_EQ(boolean.valueList[1].key, 1u);
  EXPECT_EQ(boolean.valueList[1].text, u"нет");

  CTableDef table;
  table.AddLevelMap(u"Страна", u"1");
  table.AddLevelMap(u"Город", u"2");
  CFieldDef level(defkey::kLevelKey);
  level.kind = 'i';
  // A level field takes its entries from the level maps of its owning table, so the owner must be
  // set first. The empty text still gives two entries, one for each map.
  level.owningTable = &table;
  EXPECT_EQ(level.BuildValueList(u""), 2);
  EXPECT_EQ(level.valueList[1].text, u"Город");

  CFieldDef other(Key(u"OTHER"));
  other.kind = 'i';
  // Neither an integer field with an ordinary key nor a text field builds a list, even when the
  // text has entries.
  EXPECT_EQ(other.BuildValueList(u"a|b"), 0);
  CFieldDef reference(Key(u"REF"));
  reference.kind = 's';
  EXPECT_EQ(reference.BuildValueList(u"a|b"), 0);
}

TEST_F(TableDefTest, ReadOnlyAndVisible) {
  CFieldDef field;
  // Slot 1 is the level needed for writing: with 2 required, level 1 may only read and level 2 may
  // write.
  field.access[1] = 2;
  SetCurrentAccessLevel(1);
  EXPECT_TRUE(field.IsReadOnly());
  SetCurrentAccessLevel(2);
  EXPECT_FALSE(field.IsReadOnly());
  // A suspended journal makes the field read-only even for a level that is otherwise high enough.
  SetJournalSuspended(true);
  EXPECT_TRUE(field.IsReadOnly());
  SetJournalSuspended(false);
  // A required level of -1 is not met by level 2, so it closes the field instead of opening it.
  field.access[1] = -1;
  EXPECT_TRUE(field.IsReadOnly());

  CTableDef table;
  table.flags = 0x10;
  table.access[0] = 2;
  SetCurrentAccessLevel(2);
  EXPECT_TRUE(table.IsVisible());
  SetCurrentAccessLevel(1);
  EXPECT_FALSE(table.IsVisible());
  SetCurrentAccessLevel(5);
  // Adding bit 0x08 hides the table although level 5 is above the required 2. The value 0xD0 has
  // 0x10 without 0x08, so the table shows again.
  table.flags = 0x18;
  EXPECT_FALSE(table.IsVisible());
  table.flags = 0xD0;
  EXPECT_TRUE(table.IsVisible());
  table.access[0] = -1;
  EXPECT_FALSE(table.IsVisible());
}

TEST_F(TableDefTest, LevelMaps) {
  CTableDef table;
  EXPECT_EQ(table.flags & CTableDef::kLevelledFlag, 0u);
  table.AddLevelMap(u"Уровни", u"1|3|2");
  EXPECT_NE(table.flags & CTableDef::kLevelledFlag, 0u);
  const scLevelMap& map = table.levelMaps.at(0);
  EXPECT_EQ(map.Count(), 3);
  // The text counts levels from 1, the map from 0: "1|3|2" is held as 0, 2, 1.
  EXPECT_EQ(map.Get(0), 0);
  EXPECT_EQ(map.Get(1), 2);
  EXPECT_EQ(map.Get(2), 1);
  EXPECT_EQ(map.Get(9), 1);   // past the end: the last
  EXPECT_EQ(map.Get(-4), 0);  // negative: the first
  const scLevelMap none;
  // A map without values counts -1 and hands the index back unchanged, whereas a filled one clamps
  // it to its ends.
  EXPECT_EQ(none.Count(), -1);
  EXPECT_EQ(none.Get(7), 7);
}

// A base sharing fields F1 … F3 and a table node with one tab listing F3 and F1.
class LoadedTableTest : public TableDefTest {
 protected:
  void SetUp() override {
    // Runs first because it resets the memory pools; nodes made before it would be lost.
    TableDefTest::SetUp();
    for (std::u16string_view name : {u"F1", u"F2", u"F3"}) {
      CFieldDef field(Key(name), std::u16string(name));
      // The shared fields must be in the base before a table is loaded, since the table's own
      // fields are made from them by key.
      base.PutSharedField(field);
    }
    node = NewNodeHandle();
    PutRef(node, u"AS", Key(u"PERSON"));
    PutText(node, u"CN", u"Люди");
    PutInt(node, u"ICON", 0);
    tab = Child(node, u"TB");
    PutText(tab, u"NM", u"Главная");
    // The last argument lets several MP members stand side by side; their order is the order of
    // the fields in the tab, F3 before F1.
    PutRef(tab, u"MP", Key(u"F3"), true);
    PutRef(tab, u"MP", Key(u"F1"), true);
  }

  CTableDef& Load() {
    std::unique_ptr<CTableDef> table = std::make_unique<CTableDef>();
    // Set before Load, which reaches the shared fields through the owner. The base takes over the
    // table afterwards, and the returned reference points at the base's object.
    table->owner = &base;
    table->Load(node);
    return *base.AddTable(std::move(table));
  }

  COpenBase base;
  uint32_t node = 0;
  uint32_t tab = 0;
};

TEST_F(LoadedTableTest, FieldsInTabOrderFromTheSharedFields) {
  CTableDef& table = Load();
  EXPECT_EQ(table.key, Key(u"PERSON"));
  EXPECT_EQ(table.name, u"Люди");
  EXPECT_EQ(table.count, 1);  // a count word 0 becomes 1
  EXPECT_EQ(table.flags, 0xD0u);
  ASSERT_EQ(table.fields.size(), 2u);
  EXPECT_EQ(table.fields[0].key, Key(u"F3"));
  EXPECT_EQ(table.fields[1].key, Key(u"F1"));
  EXPECT_EQ(table.fields[0].owningTable, &table);
  // F2 is in no tab and so not among the table's own fields; the lookup goes on to the shared
  // field of the base.
  EXPECT_EQ(table.FindFieldByName(u"F2"), base.SharedField(Key(u"F2")));
  EXPECT_EQ(table.FindField(0xC5970000), &table.shortNameField);
  EXPECT_EQ(table.FindField(Key(u"NONE")), nullptr);
  EXPECT_EQ(base.FindTableByName(u"PERSON"), &table);
  EXPECT_EQ(base.FindTable(Key(u"PERSON") ^ enS::kKeyFormBit), &table);
  // Close drops both tables and shared fields. From here on the test asks only by key and leaves
  // the table reference alone.
  base.Close();
  EXPECT_EQ(base.FindTable(Key(u"PERSON")), nullptr);
  EXPECT_EQ(base.SharedField(Key(u"F1")), nullptr);
}

TEST_F(LoadedTableTest, FlagsSortAndLevelMaps) {
  PutBool(node, u"MSFI", true);   // bit 0
  PutBool(node, u"MSAI", false);  // bit 7
  PutText(node, u"SR", u"A|B DESC");
  const uint32_t levels = Child(node, u"LM");
  PutText(levels, u"NM", u"Уровень");
  PutText(levels, u"MP", u"1|3|2");
  PutRef(node, u"KT", Key(u"KA"), true);
  PutRef(node, u"KT", Key(u"KB"), true);
  PutRef(node, u"MT", Key(u"LINKED"));
  CTableDef& table = Load();
  // From the default 0xD0, MSFI adds 0x01, the level map adds 0x04 and the false MSAI takes away
  // 0x80, which leaves 0x55.
  EXPECT_EQ(table.flags, (0xD0u | 0x01u | 0x04u) & ~0x80u);
  ASSERT_EQ(table.levelMaps.size(), 1u);
  EXPECT_EQ(table.levelMaps[0].name, u"Уровень");
  EXPECT_EQ(table.levelMaps[0].Get(1), 2);
  ASSERT_NE(table.Keys(), nullptr);
  EXPECT_EQ(table.Keys()->Count(), 2);
  EXPECT_EQ(table.linkKey, Key(u"LINKED"));
  // The bar separates two sort keys, and DESC at the end sets the direction of the whole table.
  // Preparing again replaces the keys and the direction, and the word is accepted in small letters
  // too.
  table.Prepare();
  EXPECT_EQ(table.sortKeys.size(), 2u);
  EXPECT_FALSE(table.ascending);
  table.sortText = u"a|b desc";
  table.Prepare();
  EXPECT_EQ(table.sortKeys.size(), 2u);
  EXPECT_FALSE(table.ascending);
  table.sortText = u"A";
  table.Prepare();
  EXPECT_EQ(table.sortKeys.size(), 1u);
  EXPECT_TRUE(table.ascending);
}

TEST_F(LoadedTableTest, ALoneTabWithoutKeysShowsEveryField) {
  const uint32_t bare = NewNodeHandle();
  PutRef(bare, u"AS", Key(u"ALL"));
  const uint32_t only = Child(bare, u"TB");
  PutText(only, u"NM", u"Все");
  // Load reads the node member, so this puts the bare definition in place of the one from SetUp.
  // Its only tab lists no fields and gets all three shared ones.
  node = bare;
  CTableDef& table = Load();
  ASSERT_EQ(table.tabs.size(), 1u);
  EXPECT_EQ(table.tabs[0].fieldKeys.size(), 3u);
  EXPECT_EQ(table.fields.size(), 3u);
}

TEST_F(LoadedTableTest, RememberedTablesAndTheTableKey) {
  PutBool(node, u"MSVI", true);  // bit 4 (0x10) is set by default; keep it
  CTableDef& table = Load();
  // Loading a table leaves its key in the shared fields it uses, so a field knows where it
  // appears.
  EXPECT_EQ(base.SharedField(Key(u"F3"))->tableKeys, std::vector<uint32_t>{Key(u"PERSON")});
  CFieldDef field;
  EXPECT_EQ(field.TableKey(), enS::kEmpty);
  field.AddTableKey(Key(u"T1"));
  field.AddTableKey(Key(u"T2"));
  // The same key with its form bit flipped counts as a duplicate and is not added.
  field.AddTableKey(Key(u"T1") ^ enS::kKeyFormBit);
  EXPECT_EQ(field.tableKeys.size(), 2u);
  EXPECT_EQ(field.TableKey(), Key(u"T2"));  // no base: the last
  field.owningTable = &table;
  // With an owner, the field can see the base's preferred tables, and a match there goes before
  // the key added last.
  base.preferredTables = {Key(u"T1")};
  EXPECT_EQ(field.TableKey(), Key(u"T1"));
}

TEST_F(LoadedTableTest, PrepareCompilesTheTablesExpressions) {
  testsupport::ScriptedPresenter presenter;
  CTableDef& table = Load();
  CFieldDef& first = table.fields[0];
  // The bar divides the sources, and each part may be a whole expression, which makes three here.
  // All texts have to be set before Prepare, which compiles them.
  first.sourceTexts = u"F1|F2 + 1|F3";
  CFieldDef& second = table.fields[1];
  second.kind = 'q';
  second.computedTexts = u"F3 + 1";
  second.refTableName = u"PEOPLE";
  // The base has no table PEOPLE, and after Prepare both the name and the key of the reference are
  // empty.
  second.refTableKey = Key(u"PEOPLE");
  table.Prepare();
  EXPECT_TRUE(table.prepared);
  EXPECT_EQ(table.shortNameText, u"F3");  // the first field's key text
  EXPECT_EQ(table.shortNameField.kind, 'q');
  EXPECT_FALSE(table.shortNameField.computed.Tokens().empty());
  EXPECT_EQ(table.shortNameField.owningTable, &table);
  EXPECT_EQ(first.sourceExpressions.size(), 3u);
  EXPECT_FALSE(second.computed.Tokens().empty());
  EXPECT_TRUE(second.refTableName.empty());
  EXPECT_EQ(second.refTableKey, enS::kEmpty);
  EXPECT_TRUE(presenter.Asked().empty());
  table.Prepare();  // again: the sources are not doubled
  EXPECT_EQ(first.sourceExpressions.size(), 3u);
}

TEST_F(LoadedTableTest, CopiesAreDeepAndOwnTheirFields) {
  CTableDef& table = Load();
  table.Prepare();
  CTableDef copy(table);
  ASSERT_EQ(copy.fields.size(), 2u);
  // Each field points back to its table, so a copy has to turn these pointers to itself; otherwise
  // they would still lead to the source. Assignment is checked separately further down.
  EXPECT_EQ(copy.fields[0].owningTable, &copy);
  EXPECT_EQ(copy.shortNameField.owningTable, &copy);
  copy.fields[0].caption = u"changed";
  EXPECT_EQ(table.fields[0].caption, u"F3");
  CTableDef assigned;
  assigned = table;
  EXPECT_EQ(assigned.fields[1].owningTable, &assigned);
  EXPECT_EQ(assigned.key, table.key);
}

TEST_F(LoadedTableTest, SaveThenLoadGivesTheSameDefinition) {
  PutText(node, u"SR", u"F1 DESC");
  PutText(node, u"LF", u"F1 + F3");
  PutInt(node, u"ULR", 3);
  PutRef(node, u"KT", Key(u"KA"), true);
  const uint32_t levels = Child(node, u"LM");
  PutText(levels, u"NM", u"Уровень");
  PutText(levels, u"MP", u"2|1");
  CTableDef& table = Load();
  const uint32_t saved = NewNodeHandle();
  // Saved into a new node, so whatever the second table loads must have been written by Save.
  // Neither table is prepared, and the comparison is between texts and not compiled expressions.
  table.Save(saved);
  CTableDef again;
  again.owner = &base;
  again.Load(saved);
  EXPECT_EQ(again.key, table.key);
  EXPECT_EQ(again.name, table.name);
  EXPECT_EQ(again.count, table.count);
  EXPECT_EQ(again.sortText, table.sortText);
  EXPECT_EQ(again.shortNameText, table.shortNameText);
  EXPECT_EQ(again.flags, table.flags);
  EXPECT_EQ(again.access[0], 3);
  ASSERT_EQ(again.tabs.size(), 1u);
  EXPECT_EQ(again.tabs[0].name, table.tabs[0].name);
  EXPECT_EQ(again.tabs[0].fieldKeys, table.tabs[0].fieldKeys);
  ASSERT_EQ(again.levelMaps.size(), 1u);
  EXPECT_EQ(again.levelMaps[0].values, table.levelMaps[0].values);
  EXPECT_EQ(again.Keys()->Count(), 1);
  EXPECT_EQ(again.fields.size(), table.fields.size());
  EXPECT_FALSE(HasDefinitionMember(saved, defkey::kNumber));  // zero numbers skipped

  CFieldDef field(Key(u"NM"), u"Имя");
  field.kind = 'c';
  field.format = u"%d";
  field.defaultText = u"12.5";
  field.access[1] = 2;
  const uint32_t fieldNode = NewNodeHandle();
  // The default travels as text and is parsed again on loading: 12.5 becomes 120500 once more. The
  // field has no sources, and Save writes no member for them.
  field.Save(fieldNode);
  CFieldDef loaded;
  loaded.Load(fieldNode);
  EXPECT_EQ(loaded.key, field.key);
  EXPECT_EQ(loaded.caption, field.caption);
  EXPECT_EQ(loaded.kind, 'c');
  EXPECT_EQ(loaded.format, field.format);
  EXPECT_EQ(loaded.access[1], 2);
  EXPECT_EQ(loaded.defaultValue.Word64(), 120500);
  EXPECT_FALSE(HasDefinitionMember(fieldNode, defkey::kSources));
}

TEST_F(TableDefTest, TheSecondFlagsForm) {
  const uint32_t node = NewNodeHandle();
  // A node that holds no flags reads as the default 0xD0.
  EXPECT_EQ(TableFlagsLoad(node), 0xD0u);
  // 0x25 has bits 0, 2 and 5 set, so the first boolean reads true and the second, for bit 1,
  // false.
  TableFlagsSave(node, 0x25);
  EXPECT_EQ(TableFlagsLoad(node), 0x25u);
  EXPECT_TRUE(DefinitionBool(node, defkey::kFlagBooleans2[0]));
  EXPECT_FALSE(DefinitionBool(node, defkey::kFlagBooleans2[1]));
}

}  // namespace
