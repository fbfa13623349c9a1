#pragma once

#include <cstdint>

#include "core/store/CJValue.h"

// What a record node's field reading needs of the field definitions, which the template layer
// keeps: it installs its source when the process-wide field set is made.

// The parts of one field definition that the store reads.
struct FieldDefinitionInfo {
  // Kind letter of the definition ('q': a computed field).
  uint8_t kind = 0;
  // Source expressions of the field (0: none).
  int32_t sourceCount = 0;
  // Key of the table the field belongs to.
  uint32_t tableKey = 0;
};

// The field definitions by key and the evaluation of their expressions on a node.
class FieldDefinitionSource {
 public:
  virtual ~FieldDefinitionSource() = default;
  // The definition of the field key (bit 30 ignored); false when the key has none.
  virtual bool FindDefinition(uint32_t key, FieldDefinitionInfo& info) const = 0;
  // The computed field key evaluated on the node of handle, into result.
  virtual void EvaluateComputed(uint32_t key, uint32_t handle, CJValue& result) const = 0;
  // Source expression i (0 … sourceCount - 1) of field key evaluated on the node of handle.
  virtual void EvaluateSource(uint32_t key, int32_t i, uint32_t handle, CJValue& result) const = 0;
};

// Installs the process's source (none: no field has a definition); the source stays owned by
// the caller and must outlive its installation. Gives the previous one.
const FieldDefinitionSource* SetFieldDefinitionSource(const FieldDefinitionSource* source);

// The installed source, or none.
const FieldDefinitionSource* FieldDefinitions();
