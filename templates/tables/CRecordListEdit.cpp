/*
 * Changes the current record by writing items to the shared change journal and merging them into
 * the store. A setter builds the new value for the log and a small writer for the journal item; a
 * common routine checks access, logs, opens the record's group, runs the writer and merges.
 * Logging comes before the merge because it looks at the value still stored. Log and event entries
 * are themselves records, made with the same add and set methods on other lists.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/BaseNodes.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/RecordShortName.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ChangeJournal.h"
#include "core/stream/ValTypeCode.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/RecordBaseState.h"

namespace {

// Members of change-log, deletion-log and event entries.
constexpr uint32_t kChangeLogKey = 0xC4D00000;
constexpr uint32_t kDeletionLogKey = 0xD2A00000;
constexpr uint32_t kDateKey = 0xD3900000;
constexpr uint32_t kUserKey = 0xF5800000;
constexpr uint32_t kActionKey = 0xCD300000;
constexpr uint32_t kCaptionKey = 0xD7100000;
constexpr uint32_t kValueKey = 0xF6600000;
constexpr uint32_t kOwnerKey = 0xC5500000;
constexpr uint32_t kSetEventsKey = 0xC5700000;
constexpr uint32_t kClearEventsKey = 0xC4900000;
constexpr uint32_t kEventTextKey = 0xEB900000;
constexpr uint32_t kEventTextKey2 = 0xC5900000;
// Table flags: new records copy the owner; the table keeps a change log.
constexpr uint32_t kCopyOwnerFlag = 0x02;
constexpr uint32_t kChangeLogFlag = 0x20;
// Actions of a change-log entry.
constexpr int64_t kChanged = 0;
constexpr int64_t kFirstValue = 1;
constexpr int64_t kRemoved = 2;

constexpr std::u16string_view kFirmOwnerFilter = u"m_Owner = [FIRM]";
constexpr std::u16string_view kKeyFieldCaption = u"Зависимость";

bool IsReferenceKind(uint8_t kind) { return kind == 'a' || kind == 'n' || kind == 'u'; }

// A value with only its key set. Setters go on to fill in kind and content; DeleteField passes it
// as it is, and LogChange reads the missing kind as a removal.
CJValue KeyedValue(uint32_t key) {
  CJValue value = EmptyValue();
  value.SetKey(key);
  return value;
}

// The leading decimal number of a text (0 when none).
long LeadingNumber(const std::u16string& text) {
  std::string digits;
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  // One sign and then digits are taken after the spaces, so "  12/3" gives 12, while "No 7"
  // collects nothing and strtol returns 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) digits += char(text[i++]);
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') digits += char(text[i++]);
  return std::strtol(digits.c_str(), nullptr, 10);
}

// The 16-byte id of a node (zeros for none).
NodeId IdOfNode(uint32_t handle) {
  StoreLockGuard lock;
  const stNode* node = ValuePool().NodePtr(handle);
  return node ? node->id : NodeId{};
}

}  // namespace

bool CRecordList::JournalGateOpen() const {
  if (JournalSuspended()) return false;
  const CTableDef& table = TableDef();
  const int32_t level = CurrentAccessLevel();
  // Both levels have to be reached, so the higher one decides: with view 2 and edit 5, a user of
  // level 4 is refused.
  return level >= table.access[CTableDef::kViewLevel] &&
         level >= table.access[CTableDef::kEditLevel];
}

void CRecordList::ApplyFrom(int32_t start) {
  CValStreamWriter& journal = ChangeJournal();
  journal.CloseInnerGroups();
  ValuePool().ApplyJournal(start, ownerBase_ ? ownerBase_->folderTexts[0] : std::u16string());
}

// put runs before this returns, which is why the setters may pass lambdas that capture their
// parameters by reference. The result of LogChange is not looked at, so a change goes through even
// when it was not logged.
template <class Put>
bool CRecordList::ChangeMember(uint32_t key, const CJValue& newValue, Put put) {
  if (!JournalGateOpen() || Current() == 0) return false;
  CValStreamWriter& journal = ChangeJournal();
  journal.CloseInnerGroups();
  // Logged first for two reasons: LogChange reads the stored member to tell a first value from a
  // change, and it may add journal items of its own, which have to lie before the start taken
  // below.
  LogChange(key, newValue);
  const int32_t before = journal.ItemCount();
  JournalBeginNode(Current(), journal);
  const int32_t after = journal.ItemCount();
  put(journal);
  // The lower count makes the merge include the group opened for the record. With 40 items before
  // and 42 after opening, it starts at 40; should opening leave 37, it starts at 37.
  ApplyFrom(std::min(before, after));
  return true;
}

bool CRecordList::SetAddress(uint32_t key, uint32_t record) {
  const CJValue value = NodeRefValue('a', record, key);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutAddress(record, 0, key); });
}

bool CRecordList::SetText(uint32_t key, std::u16string_view text) {
  // key must not be an empty name here, because DeleteField takes that as an order to delete the
  // whole record.
  if (text.empty()) return DeleteField(key);
  CJValue value = KeyedValue(key);
  SetTextValue(value, text);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutText(text, key); });
}

bool CRecordList::SetInt(uint32_t key, int64_t number) {
  CJValue value = KeyedValue(key);
  SetInt64(value, number);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutInt(number, key); });
}

bool CRecordList::SetCurrency(uint32_t key, int64_t amount) {
  CJValue value = KeyedValue(key);
  ::SetCurrency(value, amount);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutCurrency(amount, key); });
}

bool CRecordList::SetReal(uint32_t key, double number) {
  CJValue value = KeyedValue(key);
  ::SetReal(value, number);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutReal(number, key); });
}

bool CRecordList::SetBool(uint32_t key, bool truth) {
  CJValue value = KeyedValue(key);
  ::SetBool(value, truth);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutBool(truth, key); });
}

bool CRecordList::SetDate(uint32_t key, const CDateTime& date) {
  CJValue value = KeyedValue(key);
  value.SetKind('d');
  value.SetWord64(date.GetRaw());
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutDate(date, key); });
}

bool CRecordList::SetPath(uint32_t key, const CJPath& path) {
  CJValue value;
  value.InitAddress(path);
  value.SetKey(key);
  return ChangeMember(key, value,
                      [&](CValStreamWriter& j) { j.PutAddress(path.handle, path.index, key); });
}

bool CRecordList::SetKey(uint32_t key, uint32_t nameKey) {
  CJValue value = NodeRefValue('n', 0, key);
  value.SetWord(1, nameKey);
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutKeyRef(nameKey, key); });
}

bool CRecordList::SetUid(uint32_t key, uint32_t node) {
  const CJValue value = NodeRefValue('u', node, key);
  // The log value carries the node's handle, while the journal gets the 16-byte id looked up here;
  // a handle without a node gives an id of zeros.
  return ChangeMember(key, value, [&](CValStreamWriter& j) { j.PutUid(IdOfNode(node), key); });
}

bool CRecordList::DeleteField(uint32_t key) {
  if (!JournalGateOpen() || Current() == 0) return false;
  CValStreamWriter& journal = ChangeJournal();
  journal.CloseInnerGroups();
  const int32_t before = journal.ItemCount();
  if (enS::IsEmptyName(key)) {
    if (Parent() == 0) return false;
    CJValue deletion = KeyedValue(key);
    // Kind 'x' under an empty name is the pair LogChange recognises as a record deletion. It runs
    // before the merge, while the record's short name can still be read.
    deletion.SetKind('x');
    LogChange(key, deletion);
    const uint32_t record = Current();
    JournalBeginNode(record, journal);
    journal.DeleteGroup();
    CJValue nodeValue;
    {
      StoreLockGuard lock;
      nodeValue = ValuePool().GetNode(record)->value;
    }
    nodeValue.Delete();
    ApplyFrom(before);
    CMMArray<uint32_t>& handles = HandleArray();
    for (int32_t i = 0; i < handles.Count(); ++i) {
      if (*handles.At(i) == record) {
        handles.RemoveAt(i);
        break;
      }
    }
    SetCursor(Cursor(), 0);
    return true;
  }
  if (IsFieldMissing(key) && FindNodeMember(Current(), key) == nullptr) return true;
  LogChange(key, KeyedValue(key));
  JournalBeginNode(Current(), journal);
  journal.PutEmpty(kValRmv, key);
  ApplyFrom(before);
  if (IsSorted()) {
    // The removed member may be a sort key, so the order can change. The current record is saved
    // and put back because Sort makes no promise to keep it.
    const uint32_t record = Current();
    Sort();
    SetCurrentRecord(record);
  }
  return true;
}

bool CRecordList::AddRecord() {
  if (!JournalGateOpen()) return false;
  if (Parent() == 0 && !OpenTable()) return false;
  // The list is taken to its last record because the copied owner and the running number come from
  // there.
  Reset();
  const bool empty = Count() == 0;
  if (!empty) Last();
  CTableDef& table = TableDef();
  std::vector<CJValue> initial;
  if (table.flags & kCopyOwnerFlag) {
    if (const CJValue* owner = Current() ? FindNodeMember(Current(), kOwnerKey) : nullptr) {
      initial.push_back(*owner);
    } else if (table.ownerFilterText.find(kFirmOwnerFilter) != std::u16string::npos) {
      initial.push_back(NodeRefValue('n', CurrentFirmId(), kOwnerKey));
    }
  }
  for (const CFieldDef& field : table.fields) {
    const uint8_t kind = field.defaultValue.Kind();
    if (kind == 'e') {
      if (IsReferenceKind(field.kind)) {
        // CURRENT: the current record of the reference table.
        CRecordList* reference = GlobalFieldSet().OpenRecordset(field.refTableKey);
        const uint32_t record = reference ? reference->Current() : 0;
        if (record != 0) initial.push_back(NodeRefValue(field.kind, record, field.key));
      } else {
        // AUTO: one more than the last record's number.
        const long next = empty ? 1 : LeadingNumber(GetText(field.key)) + 1;
        // A last record with "41" gives "42", "12/3" gives "13", and an empty list starts with
        // "1". The last record in list order counts, not the highest number.
        CJValue value = KeyedValue(field.key);
        const std::string digits = std::to_string(next);
        SetTextValue(value, std::u16string(digits.begin(), digits.end()));
        initial.push_back(value);
      }
    } else if (kind != 0 && kind != 'm' && field.kind != 'f') {
      CJValue value = field.defaultValue;
      value.SetKey(field.key);
      initial.push_back(value);
    }
  }
  // The node is filed under the link key when the table has one. If that differs from the table's
  // key, the group gets an extra item naming the table key.
  const uint32_t nodeKey = enS::IsEmptyName(table.linkKey) ? table.key : table.linkKey;
  uint32_t node = 0;
  // The node is made in the store first because its handle is needed to open its journal group;
  // the initial members then go through the journal.
  ValuePool().SetNode(node, nodeKey, 0, 'o', Parent());
  if (node == 0) return false;
  CValStreamWriter& journal = ChangeJournal();
  journal.CloseInnerGroups();
  const int32_t before = journal.ItemCount();
  JournalBeginNode(node, journal);
  if (!enS::Equal(table.key, nodeKey)) journal.PutIdn(table.key);
  for (const CJValue& value : initial) journal.PutValue(value);
  ApplyFrom(before);
  // The handles are dropped because they do not hold the new node. The record is made current by
  // its handle, so index 0 says nothing about its place in the list.
  Free();
  SetCursor(0, node);
  if (IsSorted()) {
    Sort();
    SetCurrentRecord(node);
  }
  return true;
}

std::unique_ptr<CRecordList> CRecordList::OpenSubList(uint32_t key, std::u16string_view filter) {
  CTableDef* table = ownerBase_ ? ownerBase_->FindTable(key) : nullptr;
  if (table == nullptr || Current() == 0) return nullptr;
  auto list = std::make_unique<CRecordList>(table);
  if (!list->BindTable(Current())) return nullptr;
  if (!filter.empty()) list->ApplyFilter(filter);
  return list;
}

std::unique_ptr<CRecordList> CRecordList::OpenChildList(uint32_t key, bool create) {
  const uint32_t record = Current();
  if (record == 0) return nullptr;
  if (ValuePool().ChildCountByKey(record, key) == 0) {
    if (const CJValue* member = FindNodeMember(record, key)) {
      if (!member->IsNodeValue() || member->Kind() == 'x') return nullptr;
    } else {
      // An empty object carries no change to journal: it is made in the store.
      if (!create || ChildObjectByKey(key, record, true) == nullptr) return nullptr;
    }
  }
  // No table is given, so TableDef falls back to the default one. The owner base is copied over
  // because OpenSubList and ApplyFrom depend on it.
  auto list = std::make_unique<CRecordList>();
  list->ownerBase_ = ownerBase_;
  list->Open(record, key);
  return list;
}

bool CRecordList::LogEvent(bool flag, std::u16string_view first, std::u16string_view second) {
  if (Current() == 0) return false;
  const uint32_t key = flag ? kSetEventsKey : kClearEventsKey;
  std::unique_ptr<CRecordList> events = OpenSubList(key, {});
  // A base without a definition of the event table: a bare one of that key.
  CTableDef bare;
  if (!events) {
    bare.key = key;
    bare.owner = ownerBase_;
    events = std::make_unique<CRecordList>(&bare);
    if (!events->BindTable(Current())) return false;
  }
  if (!events->AddRecord()) return false;
  bool done = events->SetText(kEventTextKey, first);
  // The call stands left of && so that the second text is written even if the first failed.
  if (!flag) done = events->SetText(kEventTextKey2, second) && done;
  return done;
}

bool CRecordList::LogChange(uint32_t key, const CJValue& newValue) {
  if (JournalSuspended()) return false;
  CTableDef& table = TableDef();
  // Log entries are written with the ordinary setters, which come back here for the log's own
  // table; the recursion ends when that table lacks the flag.
  if ((table.flags & kChangeLogFlag) == 0) return true;
  CFieldSet& fields = GlobalFieldSet();
  CDateTime now;
  now.SetNow();
  const uint32_t user = fields.userSettingsNode;
  if (enS::IsEmptyName(key) && newValue.Kind() == 'x') {
    CRecordList* deletions = fields.OpenRecordset(kDeletionLogKey);
    if (deletions == nullptr) {
      // The deletion log's node is made under the root when missing.
      if (ChildObjectByKey(kDeletionLogKey, 0, true) == nullptr) return true;
      deletions = fields.OpenRecordset(kDeletionLogKey);
    }
    if (deletions == nullptr || !deletions->AddRecord()) return true;
    deletions->SetDate(kDateKey, now);
    if (user != 0) deletions->SetUid(kUserKey, user);
    deletions->SetText(kCaptionKey, table.name);
    deletions->SetText(kValueKey, RecordShortName(Current()));
    return true;
  }
  std::unique_ptr<CRecordList> log = OpenSubList(kChangeLogKey, {});
  if (!log) return true;
  const bool keyField = enS::Equal(key, kKeyFieldKey);
  const CFieldDef* field = keyField ? nullptr : table.FindField(key);
  // The caption identifies the field in the search below, so fields with equal captions share an
  // entry. An unknown key gets an empty caption.
  const std::u16string caption =
      keyField ? std::u16string(kKeyFieldCaption) : (field ? field->caption : std::u16string());
  const CDateTime today = DatePart(now);
  const NodeId userId = IdOfNode(user);
  const bool hasKind = newValue.Kind() != 0;
  // One entry serves a day, user and caption. If one user changes a field at 9:10 and again at
  // 15:40, a single entry remains with the later time and value; a change on the next day adds
  // another.
  for (log->First(); log->Current() != 0; log->Next()) {
    if (DatePart(log->GetDateTime(kDateKey)) != today) continue;
    const CJValue* who = FindNodeMember(log->Current(), kUserKey);
    const bool sameUser = user == 0 ? who == nullptr
                                    : who != nullptr && IdOfNode(who->Word(0)) == userId;
    if (!sameUser || log->GetText(kCaptionKey) != caption) continue;
    log->SetDate(kDateKey, now);
    if (hasKind) {
      log->SetText(kValueKey, newValue.GetText());
    } else {
      log->SetInt(kActionKey, kRemoved);
    }
    return true;
  }
  const bool hadValue = FindNodeMember(Current(), key) != nullptr && !IsFieldMissing(key);
  // A value put where none was stored gives 1, replacing one gives 0, and a new value without kind
  // gives 2, for which no value text is written. A stored but void member counts as no value.
  const int64_t action = !hasKind ? kRemoved : (hadValue ? kChanged : kFirstValue);
  if (!log->AddRecord()) return true;
  log->SetDate(kDateKey, now);
  if (user != 0) log->SetUid(kUserKey, user);
  log->SetInt(kActionKey, action);
  log->SetText(kCaptionKey, caption);
  if (action != kRemoved) log->SetText(kValueKey, newValue.GetText());
  return true;
}
