/*
 * Decides which table's record list is current and moves through its records for templates and
 * expressions. CurrentRecordset takes the table from the global history, else from the preferred
 * or default tables, and the movement methods pass the call on to that list. When no list is
 * current they drive a plain position counter instead, provided the open-record walk is on. Lists
 * are opened on demand and stay in the global registry until ClearRegistry. The global instance
 * also installs hooks through which the store and the aggregates reach it, and its destructor
 * takes them out.
 */
#include "templates/tables/CFieldSet.h"

#include <algorithm>

#include "core/store/MemoryPools.h"
#include "core/store/RecordShortName.h"
#include "core/store/FieldDefinitionSource.h"
#include "core/store/stNode.h"
#include "core/store/NodeOperations.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "core/stream/ChangeJournal.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/RegistryFieldDefinitions.h"

namespace {

// Packed names are cached with bit 30 set, so that either form finds its list.
uint32_t RegistryKey(uint32_t key) { return key & 0x80000000 ? key | enS::kKeyFormBit : key; }

// A table that can be current by default: flags 0x10 under the mask 0x18.
bool IsDefaultTable(const CTableDef& table) { return (table.flags & 0x18) == 0x10; }

}  // namespace

// The aggregates' view of the global field set's record walk.
class CFieldSet::RecordWalk : public ExprRecordWalk {
 public:
  explicit RecordWalk(CFieldSet& fieldSet) : fieldSet_(fieldSet) {}
  int64_t CurrentRecord() override { return fieldSet_.CurrentRecord(); }
  void MoveFirst() override { fieldSet_.MoveFirst(); }
  void MoveNext() override { fieldSet_.MoveNext(); }
  bool IsEof() override { return fieldSet_.IsEof(); }
  void GetRecordset(int64_t handle) override { fieldSet_.GetRecordset(uint32_t(handle)); }

 private:
  CFieldSet& fieldSet_;
};

CFieldSet::CFieldSet() {
  // The store is touched first so that it is built before, and destroyed after, the field set.
  ValuePool();
}

// Everything here is built from *this: GlobalFieldSet() is still initialising its static, so
// calling it again from this constructor would be undefined.
CFieldSet::CFieldSet(GlobalInstance) : CFieldSet() {
  definitions_ = std::make_unique<RegistryFieldDefinitions>(*this);
  recordWalk_ = std::make_unique<RecordWalk>(*this);
  previousDefinitions_ = SetFieldDefinitionSource(definitions_.get());
  previousShortName_ = std::make_unique<RecordShortNameHook>(
      SetRecordShortNameHook([](uint32_t handle) { return CFieldSet::RecordShortName(handle); }));
  InstallRecordWalk(recordWalk_.get());
}

CFieldSet::~CFieldSet() {
  // The installed hook is a raw pointer into a member, so it has to go before the members are
  // destroyed. One that somebody else has installed since is left in place; instances other than
  // the global one hold null here and touch no hook.
  if (recordWalk_ != nullptr && InstalledRecordWalk() == recordWalk_.get()) {
    InstallRecordWalk(nullptr);
  }
  if (definitions_ != nullptr) {
    if (FieldDefinitions() == definitions_.get()) SetFieldDefinitionSource(previousDefinitions_);
    SetRecordShortNameHook(previousShortName_ ? std::move(*previousShortName_) : nullptr);
  }
}

CValStreamWriter& CFieldSet::ChangeStream() { return ChangeJournal(); }

CRecordList* CFieldSet::GetRecordset(uint32_t record) {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) {
    // Handles count from 1 during the walk: handle 3 sets position 2, and CurrentRecord then
    // returns 3 again.
    if (OpenRecordWalkOn() && record != 0) SetRecordPosition(int32_t(record) - 1);
    return nullptr;
  }
  if (record != 0) list->SetCurrentRecord(record);
  return list;
}

bool CFieldSet::MoveFirst() {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) {
    if (!OpenRecordWalkOn()) return false;
    SetRecordPosition(0);
    return true;
  }
  list->First();
  return true;
}

bool CFieldSet::MoveNext() {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) {
    if (!OpenRecordWalkOn()) return false;
    // The position is not clamped; it may run past the last window, and IsEof is what ends a loop.
    SetRecordPosition(RecordPosition() + 1);
    return true;
  }
  list->Next();
  return true;
}

int32_t CFieldSet::GetRecordCount() {
  // Counting disturbs the walk: the history is reset before the list is picked, so on the global
  // instance the table counted can differ from the one that was current.
  ResetWalk();
  CRecordList* list = CurrentRecordset();
  return list != nullptr ? list->Count(false) : 0;
}

bool CFieldSet::IsEof() {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) {
    // With a count of 3, positions 0 to 2 are inside and 3 is the end; without a walk it is the
    // end at once, so loops do not start.
    return !OpenRecordWalkOn() || RecordPosition() >= GlobalFieldSet().walkCount_;
  }
  return list->AtEnd();
}

uint32_t CFieldSet::CurrentRecord() {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) {
    const int32_t position = RecordPosition();
    const bool inside = OpenRecordWalkOn() && position >= 0 &&
                        position < GlobalFieldSet().walkCount_;
    return inside ? uint32_t(position) + 1 : 0;
  }
  return list->Current();
}

CRecordList* CFieldSet::CachedRecordset(uint32_t key) {
  auto& cache = GlobalFieldSet().registry_;
  // A lookup with find adds nothing; operator[] would leave null lists in the registry, which the
  // loops over it dereference.
  auto found = cache.find(RegistryKey(key));
  return found != cache.end() ? found->second.get() : nullptr;
}

// Not a pure getter: a default that is found is pushed into the history, so later calls take the
// first branch.
CRecordList* CFieldSet::CurrentRecordset() {
  CFieldSet& global = GlobalFieldSet();
  const uint32_t current = global.history_.Current().tableKey;
  // The top two bits do not count, so a key such as 0xC0000000 means no table. Only this branch
  // may open a list; the defaults below must already be cached.
  if (current & 0x3FFFFFFF) return OpenRecordset(current);
  const std::vector<uint32_t>& preferred = global.openBase.preferredTables;
  if (!preferred.empty()) {
    // Only the first preferred table is tried. If it is not cached the result is null, and the
    // default tables are not consulted.
    CRecordList* list = CachedRecordset(preferred.front());
    if (list != nullptr) global.history_.Push(preferred.front());
    return list;
  }
  for (const auto& table : global.openBase.Tables()) {
    if (!IsDefaultTable(*table)) continue;
    if (CRecordList* list = CachedRecordset(table->key)) {
      global.history_.Push(table->key);
      return list;
    }
  }
  return nullptr;
}

// Tests this instance's own history but pushes into the global one. Unlike CurrentRecordset it
// does not stop at the first default table: each cached one is pushed, in table order.
void CFieldSet::SelectDefaultTable() {
  if (history_.Current().tableKey & 0x3FFFFFFF) return;
  NavHistory& globalHistory = GlobalFieldSet().history_;
  if (!openBase.preferredTables.empty()) {
    const uint32_t first = openBase.preferredTables.front();
    if (CachedRecordset(first) != nullptr) globalHistory.Push(first);
    return;
  }
  for (const auto& table : openBase.Tables()) {
    if (IsDefaultTable(*table) && CachedRecordset(table->key) != nullptr) {
      globalHistory.Push(table->key);
    }
  }
}

CRecordList* CFieldSet::OpenRecordset(uint32_t key) {
  if (CRecordList* cached = CachedRecordset(key)) return cached;
  CFieldSet& global = GlobalFieldSet();
  auto list = std::make_unique<CRecordList>(global.openBase.FindTable(key));
  // A list is registered only after it has opened, so a failure is not cached and the next call
  // tries again.
  if (!list->OpenTable()) return nullptr;
  // Taken before the move empties the owner; the pointer stays good until the registry drops the
  // list.
  CRecordList* opened = list.get();
  global.registry_[RegistryKey(key)] = std::move(list);
  return opened;
}

CRecordList* CFieldSet::OpenRecordsetByName(std::u16string_view name) {
  uint32_t key = enS::kEmpty;
  // The view need not end in a zero, hence the explicit length. "INVOICES" and "INVOICING" both
  // pass "INVOIC" and so share one list.
  enS::FromTextN(key, name.data(), int(std::min<std::size_t>(name.size(), 6)));
  return OpenRecordset(key);
}

CTableDef* CFieldSet::FindTableByItem(const CTextSplitter& items) const {
  if (items.Count() < 2) return nullptr;
  return openBase.FindTableByName(items.GetItem(1));
}

void CFieldSet::CopyAliases(std::map<std::u16string, uint32_t>& target) const {
  // Names already in the target are overwritten; its other entries stay.
  for (const auto& [name, key] : GlobalFieldSet().aliases) target[name] = key;
}

CJValue& CFieldSet::CallFieldProvider(CJValue& result, const stFieldRef& ref,
                                      CExprContext& context) {
  // The member hides the free function of the same name, so the "::" is needed to reach it.
  result = ::CallFieldProvider(ref, context);
  return result;
}

int32_t CFieldSet::NextNumber() { return ++runningNumber_; }

// The position reset is the global instance's, while the running number, explicit records and
// history are this instance's own. The swap also gives back the vector's memory, which clear()
// need not do.
void CFieldSet::ResetWalk() {
  runningNumber_ = 0;
  SetRecordPosition(0);
  std::vector<uint32_t>().swap(explicitRecords_);
  history_.Reset();
}

bool CFieldSet::MatchBaseGuid(const NodeId& id) {
  if (id != baseGuid) return false;
  // The flag is only ever set here; a later mismatch returns false but leaves it at 1.
  baseMatched = 1;
  return true;
}

CTableDef* CFieldSet::FindTableOfNode(uint32_t nodeKey) const {
  // Both sides lose the form bit before comparing, so 0xF5800000 and 0xB5800000 alike lead to the
  // users table.
  if (ClearKeyFormBit(nodeKey) == ClearKeyFormBit(kUserNodeKey)) nodeKey = kUsersTableKey;
  return openBase.FindTable(nodeKey);
}

std::u16string CFieldSet::FormatRecordName(const stNode& node) {
  CTableDef* table = FindTableOfNode(node.Key());
  if (table == nullptr) return {};
  CJValue value = EmptyValue();
  table->shortNameField.computed.Evaluate(value, 1, 0, 0, &node);
  return value.GetText();
}

std::u16string CFieldSet::RecordShortName(uint32_t handle) {
  // A short name may show a reference, whose text is a short name again: records of a base
  // that name each other in a ring end in empty text instead of running the stack out.
  static int depth = 0;
  // The test comes before the increment, so depths 0 to 15 are evaluated and a 17th nested call
  // returns empty text.
  constexpr int kMaxDepth = 16;
  const stNode* node = ValuePool().NodePtr(handle);
  if (node == nullptr || depth >= kMaxDepth) return {};
  struct Nested {
    Nested() { ++depth; }
    // Runs on each way out, exceptions included; a missed decrement would use up the limit for
    // good.
    ~Nested() { --depth; }
  } nested;
  return GlobalFieldSet().FormatRecordName(*node);
}

CRecordList* CFieldSet::FindRecordsetByParent(uint32_t parent) {
  // Lists without a parent report 0, so searching for 0 would return an unrelated one.
  if (parent == 0) return nullptr;
  for (const auto& [key, list] : GlobalFieldSet().registry_) {
    if (list->Parent() == parent) return list.get();
  }
  return nullptr;
}

CRecordList* CFieldSet::FindRecordsetByNode(const CJValue* node) {
  if (node == nullptr) return nullptr;
  for (const auto& [key, list] : GlobalFieldSet().registry_) {
    // Compares addresses, not contents: an equal value stored elsewhere does not match.
    if (list->ParentValue() == node) return list.get();
  }
  return nullptr;
}

void CFieldSet::RequeryAll() {
  for (const auto& [key, list] : GlobalFieldSet().registry_) {
    // Requery must not remove registry entries, as that could invalidate this loop's iterator.
    if (list->IsOpen()) list->Requery();
  }
}

void CFieldSet::MarkStale(uint32_t node) {
  if (node == 0) return;
  for (const auto& [key, list] : GlobalFieldSet().registry_) {
    // Only sets the mark; nothing is requeried here.
    if (list->Parent() != 0 && list->RootNode() == node) list->SetStale(true);
  }
}

void CFieldSet::ClearRegistry() {
  // Pointers handed out earlier dangle from here on. Without the reset, CurrentRecordset would try
  // to reopen a table by its old key.
  GlobalFieldSet().registry_.clear();
  GlobalFieldSet().history_.Reset();
}

bool CFieldSet::OpenRecordWalkOn() const { return GlobalFieldSet().walkActive_; }

int32_t CFieldSet::RecordPosition() const { return GlobalFieldSet().recordPosition_; }

void CFieldSet::SetRecordPosition(int32_t position) {
  GlobalFieldSet().recordPosition_ = position;
}

void CFieldSet::StartOpenRecordWalk(int32_t openCount) {
  CFieldSet& global = GlobalFieldSet();
  global.walkActive_ = true;
  // A negative count becomes 0: the walk is on but already at its end.
  global.walkCount_ = std::max(openCount, 0);
  global.recordPosition_ = 0;
}

void CFieldSet::StopOpenRecordWalk() {
  CFieldSet& global = GlobalFieldSet();
  global.walkActive_ = false;
  global.walkCount_ = 0;
}

CFieldSet& GlobalFieldSet() {
  // The private tag selects the constructor that installs the hooks, which other instances must
  // not do.
  static CFieldSet fieldSet{CFieldSet::GlobalInstance{}};
  return fieldSet;
}

OpenRecordWalkScope::OpenRecordWalkScope(int32_t openCount) {
  CFieldSet& global = GlobalFieldSet();
  // When a walk is already running started_ stays false, so an inner scope does not end the outer
  // one's walk.
  if (global.OpenRecordWalkOn() || global.CurrentRecordset() != nullptr) return;
  global.StartOpenRecordWalk(openCount);
  started_ = true;
}

OpenRecordWalkScope::~OpenRecordWalkScope() {
  if (started_) GlobalFieldSet().StopOpenRecordWalk();
}
