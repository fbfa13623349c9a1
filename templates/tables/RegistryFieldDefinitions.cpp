/*
 * Looks a field key up afresh on each call and fills in or evaluates what it finds, so changes to
 * the open base show at once. Shared fields win over a table's field of the same key, and among
 * tables the earliest wins.
 */
#include "templates/tables/RegistryFieldDefinitions.h"

#include "core/store/MemoryPools.h"
#include "core/store/enS.h"
#include "templates/tables/CFieldSet.h"

CFieldDef* RegistryFieldDefinitions::Find(uint32_t key) const {
  COpenBase& base = fieldSet_.openBase;
  if (CFieldDef* shared = base.SharedField(key)) return shared;
  for (const auto& table : base.Tables()) {
    for (CFieldDef& field : table->fields) {
      if (enS::Equal(field.key, key)) return &field;
    }
  }
  return nullptr;
}

bool RegistryFieldDefinitions::FindDefinition(uint32_t key, FieldDefinitionInfo& info) const {
  const CFieldDef* field = Find(key);
  if (field == nullptr) return false;
  info.kind = field->kind;
  info.sourceCount = int32_t(field->sourceExpressions.size());
  info.tableKey = field->TableKey();
  return true;
}

void RegistryFieldDefinitions::EvaluateComputed(uint32_t key, uint32_t handle,
                                                CJValue& result) const {
  CFieldDef* field = Find(key);
  // An unknown or plain field leaves result as the caller passed it, so the caller must preset it.
  if (field == nullptr || !field->IsComputed()) return;
  field->computed.Evaluate(result, 1, 0, 0, ValuePool().GetNode(handle));
}

void RegistryFieldDefinitions::EvaluateSource(uint32_t key, int32_t i, uint32_t handle,
                                              CJValue& result) const {
  CFieldDef* field = Find(key);
  // The negative test has to precede the cast to size_t below, which would turn -1 into a huge
  // index.
  if (field == nullptr || i < 0 || i >= int32_t(field->sourceExpressions.size())) return;
  field->sourceExpressions[std::size_t(i)].Evaluate(result, 1, 0, 0, ValuePool().GetNode(handle));
}
