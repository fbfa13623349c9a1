#pragma once

#include <cstdint>

#include "core/store/FieldDefinitionSource.h"

class CFieldDef;
class CFieldSet;

// The store's view of the field definitions of a field set's open base: the shared fields
// first, then the fields of its tables in table order.
class RegistryFieldDefinitions : public FieldDefinitionSource {
 public:
  explicit RegistryFieldDefinitions(CFieldSet& fieldSet) : fieldSet_(fieldSet) {}

  bool FindDefinition(uint32_t key, FieldDefinitionInfo& info) const override;
  void EvaluateComputed(uint32_t key, uint32_t handle, CJValue& result) const override;
  void EvaluateSource(uint32_t key, int32_t i, uint32_t handle, CJValue& result) const override;

  // The definition of field `key` (bit 30 ignored); null.
  CFieldDef* Find(uint32_t key) const;

 private:
  CFieldSet& fieldSet_;
};
