/*
 * Checks what changing a record does to the store, to the change journal and to the logs kept in
 * the base. Each test writes a small base to a scratch folder, opens it as the user tester, and
 * changes records through the CRecordList of a table. The tests then compare three traces of the
 * same change: the members in the node pool, the item codes added to the global journal, and the
 * log entries under the record or in the deletion log. The last test hands the journal over as one
 * block and reads it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/store/BaseNodes.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/StoreUtilities.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ChangeJournal.h"
#include "core/stream/ValTypeCode.h"
#include "platform/Clock.h"
#include "platform/Utf.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/RecordBaseState.h"
#include "templates/tests/tables/RecordBaseFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

using basetest::Key;

const uint32_t kNM = Key(u"NM");
const uint32_t kN = Key(u"N");
const uint32_t kB = Key(u"B");
// These are keys of log entry members, apart from kOwner, which is a member of the client records.
constexpr uint32_t kDate = 0xD3900000;
constexpr uint32_t kUser = 0xF5800000;
constexpr uint32_t kAction = 0xCD300000;
constexpr uint32_t kCaption = 0xD7100000;
constexpr uint32_t kValue = 0xF6600000;
constexpr uint32_t kOwner = 0xC5500000;

class RecordChangesTest : public ::testing::Test {
 protected:
  // The field set, the journal and the access level are global, so they are reset before each test
  // as well as after it.
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder("changes");
    // The variable can be set only once the folder exists, hence the optional; its destruction
    // with the fixture ends the override.
    runtime_.emplace("XDG_RUNTIME_DIR", folder_.string());
    path_ = platform::Utf8ToUtf16((folder_ / "Клиенты.vbs").string());
    basetest::ResetFieldSet();
  }
  // The base is closed first, while the nodes it refers to are still in the pools.
  void TearDown() override {
    basetest::ResetFieldSet();
    ResetMemoryPools();
  }

  // WriteBase resets the store, so handles from before this call are no longer valid. The login is
  // set before the base is opened because the user's entry carries level 5, while the tables ask
  // for level 1 and refuse changes at level 0.
  CFieldSet& Open(const basetest::BaseShape& shape = {}) {
    EXPECT_TRUE(basetest::WriteBase(path_, shape));
    CFieldSet& fields = GlobalFieldSet();
    fields.userLogin = u"tester";
    EXPECT_TRUE(fields.OpenBase(path_));
    EXPECT_FALSE(JournalSuspended());
    return fields;
  }
  CRecordList& List(uint32_t key) { return *GlobalFieldSet().Registry().at(key); }

  // The codes of the journal's items from item `from` on.
  static std::vector<int> CodesFrom(int32_t from) {
    std::vector<int> codes;
    CValStreamReader reader;
    for (int32_t i = from; i < ChangeJournal().ItemCount(); ++i) {
      // An item that cannot be read adds no code, so it shows up as a shorter vector in the
      // comparison.
      if (ChangeJournal().ItemAt(i, reader)) codes.push_back(reader.Code());
    }
    return codes;
  }
  // The change-log entries of the record.
  static std::vector<uint32_t> LogEntries(uint32_t record) {
    std::vector<uint32_t> entries;
    for (uint32_t child : ChildList(record)) {
      const stNode* node = ValuePool().NodePtr(child);
      // A deleted node stays among the children with its value marked 'x', so it has to be
      // filtered out here.
      if (node && enS::Equal(node->Key(), basetest::kChangeLogKey) && node->value.Kind() != 'x') {
        entries.push_back(child);
      }
    }
    return entries;
  }
  // A missing member and an empty one both give an empty text. Tests that must tell them apart
  // look for a null from FindNodeMember instead.
  static std::u16string Text(uint32_t node, uint32_t key) {
    const CJValue* member = FindNodeMember(node, key);
    return member ? member->GetText() : std::u16string();
  }

  std::filesystem::path folder_;
  std::optional<testsupport::ScopedEnv> runtime_;
  std::u16string path_;
  testsupport::ScriptedPresenter presenter_;
};

// Every setter must write a group of exactly three items: the opening item that names the record,
// the value in its own code, and the END.
TEST_F(RecordChangesTest, EachSetterWritesOneItemOfItsCodeAndTheStoreShowsIt) {
  Open();
  CRecordList& firms = List(kB);
  ASSERT_TRUE(firms.HasCurrent());
  const uint32_t record = firms.Current();
  const uint32_t other = List(basetest::kTableA).First()[0];
  CJPath path;
  path.Clear();
  path.handle = other;
  CDateTime date;
  date.Set(2025, 6, 1, 12, 0, 0, true, false);
  const struct Case {
    const char* name;
    std::function<bool(CRecordList&, uint32_t)> set;
    int code;
    // The kind the member must have in the store; 0 skips the check, as for the key case.
    uint8_t kind;
  } cases[] = {
      {"int", [](CRecordList& l, uint32_t k) { return l.SetInt(k, 300); }, IntStreamCode(300), 'i'},
      {"currency", [](CRecordList& l, uint32_t k) { return l.SetCurrency(k, 12345); }, kValCur,
       'c'},
      {"real", [](CRecordList& l, uint32_t k) { return l.SetReal(k, 2.5); }, kValFl8, 'l'},
      {"zero", [](CRecordList& l, uint32_t k) { return l.SetReal(k, 0.0); }, kValFl0, 'l'},
      {"true", [](CRecordList& l, uint32_t k) { return l.SetBool(k, true); }, kValTru, 'b'},
      {"false", [](CRecordList& l, uint32_t k) { return l.SetBool(k, false); }, kValFls, 'b'},
      {"date", [&](CRecordList& l, uint32_t k) { return l.SetDate(k, date); }, kValDte, 'd'},
      {"address", [&](CRecordList& l, uint32_t k) { return l.SetAddress(k, other); }, kValAdr,
       'a'},
      {"path", [&](CRecordList& l, uint32_t k) { return l.SetPath(k, path); }, kValAdr, 'a'},
      {"uid", [&](CRecordList& l, uint32_t k) { return l.SetUid(k, other); }, kValUid, 'u'},
      {"key", [&](CRecordList& l, uint32_t k) { return l.SetKey(k, kNM); }, kValEns, 0},
      {"text", [](CRecordList& l, uint32_t k) { return l.SetText(k, u"abc"); }, kValSta, 's'},
      {"wide", [](CRecordList& l, uint32_t k) { return l.SetText(k, u"абв"); }, kValStw, 's'},
  };
  // Raising the key for each case gives every setter a fresh member, so no case finds the value of
  // an earlier one.
  uint32_t key = Key(u"KA");
  for (const Case& c : cases) {
    ++key;  // one member key per case
    const int32_t start = ChangeJournal().ItemCount();
    ASSERT_TRUE(c.set(firms, key)) << c.name;
    EXPECT_EQ(CodesFrom(start), (std::vector<int>{kValObq, c.code, kValEnd})) << c.name;
    CValStreamReader group;
    ASSERT_TRUE(ChangeJournal().ItemAt(start, group));
    NodeId own, parent;
    uint32_t nodeKey = 0;
    // The group names the record by its stored id and not by its handle, so the comparison goes
    // through the node.
    group.ReadQualified(own, parent, nodeKey);
    EXPECT_EQ(own, ValuePool().NodePtr(record)->id) << c.name;
    CValStreamReader item;
    ASSERT_TRUE(ChangeJournal().ItemAt(start + 1, item));
    const CJValue* member = FindNodeMember(record, key);
    ASSERT_NE(member, nullptr) << c.name;
    if (c.kind != 0) {
      EXPECT_EQ(member->Kind(), c.kind) << c.name;
    }
    // SetUid takes a handle, but the journal carries the 16 bytes of that node's id.
    if (c.code == kValUid) {
      ASSERT_EQ(item.PayloadLength(), 16);
      EXPECT_EQ(std::memcmp(item.PayloadPtr(), ValuePool().NodePtr(other)->id.data(), 16), 0);
    }
    if (c.code == kValEns) {
      ASSERT_EQ(item.PayloadLength(), 4);
      uint32_t payload = 0;
      // The payload is copied out because a pointer into the item bytes need not be aligned for a
      // 32-bit read.
      std::memcpy(&payload, item.PayloadPtr(), 4);
      EXPECT_EQ(payload, kNM);
    }
  }
  // The key was raised once per case, so the start key plus the number of cases is the member of
  // the last case, the wide text.
  EXPECT_EQ(Text(record, Key(u"KA") + uint32_t(std::size(cases))), u"абв");
}

// Setting an empty text takes the same way as deleting the field: the group holds a removal in
// place of a value. Deleting what is already gone counts as success but leaves the journal as it
// was.
TEST_F(RecordChangesTest, AnEmptyTextDeletesTheMember) {
  Open();
  CRecordList& firms = List(kB);
  firms.HasCurrent();
  const uint32_t record = firms.Current();
  int32_t start = ChangeJournal().ItemCount();
  ASSERT_TRUE(firms.SetText(kNM, u""));
  EXPECT_EQ(CodesFrom(start), (std::vector<int>{kValObq, kValRmv, kValEnd}));
  EXPECT_EQ(FindNodeMember(record, kNM), nullptr);
  // Nothing to remove: nothing written.
  start = ChangeJournal().ItemCount();
  EXPECT_TRUE(firms.DeleteField(kNM));
  EXPECT_EQ(ChangeJournal().ItemCount(), start);
}

TEST_F(RecordChangesTest, DeletingTheRecordMarksItAndLogsIt) {
  Open();
  CRecordList& clients = List(basetest::kTableA);
  clients.First();
  const uint32_t record = clients.Current();
  const int32_t before = clients.Count();
  // The empty key stands for the whole record and not for one of its members.
  ASSERT_TRUE(clients.DeleteField(enS::kEmpty));
  // The node itself remains in the pool, marked 'x', while the list no longer shows it: six
  // clients become five.
  EXPECT_EQ(ValuePool().NodePtr(record)->value.Kind(), 'x');
  int32_t count = 0;
  const uint32_t* handles = clients.Handles(count);
  EXPECT_EQ(count, before - 1);
  for (int32_t i = 0; i < count; ++i) EXPECT_NE(handles[i], record);
  // The record's group became a deletion.
  bool deletion = false;
  CValStreamReader reader;
  for (int32_t i = 0; i < ChangeJournal().ItemCount(); ++i) {
    // Only opening items carry the ids that ReadQualified returns, so values and ENDs are passed
    // over.
    if (!ChangeJournal().ItemAt(i, reader) || reader.Code() != kValObq) continue;
    NodeId own, parent;
    uint32_t key = 0;
    // ReadQualified also returns the code of the group, which tells a deleted record from a
    // changed one.
    if (reader.ReadQualified(own, parent, key) == kValDel) {
      deletion = deletion || own == ValuePool().NodePtr(record)->id;
    }
  }
  EXPECT_TRUE(deletion);
  // The deletion log holds the table name and the record's short name.
  CRecordList* deletions = GlobalFieldSet().OpenRecordset(basetest::kDeletionLogKey);
  ASSERT_NE(deletions, nullptr);
  deletions->Reset();
  ASSERT_EQ(deletions->Count(), 1);
  deletions->First();
  EXPECT_EQ(deletions->GetText(kCaption), u"Клиенты");
  // The logged name is the record's NM text. Its ShortName member holds another text, К, and is
  // not the one used here.
  EXPECT_EQ(deletions->GetText(kValue), u"Клиент 1");
  EXPECT_NE(FindNodeMember(deletions->Current(), kUser), nullptr);
}

// Three states must refuse a change: a suspended journal, an access level below the table's, and a
// list with no current record. The item count is taken once and compared after all of them.
TEST_F(RecordChangesTest, RefusalsWriteNothing) {
  Open();
  CRecordList& clients = List(basetest::kTableA);
  clients.First();
  const auto all = [&] {
    // The chain goes on to the next call only while the calls return false, so a false result
    // proves that every one of them refused.
    return clients.SetText(kNM, u"x") || clients.SetInt(kN, 1) || clients.SetBool(kN, true) ||
           clients.DeleteField(kNM) || clients.AddRecord();
  };
  const int32_t start = ChangeJournal().ItemCount();
  SetJournalSuspended(true);
  EXPECT_FALSE(all());
  SetJournalSuspended(false);
  SetCurrentAccessLevel(0);  // below the table's levels 1
  EXPECT_FALSE(all());
  SetCurrentAccessLevel(5);
  // Stepping past the last record leaves the list without a current one, and Current then gives 0.
  while (clients.Next()) {
  }
  ASSERT_EQ(clients.Current(), 0u);
  EXPECT_FALSE(clients.SetText(kNM, u"x"));
  EXPECT_FALSE(clients.DeleteField(kNM));
  EXPECT_EQ(ChangeJournal().ItemCount(), start);
  // A list without a table of its own takes the default table's levels.
  CRecordList bare;
  EXPECT_TRUE(bare.JournalGateOpen());
}

// The clock is fixed for each step, because the day decides between updating an entry and adding
// one. The counts run 1, 1, 1 for the name on the first day, 3 after two other fields on the
// second day, and 4 after the removal on the third.
TEST_F(RecordChangesTest, TheChangeLogKeepsOneEntryPerDayUserAndField) {
  Open();
  CRecordList& clients = List(basetest::kTableA);
  clients.First();
  const uint32_t record = clients.Current();
  {
    platform::ScopedClock clock(platform::LocalTime{2026, 3, 2, 9, 0, 0, 0, 1});
    ASSERT_TRUE(clients.SetText(kNM, u"Первое"));
  }
  std::vector<uint32_t> entries = LogEntries(record);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(FindNodeMember(entries[0], kAction)->ToInt(), 0);  // the record had a name
  EXPECT_EQ(Text(entries[0], kCaption), u"Имя");
  EXPECT_EQ(Text(entries[0], kValue), u"Первое");
  const CJValue* user = FindNodeMember(entries[0], kUser);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(ValuePool().NodePtr(user->Word(0))->id,
            ValuePool().NodePtr(GlobalFieldSet().userSettingsNode)->id);
  {
    platform::ScopedClock clock(platform::LocalTime{2026, 3, 2, 17, 30, 0, 0, 1});
    // Same day, user and field as before: the entry keeps its place, takes the new text, and its
    // time moves from 9 to 17 o'clock.
    ASSERT_TRUE(clients.SetText(kNM, u"Второе"));
  }
  entries = LogEntries(record);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(Text(entries[0], kValue), u"Второе");
  EXPECT_EQ(CDateTime(FindNodeMember(entries[0], kDate)->Word64()).GetParts().hour, 17);
  {
    platform::ScopedClock clock(platform::LocalTime{2026, 3, 2, 18, 0, 0, 0, 1});
    // The removal changes the action of the day's entry to 2 but keeps the last text written, so
    // the log still shows what was removed.
    ASSERT_TRUE(clients.SetText(kNM, u""));
  }
  entries = LogEntries(record);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(FindNodeMember(entries[0], kAction)->ToInt(), 2);
  EXPECT_EQ(Text(entries[0], kValue), u"Второе");
  // Another day, a first value: a new entry with AN 1; the key field is logged by its name.
  {
    platform::ScopedClock clock(platform::LocalTime{2026, 3, 3, 9, 0, 0, 0, 2});
    // The written clients have no D member, so this is a first value and its action is 1, as it is
    // for the key field on the next step.
    ASSERT_TRUE(clients.SetText(Key(u"D"), u"x"));
    ASSERT_TRUE(clients.SetKey(CRecordList::kKeyFieldKey, kB));
    EXPECT_TRUE(clients.SetText(kNM, u""));  // nothing left to remove: nothing logged
  }
  entries = LogEntries(record);
  ASSERT_EQ(entries.size(), 3u);
  int firstValues = 0, removed = 0, keyField = 0;
  for (uint32_t entry : entries) {
    const int64_t action = FindNodeMember(entry, kAction)->ToInt();
    firstValues += action == 1;
    // This is the entry of the first day, which the second day must leave alone.
    removed += action == 2 && Text(entry, kCaption) == u"Имя";
    keyField += Text(entry, kCaption) == u"Зависимость";
  }
  EXPECT_EQ(firstValues, 2);
  EXPECT_EQ(keyField, 1);
  EXPECT_EQ(removed, 1);
  // A removal that opens an entry writes no value text.
  {
    platform::ScopedClock clock(platform::LocalTime{2026, 3, 4, 9, 0, 0, 0, 3});
    // N was filled when the base was written, so there is something to remove, but this day has no
    // entry for it yet.
    ASSERT_TRUE(clients.SetText(kN, u""));
  }
  entries = LogEntries(record);
  ASSERT_EQ(entries.size(), 4u);
  int fresh = 0;
  for (uint32_t entry : entries) {
    if (Text(entry, kCaption) != u"Номер") continue;
    ++fresh;
    EXPECT_EQ(FindNodeMember(entry, kAction)->ToInt(), 2);
    // The null check matters here: Text would give an empty string for an empty member too.
    EXPECT_EQ(FindNodeMember(entry, kValue), nullptr);
  }
  EXPECT_EQ(fresh, 1);
}

// Table B is written without the change log flag. The log under the record stays empty, but the
// journal gets the same group as for a logged table.
TEST_F(RecordChangesTest, ATableWithoutTheFlagKeepsNoLogButJournals) {
  Open();
  CRecordList& firms = List(kB);
  firms.HasCurrent();
  const int32_t start = ChangeJournal().ItemCount();
  ASSERT_TRUE(firms.SetText(kNM, u"Новая"));
  EXPECT_EQ(CodesFrom(start), (std::vector<int>{kValObq, kValStw, kValEnd}));
  EXPECT_TRUE(LogEntries(firms.Current()).empty());
}

// The defaults come from the field definitions of the base: N has AUTO and R has CURRENT with
// table B, and the owner is copied because the shape turns that flag on.
TEST_F(RecordChangesTest, NewRecordsTakeTheirDefaults) {
  basetest::BaseShape shape;
  shape.copyOwner = true;
  CFieldSet& fields = Open(shape);
  CRecordList& firms = List(kB);
  firms.HasCurrent();
  const uint32_t firm = firms.Current();
  CRecordList& clients = List(basetest::kTableA);
  clients.Last();
  // AUTO counts on from the last record, so 41 here makes the new record 42 and the one after it
  // 43.
  ASSERT_TRUE(clients.SetText(kN, u"41"));
  ASSERT_TRUE(clients.AddRecord());
  const uint32_t added = clients.Current();
  ASSERT_NE(added, 0u);
  EXPECT_EQ(Text(added, kN), u"42");
  const CJValue* reference = FindNodeMember(added, Key(u"R"));
  ASSERT_NE(reference, nullptr);
  // CURRENT fills the reference with the record that the list of firms stands on.
  EXPECT_EQ(reference->Word(0), firm);
  // The base is written unwrapped, so records of a top-level list hang directly under the root.
  EXPECT_EQ(ValuePool().NodePtr(added)->Parent(), ValuePool().RootNode());
  EXPECT_EQ(clients.Count(), 7);
  // The owner of the current record is copied.
  CJValue owner;
  owner.Init();
  owner.SetKind('n');
  owner.SetWord(0, firm);
  owner.SetKey(kOwner);
  // The current record is now the one just added; the next AddRecord takes its owner from here.
  ASSERT_TRUE(clients.SetUid(kOwner, firm));
  ASSERT_TRUE(clients.AddRecord());
  EXPECT_NE(FindNodeMember(clients.Current(), kOwner), nullptr);
  EXPECT_EQ(Text(clients.Current(), kN), u"43");
  // AUTO on an empty table gives 1.
  std::unique_ptr<CRecordList> children = clients.OpenSubList(basetest::kTableA, {});
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->Count(), 0);
  ASSERT_TRUE(children->AddRecord());
  EXPECT_EQ(Text(children->Current(), kN), u"1");
  // Records added through a sublist go under the record it was opened on, not under the root.
  EXPECT_EQ(ValuePool().NodePtr(children->Current())->Parent(), clients.Current());
  SetJournalSuspended(true);
  EXPECT_FALSE(clients.AddRecord());
  SetJournalSuspended(false);
  (void)fields;
}

// The written clients have no owner member, so nothing could be copied from the current record:
// the owner found here comes from the filter's [FIRM], the current firm.
TEST_F(RecordChangesTest, TheFirmOwnerFilterMakesTheFirmTheOwner) {
  basetest::BaseShape shape;
  shape.copyOwner = true;
  shape.ownerFilter = u"m_Owner = [FIRM]";
  Open(shape);
  CRecordList& firms = List(kB);
  firms.HasCurrent();
  SetCurrentFirmId(firms.Current());
  CRecordList& clients = List(basetest::kTableA);
  clients.Last();
  ASSERT_TRUE(clients.AddRecord());
  const CJValue* owner = FindNodeMember(clients.Current(), kOwner);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->Word(0), firms.Current());
  // The fixture's reset does not touch the firm id, so the test clears it itself.
  SetCurrentFirmId(0);
}

TEST_F(RecordChangesTest, SubListsChildListsAndEvents) {
  Open();
  CRecordList& clients = List(basetest::kTableA);
  clients.First();
  const uint32_t record = clients.Current();
  // An unknown table gives no list.
  EXPECT_EQ(clients.OpenSubList(Key(u"NOPE"), {}), nullptr);
  std::unique_ptr<CRecordList> log = clients.OpenSubList(basetest::kChangeLogKey, u"AN = 1");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->Parent(), record);
  // The flag decides whether a missing child is created: false gives no list, and true makes the
  // child and returns a list of one.
  EXPECT_EQ(clients.OpenChildList(Key(u"KIDS"), false), nullptr);
  std::unique_ptr<CRecordList> kids = clients.OpenChildList(Key(u"KIDS"), true);
  ASSERT_NE(kids, nullptr);
  EXPECT_EQ(kids->Count(), 1);
  EXPECT_EQ(clients.OpenChildList(kNM, true), nullptr);  // a text member is no object
  // The first argument selects the child node that takes the event, and with true the third text
  // is left out. That is why the two events end up under different keys and just the second one
  // has its text.
  ASSERT_TRUE(clients.LogEvent(true, u"печать", u"не пишется"));
  ASSERT_TRUE(clients.LogEvent(false, u"звонок", u"утром"));
  const uint32_t set = ChildNodeByKey(record, 0xC5700000)->Number();
  const uint32_t clear = ChildNodeByKey(record, 0xC4900000)->Number();
  ASSERT_NE(set, 0u);
  ASSERT_NE(clear, 0u);
  EXPECT_EQ(Text(set, 0xEB900000), u"печать");
  EXPECT_EQ(FindNodeMember(set, 0xC5900000), nullptr);
  EXPECT_EQ(Text(clear, 0xEB900000), u"звонок");
  EXPECT_EQ(Text(clear, 0xC5900000), u"утром");
}

// A journal that holds no change must not produce a block, and a real flush must close the groups
// still open, hand over all items and leave the journal empty.
TEST_F(RecordChangesTest, FlushingHandsOverEveryItemOnce) {
  CFieldSet& fields = Open();
  std::vector<uint8_t> block;
  EXPECT_FALSE(fields.HasChanges());
  EXPECT_FALSE(fields.FlushChanges(block));  // a wrapper and its END only
  EXPECT_TRUE(block.empty());
  fields.StartJournal(NodeId{});
  CRecordList& firms = List(kB);
  firms.HasCurrent();
  ASSERT_TRUE(firms.SetInt(kN, 7));
  // An open inner group too: its END repeats its key.
  JournalBeginNode(firms.Current(), ChangeJournal());
  EXPECT_TRUE(fields.HasChanges());
  size_t total = 0;
  // One END closes the group opened just above and the other closes the outer wrapper, so the
  // block holds two items more than the journal does now.
  const int32_t items = ChangeJournal().ItemCount() + 2;  // the two ENDs still to come
  ASSERT_TRUE(fields.FlushChanges(block));
  EXPECT_EQ(ChangeJournal().ItemCount(), 0);
  CValStreamReader reader;
  ASSERT_TRUE(reader.Begin(block.data(), block.size()));
  std::vector<int> codes;
  // Begin already stands on the first item, so its code is taken before the first Next.
  do {
    codes.push_back(reader.Code());
    total += reader.StoredSize();
  } while (reader.Next());
  // The item sizes must add up to the block's length, which rules out gaps between items and stray
  // bytes at the end.
  EXPECT_EQ(total, block.size());
  EXPECT_EQ(int32_t(codes.size()), items);
  EXPECT_EQ(codes.front(), kValWrp);
  EXPECT_EQ(codes.back(), kValEnd);
  EXPECT_FALSE(fields.HasChanges());
}

}  // namespace
