#include "templates/tables/CFieldSet.h"

#include <cstring>

#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "core/stream/ChangeJournal.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/stFieldRef.h"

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

CFieldSet::~CFieldSet() {
  if (recordWalk_ != nullptr && InstalledRecordWalk() == recordWalk_.get()) {
    InstallRecordWalk(nullptr);
  }
}

CValStreamWriter& CFieldSet::ChangeStream() { return ChangeJournal(); }

CRecordList* CFieldSet::GetRecordset(uint32_t record) {
  CRecordList* list = CurrentRecordset();
  if (list != nullptr && record != 0) list->SetCurrentRecord(record);
  return list;
}

bool CFieldSet::MoveFirst() {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) return false;
  list->First();
  return true;
}

bool CFieldSet::MoveNext() {
  CRecordList* list = CurrentRecordset();
  if (list == nullptr) return false;
  list->Next();
  return true;
}

int32_t CFieldSet::GetRecordCount() {
  ResetWalk();
  CRecordList* list = CurrentRecordset();
  return list != nullptr ? list->Count(false) : 0;
}

bool CFieldSet::IsEof() {
  CRecordList* list = CurrentRecordset();
  return list == nullptr || list->AtEnd();
}

uint32_t CFieldSet::CurrentRecord() {
  CRecordList* list = CurrentRecordset();
  return list != nullptr ? list->Current() : 0;
}

CRecordList* CFieldSet::CurrentRecordset() { return nullptr; }

CRecordList* CFieldSet::OpenRecordset(uint32_t) { return nullptr; }

CRecordList* CFieldSet::OpenRecordsetByName(std::u16string_view name) {
  uint32_t key = enS::kEmpty;
  enS::FromTextN(key, name.data(), int(name.size() < 6 ? name.size() : 6));
  return OpenRecordset(key);
}

CTableDef* CFieldSet::FindTableByItem(const CTextSplitter& items) const {
  if (items.Count() < 2) return nullptr;
  return openBase.FindTableByName(items.GetItem(1));
}

void CFieldSet::CopyAliases(std::map<std::u16string, uint32_t>& target) const {
  for (const auto& [name, key] : GlobalFieldSet().aliases) target[name] = key;
}

CJValue& CFieldSet::CallFieldProvider(CJValue& result, const stFieldRef& ref,
                                      CExprContext& context) {
  result = ::CallFieldProvider(ref, context);
  return result;
}

int32_t CFieldSet::NextNumber() { return ++runningNumber_; }

void CFieldSet::ResetWalk() {
  runningNumber_ = 0;
  recordPosition_ = 0;
  std::vector<uint32_t>().swap(explicitRecords_);
  history_.Reset();
}

bool CFieldSet::MatchBaseGuid(const NodeId& id) {
  if (id != baseGuid) return false;
  baseMatched = 1;
  return true;
}

std::u16string CFieldSet::FormatRecordName(const stNode&) { return {}; }

CRecordList* CFieldSet::FindRecordsetByParent(uint32_t) { return nullptr; }

CRecordList* CFieldSet::FindRecordsetByNode(const CJValue*) { return nullptr; }

void CFieldSet::RequeryAll() {}

void CFieldSet::MarkStale(uint32_t) {}

void CFieldSet::SelectDefaultTable() {}

void CFieldSet::StartOpenRecordWalk(int32_t openCount) {
  walkActive_ = true;
  walkCount_ = openCount;
}

void CFieldSet::StopOpenRecordWalk() {
  walkActive_ = false;
  walkCount_ = 0;
}

CFieldSet& GlobalFieldSet() {
  static CFieldSet fieldSet;
  return fieldSet;
}

OpenRecordWalkScope::OpenRecordWalkScope(int32_t openCount) {
  CFieldSet& global = GlobalFieldSet();
  if (global.OpenRecordWalkActive() || global.CurrentRecordset() != nullptr) return;
  global.StartOpenRecordWalk(openCount);
  started_ = true;
}

OpenRecordWalkScope::~OpenRecordWalkScope() {
  if (started_) GlobalFieldSet().StopOpenRecordWalk();
}
