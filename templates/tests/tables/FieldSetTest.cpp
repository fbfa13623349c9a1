/*
 * Exercises the field set over a small store: opening and caching record lists, choosing the
 * current one, walking its records, and the names, computed fields, aliases and value lists that
 * depend on it. Nearly all state sits in the one global instance: registry, table base, history,
 * walk position and aliases. Lists opened through another instance land there too. Tests therefore
 * begin from FreshGlobalBase or a newly constructed instance, and put back what they change.
 * Records go into the store and tables into the base before a list is opened; expressions and
 * aggregates then read through the current list, or through an open-record walk when no list is
 * current.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/store/stNode.h"
#include "core/text/CTextSplitter.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprAliases.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tables/RecordBaseState.h"
#include "templates/tests/tables/FieldSetFixture.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace {

using fieldsettest::AddGlobalTable;
using fieldsettest::FreshGlobalBase;
using recordtest::Child;
using recordtest::PutInt;
using recordtest::PutText;

uint32_t Key(std::u16string_view name) { return enS::FromText(name); }

// Compiles the text and evaluates it against the global field set's current state. A failed
// compile is only recorded, so evaluation still runs and the caller's comparison is reported too.
int64_t Evaluated(std::u16string_view text) {
  CExpression expression;
  EXPECT_TRUE(CExpression::Compile(text, expression)) << std::string(text.begin(), text.end());
  CJValue value = EmptyValue();
  expression.Evaluate(value);
  return ExprToInt(value);
}

// The records a repeat block over the current table visits, and the current record afterwards.
std::vector<uint32_t> RepeatWalk(CFieldSet& fieldSet, uint32_t* restored = nullptr) {
  std::vector<uint32_t> visited;
  // The current record is saved as a handle, because the loop below moves the walk that all users
  // of the field set share.
  const uint32_t saved = fieldSet.CurrentRecord();
  for (fieldSet.MoveFirst(); !fieldSet.IsEof(); fieldSet.MoveNext()) {
    visited.push_back(fieldSet.CurrentRecord());
    // Bounds the loop: a walk that never reaches its end stops after 101 records and fails the
    // caller's comparison instead of hanging.
    if (visited.size() > 100) break;
  }
  // A nonzero handle makes that record current again; with 0, when nothing was current before, no
  // record is selected.
  fieldSet.GetRecordset(saved);
  if (restored != nullptr) *restored = fieldSet.CurrentRecord();
  return visited;
}

// The values an instance has before any base, list or walk touches it. The name is also checked by
// length, in UTF-16 units.
TEST(FieldSetNoBaseTest, ConstructedState) {
  CFieldSet fieldSet;
  EXPECT_EQ(fieldSet.shortName, u"ТОРВ");
  EXPECT_EQ(fieldSet.shortName.size(), 4u);
  EXPECT_EQ(fieldSet.currentKey, 0xCC000000u);
  EXPECT_EQ(fieldSet.closedFlag, 1);
  EXPECT_EQ(fieldSet.openFlag, 0);
  EXPECT_EQ(fieldSet.initialFlag, 1);
  EXPECT_EQ(fieldSet.RecordPosition(), 0);
  EXPECT_EQ(fieldSet.RunningNumber(), 0);
  EXPECT_TRUE(fieldSet.Registry().empty());
}

TEST(FieldSetNoBaseTest, NothingToWalk) {
  FreshGlobalBase();
  // The null entry stands for a freshly constructed instance, so the same checks run on the global
  // field set and on a private one.
  for (CFieldSet* fieldSet : {&GlobalFieldSet(), static_cast<CFieldSet*>(nullptr)}) {
    CFieldSet local;
    CFieldSet& set = fieldSet != nullptr ? *fieldSet : local;
    EXPECT_TRUE(set.IsEof());
    EXPECT_EQ(set.CurrentRecord(), 0u);
    EXPECT_EQ(set.GetRecordset(5), nullptr);
    EXPECT_FALSE(set.MoveFirst());
    EXPECT_FALSE(set.MoveNext());
    EXPECT_TRUE(RepeatWalk(set).empty());
  }
  // Walk state is dirtied first: position 4, running number 2 and a history entry for a table that
  // does not exist. Asking for the count then finds no list, answers 0, and has to leave position
  // and number at 0 and a single history entry that names no table.
  CFieldSet& global = GlobalFieldSet();
  global.SetRecordPosition(4);
  global.NextNumber();
  global.NextNumber();
  global.History().Push(Key(u"GONE"));
  EXPECT_EQ(global.GetRecordCount(), 0);
  EXPECT_EQ(global.RecordPosition(), 0);
  EXPECT_EQ(global.RunningNumber(), 0);
  EXPECT_EQ(global.History().Count(), 1);
  EXPECT_EQ(global.History().Current().tableKey, enS::kEmpty);
  // The aggregates see no records.
  for (std::u16string_view text : {u"SUM(X)", u"MIN(X)", u"MAX(X)"}) EXPECT_EQ(Evaluated(text), 0);
}

// Table A (flags 0x10) of three records X = 1, 2, 3, named by NAME; table B (flags 0x08) of
// one record X = 40; table ABCDEF (flags 0x08) of one record; all in the global field set's base.
class FieldSetTest : public ::testing::Test {
 protected:
  // The store and base are emptied first, since doing it later would drop the records. Names
  // follow the index: i = 0 gives X = 1 and "Запись 1", i = 2 gives X = 3 and "Запись 3".
  void SetUp() override {
    root = FreshGlobalBase();
    for (int i = 0; i < 3; ++i) {
      a[i] = Child(root, Key(u"A"));
      PutInt(a[i], u"X", i + 1);
      PutText(a[i], u"NAME", std::u16string(u"Запись ") + char16_t(u'1' + i));
    }
    b = Child(root, Key(u"B"));
    PutInt(b, u"X", 40);
    Child(root, Key(u"ABCDEF"));
    tableA = &AddGlobalTable(u"A", 0x10, u"NAME", {{u"X", 'i'}, {u"NAME", 's'}});
    tableB = &AddGlobalTable(u"B", 0x08, {}, {{u"X", 'i'}});
    AddGlobalTable(u"ABCDEF", 0x08);
  }
  // The field set and the store outlive the test, so they are emptied here; tableA and tableB
  // point into the base and must not be used afterwards.
  void TearDown() override { FreshGlobalBase(); }

  CFieldSet& global = GlobalFieldSet();
  uint32_t root = 0;
  // Handles of A's records in creation order, which is also the order the walks are expected to
  // visit them in.
  uint32_t a[3] = {};
  uint32_t b = 0;
  CTableDef* tableA = nullptr;
  CTableDef* tableB = nullptr;
};

TEST_F(FieldSetTest, OpenRecordsetCachesInTheGlobalInstance) {
  CRecordList* listA = global.OpenRecordset(Key(u"A"));
  ASSERT_NE(listA, nullptr);
  EXPECT_EQ(global.OpenRecordset(Key(u"A")), listA);
  // A key that differs only in the form bit names the same table, so it must find the cached list
  // and not open a second one.
  EXPECT_EQ(global.OpenRecordset(Key(u"A") ^ enS::kKeyFormBit), listA);
  EXPECT_EQ(listA->Count(false), 3);
  EXPECT_EQ(&listA->TableDef(), tableA);

  // The second instance has no tables of its own, yet it opens B: the lookup uses the global base,
  // and the list is cached in the global registry while the frame's own stays empty.
  CFieldSet frame;
  CRecordList* listB = frame.OpenRecordset(Key(u"B"));
  ASSERT_NE(listB, nullptr);
  EXPECT_EQ(frame.OpenRecordset(Key(u"B")), listB);
  EXPECT_TRUE(frame.Registry().empty());
  EXPECT_EQ(global.Registry().size(), 2u);
  EXPECT_EQ(global.CachedRecordset(Key(u"B")), listB);

  // A key naming no table opens nothing and caches nothing.
  EXPECT_EQ(global.OpenRecordset(Key(u"NONE")), nullptr);
  // The registry size is checked after both failed opens, so a null entry left under either key
  // would show.
  EXPECT_EQ(global.OpenRecordset(enS::kEmpty), nullptr);
  EXPECT_EQ(global.Registry().size(), 2u);

  // By name: the first six characters are packed.
  CRecordList* byName = global.OpenRecordsetByName(u"ABCDEFGH");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName, global.OpenRecordset(Key(u"ABCDEF")));
  EXPECT_EQ(global.OpenRecordsetByName(u"A"), listA);
}

TEST_F(FieldSetTest, CurrentRecordsetByHistoryPreferredAndDefaultTables) {
  // Nothing cached: no current list.
  EXPECT_EQ(global.CurrentRecordset(), nullptr);
  // Only B is cached, and B cannot be current by default.
  CRecordList* listB = global.OpenRecordset(Key(u"B"));
  // B has flags 0x08, and 0x08 & 0x18 is 0x08, not 0x10, so it does not qualify. A has 0x10, and
  // 0x10 & 0x18 is 0x10, so it does.
  EXPECT_EQ(global.CurrentRecordset(), nullptr);
  // The first cached table with 0x10 under 0x18 becomes current and is pushed.
  CRecordList* listA = global.OpenRecordset(Key(u"A"));
  EXPECT_EQ(global.CurrentRecordset(), listA);
  // Asking for the current list is not a pure read: when the default is chosen, its table is also
  // pushed onto the history, and later calls find it there.
  EXPECT_TRUE(enS::Equal(global.History().Current().tableKey, Key(u"A")));

  // A history entry with a table names the list.
  global.History().Push(Key(u"B"));
  EXPECT_EQ(global.CurrentRecordset(), listB);

  // With preferred tables only the first counts: cached, it is pushed; not cached, none.
  global.ResetWalk();
  global.openBase.preferredTables = {Key(u"B"), Key(u"A")};
  EXPECT_EQ(global.CurrentRecordset(), listB);
  EXPECT_TRUE(enS::Equal(global.History().Current().tableKey, Key(u"B")));
  global.ResetWalk();
  // ABCDEF is in the base but was never opened. The choice must not fall back to A, although A is
  // cached and would qualify by its flags.
  global.openBase.preferredTables = {Key(u"ABCDEF")};
  EXPECT_EQ(global.CurrentRecordset(), nullptr);
  EXPECT_EQ(global.History().Current().tableKey, enS::kEmpty);
}

TEST_F(FieldSetTest, SelectDefaultTablePushesEveryQualifyingTable) {
  AddGlobalTable(u"C", 0x10);
  // D has both bits: 0x18 & 0x18 is 0x18, not 0x10, so it must be passed over just like B with
  // 0x08.
  AddGlobalTable(u"D", 0x18);
  global.OpenRecordset(Key(u"A"));
  global.OpenRecordset(Key(u"B"));
  CRecordList* listC = global.OpenRecordset(Key(u"C"));
  global.OpenRecordset(Key(u"D"));
  global.SelectDefaultTable();
  // Of the four cached tables only A and C qualify. They are pushed in that order, so C, the last
  // one, ends up current.
  EXPECT_EQ(global.History().Count(), 2);
  EXPECT_TRUE(enS::Equal(global.History().At(0).tableKey, Key(u"A")));
  EXPECT_TRUE(enS::Equal(global.History().Current().tableKey, Key(u"C")));
  EXPECT_EQ(global.CurrentRecordset(), listC);
  // A history that already names a table is left alone.
  global.SelectDefaultTable();
  EXPECT_EQ(global.History().Count(), 2);
}

TEST_F(FieldSetTest, WalkOverTheCurrentTable) {
  CRecordList* listA = global.OpenRecordset(Key(u"A"));
  // Nothing names a current table yet; the walk picks A by its flags, since A is the only cached
  // list.
  ASSERT_TRUE(global.MoveFirst());
  EXPECT_EQ(global.CurrentRecord(), a[0]);
  EXPECT_FALSE(global.IsEof());
  ASSERT_TRUE(global.MoveNext());
  ASSERT_TRUE(global.MoveNext());
  EXPECT_EQ(global.CurrentRecord(), a[2]);
  // Stepping off the last record still answers true; then the walk is at its end.
  EXPECT_TRUE(global.MoveNext());
  EXPECT_TRUE(global.IsEof());
  EXPECT_EQ(global.CurrentRecord(), 0u);

  // Handle 0 gives the list without moving; a handle makes that record current.
  global.MoveFirst();
  global.MoveNext();
  EXPECT_EQ(global.GetRecordset(0), listA);
  EXPECT_EQ(global.CurrentRecord(), a[1]);
  uint32_t restored = 0;
  EXPECT_EQ(RepeatWalk(global, &restored), (std::vector<uint32_t>{a[0], a[1], a[2]}));
  // The walk went past a[2] to the end, so getting a[1] back shows that the saved handle was
  // restored.
  EXPECT_EQ(restored, a[1]);

  // The aggregates walk the same records and leave the current one.
  EXPECT_EQ(Evaluated(u"SUM(X)"), 6);
  EXPECT_EQ(Evaluated(u"MIN(X)"), 1);
  EXPECT_EQ(Evaluated(u"MAX(X)"), 3);
  EXPECT_EQ(global.CurrentRecord(), a[1]);
  EXPECT_EQ(global.GetRecordCount(), 3);
}

TEST_F(FieldSetTest, RecordNamesThroughTheRegisteredTable) {
  AddGlobalTable(u"1USERS", 0x08, u"NAME", {{u"NAME", 's'}});
  // The table's key is packed from its text, and must equal the constant the field set uses for
  // the users table.
  ASSERT_EQ(Key(u"1USERS"), CFieldSet::kUsersTableKey);
  // The two user nodes get raw keys that differ only in bit 0x40000000, and both have to yield
  // their NAME text.
  const uint32_t user = Child(root, 0xF5800000);
  PutText(user, u"NAME", u"Петров");
  const uint32_t user2 = Child(root, 0xB5800000);
  PutText(user2, u"NAME", u"Сидоров");
  // This node has a NAME, but no table in the base matches its key, so its record name must be
  // empty.
  const uint32_t stray = Child(root, Key(u"STRAY"));
  PutText(stray, u"NAME", u"нет");

  struct Case {
    uint32_t handle;
    std::u16string_view name;
  } cases[] = {{a[1], u"Запись 2"}, {user, u"Петров"}, {user2, u"Сидоров"}, {stray, u""}};
  // Each record is named in three ways that must agree: from the node, from its handle, and as the
  // text of a reference value.
  for (const Case& c : cases) {
    EXPECT_EQ(global.FormatRecordName(*ValuePool().NodePtr(c.handle)), c.name);
    EXPECT_EQ(CFieldSet::RecordShortName(c.handle), c.name);
    // Core's text of a reference to the node goes through the installed hook.
    CJValue reference = EmptyValue();
    // Kind 'a' carries the target's node handle in word 0.
    reference.SetKind('a');
    reference.SetWord(0, c.handle);
    EXPECT_EQ(reference.GetText(), c.name);
  }
  EXPECT_EQ(CFieldSet::RecordShortName(0), u"");
  // Another instance names through its own base, which is empty.
  CFieldSet frame;
  EXPECT_EQ(frame.FormatRecordName(*ValuePool().NodePtr(user)), u"");
}

TEST_F(FieldSetTest, RecordsNamingEachOtherInARingGetEmptyNames) {
  // R's short name is the text of its reference LINK, which points at R itself.
  AddGlobalTable(u"R", 0x08, u"LINK", {{u"LINK", 'a'}});
  // Naming this record asks for the text of LINK, which asks for the name of the same record
  // again. Without a stop that recursion would not end; the expected result is an empty name.
  const uint32_t ring = Child(root, Key(u"R"));
  CJValue link = EmptyValue();
  link.SetKind('a');
  link.SetWord(0, ring);
  recordtest::PutValue(ring, Key(u"LINK"), link);
  EXPECT_EQ(CFieldSet::RecordShortName(ring), u"");
  // An ordinary record is named afterwards to show that breaking off the ring leaves nothing
  // behind that blocks other names.
  EXPECT_EQ(CFieldSet::RecordShortName(a[0]), u"Запись 1");
}

TEST_F(FieldSetTest, CoreReadsComputedAndSourcedFieldsThroughTheHook) {
  // DOUBLE is never stored in a record. It is defined as a field shared by the base, not by table
  // A, and its value comes from the expression: X = 3 in a[2] gives 6.
  CFieldDef computed(Key(u"DOUBLE"));
  computed.kind = 'q';
  CExpression::Compile(u"X * 2", computed.computed);
  global.openBase.PutSharedField(computed);
  CFieldDef sourced(Key(u"FIRST"));
  sourced.kind = 'i';
  // Sources are tried in order. NONE yields nothing for this record, so the second one supplies
  // the value: 3 + 100 = 103.
  sourced.sourceExpressions.resize(2);
  CExpression::Compile(u"NONE", sourced.sourceExpressions[0]);
  CExpression::Compile(u"X + 100", sourced.sourceExpressions[1]);
  // The table receives a copy, so the field has to be complete, with its sources compiled, before
  // this line.
  tableA->fields.push_back(sourced);

  // LOOSE is really stored, with value 5, but no table or shared field defines it, so the lookup
  // below gives an empty value.
  PutInt(a[2], u"LOOSE", 5);
  const stNode* node = ValuePool().NodePtr(a[2]);
  EXPECT_EQ(ExprToInt(node->GetField(Key(u"DOUBLE"), true)), 6);
  EXPECT_EQ(ExprToInt(node->GetField(Key(u"FIRST"), true)), 103);
  EXPECT_EQ(ExprToInt(node->GetField(Key(u"X"), true)), 3);
  EXPECT_EQ(node->GetField(Key(u"LOOSE"), true).Kind(), 0);  // no definition
}

TEST_F(FieldSetTest, AliasesNumbersGuidAndAccessLevel) {
  // The alias map belongs to the global instance, so leftovers would spoil the size check below.
  global.aliases.clear();
  // The ALIAS statement fills the global instance's map.
  CExpression alias;
  // Compiling is enough to register the alias; the expression is never evaluated.
  CExpression::Compile(u"ALIAS|Z|ZED", alias);
  // ExprAliases gives the same map as global.aliases, which is why the size becomes 2.
  ExprAliases()[u"B"] = Key(u"BEE");
  ASSERT_EQ(global.aliases.size(), 2u);
  EXPECT_EQ(global.aliases.at(u"Z"), Key(u"ZED"));
  std::map<std::u16string, uint32_t> copied{{u"B", 1}, {u"C", 3}};
  CFieldSet frame;
  // The copy comes from the global map even when called on another instance. It merges: B is
  // overwritten (1 becomes the key of BEE), C, which only the target has, stays, and Z is added.
  frame.CopyAliases(copied);
  const std::map<std::u16string, uint32_t> expected{
      {u"B", Key(u"BEE")}, {u"C", 3}, {u"Z", Key(u"ZED")}};
  EXPECT_EQ(copied, expected);
  global.aliases.clear();

  // The free functions and the global instance's member share one value, checked here in both
  // directions: set by function and read by member, then the reverse.
  SetCurrentAccessLevel(7);
  EXPECT_EQ(global.accessLevel, 7);
  global.accessLevel = 0;
  EXPECT_EQ(CurrentAccessLevel(), 0);

  NodeId id{};
  id[3] = 9;
  global.baseGuid = id;
  NodeId other = id;
  // Only the last byte differs, so a comparison that stopped short of byte 15 would wrongly match.
  other[15] = 1;
  EXPECT_FALSE(global.MatchBaseGuid(other));
  EXPECT_EQ(global.baseMatched, 0);
  EXPECT_TRUE(global.MatchBaseGuid(id));
  EXPECT_EQ(global.baseMatched, 1);
  // FreshGlobalBase is not relied on for these two members, so they are put back by hand.
  global.baseGuid = {};
  global.baseMatched = 0;

  EXPECT_EQ(global.NextNumber(), 1);
  EXPECT_EQ(global.NextNumber(), 2);
  // Numbering counts up from 1 with each call, and resetting the walk starts it again at 1.
  global.ResetWalk();
  EXPECT_EQ(global.NextNumber(), 1);
}

TEST_F(FieldSetTest, FindTableByItem) {
  // The table is named by the second item, B. In the second case B is the only item, and no table
  // is found.
  CTextSplitter items(u"T|B|x", u'|', true, false);
  EXPECT_EQ(global.FindTableByItem(items), tableB);
  CTextSplitter single(u"B", u'|', true, false);
  EXPECT_EQ(global.FindTableByItem(single), nullptr);
}

TEST_F(FieldSetTest, RegistryMaintenance) {
  CRecordList* listA = global.OpenRecordset(Key(u"A"));
  CRecordList* listB = global.OpenRecordset(Key(u"B"));
  EXPECT_EQ(global.FindRecordsetByParent(0), nullptr);
  EXPECT_EQ(global.FindRecordsetByParent(a[0]), nullptr);
  // Both lists hang under root, so either may be returned; only the parent is checked. A record
  // handle such as a[0] is no list's parent.
  ASSERT_NE(global.FindRecordsetByParent(root), nullptr);
  EXPECT_EQ(global.FindRecordsetByParent(root)->Parent(), root);
  EXPECT_EQ(global.FindRecordsetByNode(nullptr), nullptr);
  CJValue* parentValue = listB->ParentValue();
  ASSERT_NE(parentValue, nullptr);
  EXPECT_NE(global.FindRecordsetByNode(parentValue), nullptr);

  // Requery applies each list's filter again.
  EXPECT_EQ(listA->Count(false), 3);
  // The new filter keeps X = 2 and 3, so A's count drops from 3 to 2 after the requery, while B,
  // which has no filter, keeps its 1 record.
  listA->SetFilterText(u"X > 1");
  global.RequeryAll();
  EXPECT_EQ(listA->Count(false), 2);
  EXPECT_EQ(listB->Count(false), 1);

  // Stale: the lists whose parent's topmost ancestor is the node.
  listA->SetStale(false);
  listB->SetStale(false);
  // a[0] lies below root and is not a topmost ancestor, so nothing is marked; root is that
  // ancestor for both lists.
  global.MarkStale(a[0]);
  EXPECT_FALSE(listA->IsStale());
  global.MarkStale(root);
  EXPECT_TRUE(listA->IsStale());
  EXPECT_TRUE(listB->IsStale());
}

TEST_F(FieldSetTest, DirectBindingReadsTheCurrentRecordOfTheFieldsTable) {
  CFieldDef* x = tableA->FindField(Key(u"X"));
  ASSERT_NE(x, nullptr);
  x->AddTableKey(Key(u"A"));
  CFieldDef nowhere(Key(u"X"));
  nowhere.AddTableKey(Key(u"NONE"));

  // Builds an expression whose single token is a reference bound to the field. The reference holds
  // the field's address, so the field must outlive the expression.
  auto bound = [](const CFieldDef& field) {
    stFieldRef ref;
    ref.kind = 0;
    ref.boundField = &field;
    ref.key = field.key;
    CExpression expression;
    expression.AppendToken(1, ExprTokenFromFieldRef(ref));
    return expression;
  };
  CExpression expression = bound(*x);
  ASSERT_NE(expression.DirectField(), nullptr);
  // The list is opened after the expression was built, so the binding has to find the list at
  // evaluation time. First and Next put it on a[1], where X = 2.
  CRecordList* listA = global.OpenRecordset(Key(u"A"));
  listA->First();
  listA->Next();
  CJValue value = EmptyValue();
  expression.Evaluate(value);
  EXPECT_EQ(ExprToInt(value), 2);

  // value still holds 2 from the evaluation above, so an empty result shows that Evaluate
  // overwrites it when the field's table has no open list.
  CExpression unopened = bound(nowhere);
  unopened.Evaluate(value);
  EXPECT_EQ(value.Kind(), 0);
  EXPECT_EQ(global.CachedRecordset(Key(u"NONE")), nullptr);
}

TEST_F(FieldSetTest, ReferenceValueListFromTheRegistry) {
  CFieldDef reference(Key(u"REF"));
  reference.kind = 'a';
  reference.refTableName = u"A";
  reference.refTableKey = Key(u"A");
  // No list was opened in this test: building the values has to open A itself. Items carry the
  // record handle as key and the record's short name as text.
  ASSERT_EQ(reference.BuildValueList({}), 3);
  ASSERT_EQ(reference.valueList.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reference.valueList[size_t(i)].key, a[i]);
    EXPECT_EQ(reference.valueList[size_t(i)].text, std::u16string(u"Запись ") + char16_t(u'1' + i));
  }
  // The list filter keeps the matching records.
  reference.listFilterText = u"X >= 2";
  ASSERT_EQ(reference.BuildValueList({}), 2);
  EXPECT_EQ(reference.valueList[0].key, a[1]);
  EXPECT_EQ(reference.valueList[1].key, a[2]);
  // A reference table that does not open gives no items.
  CFieldDef lost(Key(u"LOST"));
  lost.kind = 'n';
  lost.refTableName = u"NONE";
  lost.refTableKey = Key(u"NONE");
  // An old item is planted so that the failed build must also clear the list, not just return 0.
  lost.valueList.emplace_back(1, u"old");
  EXPECT_EQ(lost.BuildValueList({}), 0);
  EXPECT_TRUE(lost.valueList.empty());
}

// The fake chart source: the value of X is the window number at the record position.
class WindowProvider : public ExprFieldProvider {
 public:
  // The provider is active for the object's lifetime. The destructor installs none instead of a
  // previous one, so instances must not be nested.
  WindowProvider() { InstallFieldProvider(this); }
  ~WindowProvider() override { InstallFieldProvider(nullptr); }
  CJValue Provide(stFieldRef&, CExprContext&) override {
    CJValue value = EmptyValue();
    // Positions count from 0, so the three windows give 10, 20 and 30.
    SetInt64(value, (GlobalFieldSet().RecordPosition() + 1) * 10);
    return value;
  }
};

// With no list current, the scope makes a walk over window numbers. Records count from 1 and
// positions from 0, so position 1 is record 2.
TEST(OpenRecordWalkTest, WalksTheOpenWindows) {
  FreshGlobalBase();
  CFieldSet& global = GlobalFieldSet();
  EXPECT_FALSE(global.OpenRecordWalkOn());
  {
    OpenRecordWalkScope walk(3);
    ASSERT_TRUE(global.OpenRecordWalkOn());
    // Moved off the start on purpose, so that MoveFirst has to bring the position back to 0.
    global.SetRecordPosition(2);
    EXPECT_TRUE(global.MoveFirst());
    EXPECT_EQ(global.RecordPosition(), 0);
    EXPECT_EQ(global.CurrentRecord(), 1u);
    // Three steps for three windows: the last one leaves window 3 and still answers true, and only
    // then is the walk at its end.
    for (int step = 0; step < 3; ++step) {
      EXPECT_FALSE(global.IsEof()) << step;
      EXPECT_TRUE(global.MoveNext());
    }
    EXPECT_TRUE(global.IsEof());
    EXPECT_EQ(global.CurrentRecord(), 0u);
    // There is no list to return, so the result is null, but the call still moves the walk: record
    // 2 becomes current at position 1.
    EXPECT_EQ(global.GetRecordset(2), nullptr);
    EXPECT_EQ(global.RecordPosition(), 1);
    // Another instance walks the same windows.
    CFieldSet frame;
    EXPECT_EQ(frame.CurrentRecord(), 2u);

    // A template-style walk and the aggregates visit the three windows.
    uint32_t restored = 0;
    EXPECT_EQ(RepeatWalk(global, &restored), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(restored, 2u);
    WindowProvider windows;
    // 10 + 20 + 30 = 60. The aggregates move the shared position as they go and must set it back
    // to 1.
    EXPECT_EQ(Evaluated(u"SUM(X)"), 60);
    EXPECT_EQ(Evaluated(u"MAX(X)"), 30);
    EXPECT_EQ(global.RecordPosition(), 1);
  }
  EXPECT_FALSE(global.OpenRecordWalkOn());
  EXPECT_FALSE(global.MoveFirst());
  {
    // A walk over no windows differs from having no walk: MoveFirst answers true, but the walk is
    // at its end at once.
    OpenRecordWalkScope none(0);
    EXPECT_TRUE(global.MoveFirst());
    EXPECT_TRUE(global.IsEof());
    EXPECT_EQ(global.CurrentRecord(), 0u);
  }
  // The position belongs to the global instance and outlives the scopes, so it is reset for later
  // tests.
  global.ResetWalk();
}

TEST(OpenRecordWalkTest, NotUsedWhileARecordListIsCurrent) {
  const uint32_t root = FreshGlobalBase();
  CFieldSet& global = GlobalFieldSet();
  const uint32_t record = Child(root, Key(u"A"));
  AddGlobalTable(u"A", 0x10);
  CRecordList* list = global.OpenRecordset(Key(u"A"));
  ASSERT_NE(list, nullptr);
  {
    OpenRecordWalkScope walk(5);
    // A is cached and qualifies by its flags, so the list takes precedence and the walk visits its
    // one record, not windows 1 to 5.
    EXPECT_FALSE(global.OpenRecordWalkOn());
    EXPECT_EQ(RepeatWalk(global), std::vector<uint32_t>{record});
  }
  // A walk started while no list was current gives way once one is.
  global.ClearRegistry();
  {
    OpenRecordWalkScope walk(5);
    // With the registry emptied no list can be current, so the window walk is on until A is opened
    // again inside the same scope.
    EXPECT_TRUE(global.OpenRecordWalkOn());
    global.OpenRecordset(Key(u"A"));
    EXPECT_EQ(RepeatWalk(global), std::vector<uint32_t>{record});
    EXPECT_EQ(global.GetRecordset(record), global.CachedRecordset(Key(u"A")));
  }
  FreshGlobalBase();
}

}  // namespace
