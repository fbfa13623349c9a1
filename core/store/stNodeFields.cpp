// Fields of a record node through the field definitions of the installed source.
#include "core/memory/StoreLock.h"
#include "core/store/FieldDefinitionSource.h"
#include "core/store/MemoryPools.h"
#include "core/store/enS.h"
#include "core/store/stNode.h"

namespace {

// The member naming the record's class.
constexpr uint32_t kClassMemberKey = 0xC4990000;

CJValue NullValue() {
  CJValue value;
  value.Init();
  return value;
}

}  // namespace

uint32_t stNode::ClassKey() const {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  if (const CJValue* member = store.FindMember(*this, kClassMemberKey)) {
    return enS::FromCode(member->Word(1));
  }
  if (const FieldDefinitionSource* source = FieldDefinitions()) {
    for (uint32_t i = 0; i < memberCount; ++i) {
      const CJValue& member = *store.MemberAt(*this, static_cast<int32_t>(i));
      FieldDefinitionInfo info;
      if (member.Kind() != 0 && source->FindDefinition(member.Key(), info) &&
          info.sourceCount > 0) {
        return info.tableKey;
      }
    }
  }
  return enS::kEmpty;
}

CJValue stNode::GetField(uint32_t key, bool useSources) const {
  const FieldDefinitionSource* source = FieldDefinitions();
  FieldDefinitionInfo info;
  if (!source || !source->FindDefinition(key, info)) return NullValue();
  StoreLockGuard lock;
  // Evaluations may grow the store and move this record: only its handle is used past them.
  const uint32_t handle = Number();
  auto stored = [&]() {
    const CJValue* member = ValuePool().FindMember(*this, key);
    return member ? *member : NullValue();
  };
  CJValue result = NullValue();
  if (info.kind == 'q') {
    source->EvaluateComputed(key, handle, result);
    return result;
  }
  if (info.sourceCount <= 0) return stored();
  if (enS::Equal(key, ClassKey())) return stored();
  if (!useSources) return result;
  for (int32_t i = 0; i < info.sourceCount; ++i) {
    CJValue value = NullValue();
    source->EvaluateSource(key, i, handle, value);
    if (!value.IsEmpty()) return value;
  }
  return result;
}
