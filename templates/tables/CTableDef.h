#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/KeyList.h"
#include "core/store/TableDefinition.h"
#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"
#include "templates/tables/CFieldDef.h"

class COpenBase;

// The definition of a table of a record base: which child nodes are its records (its key and
// key list), their fields, their sort order and who may see them. Copies are deep and their
// fields belong to the copy.
class CTableDef : public TableDefinition {
 public:
  // Flags of a fresh definition.
  static constexpr uint32_t kDefaultFlags = 0xD0;

  CTableDef() = default;
  CTableDef(const CTableDef& other);
  CTableDef& operator=(const CTableDef& other);
  ~CTableDef() override = default;

  // The keys that all belong to the table, or none when the list is empty.
  const KeyList* Keys() const override { return keyList.Count() > 0 ? &keyList : nullptr; }
  // The key of the table's record nodes.
  uint32_t TableKey() const override { return key; }

  // The table's fields in load order.
  std::vector<CFieldDef> fields;
  // The base the table belongs to; null for none.
  COpenBase* owner = nullptr;
  // Key of the table's record nodes (the empty key until loaded).
  uint32_t key = enS::kEmpty;
  // Compiled sort-key expressions, most significant first.
  std::vector<CExpression> sortKeys;
  // Sort direction: true ascending.
  bool ascending = true;
  // Flag bits (0x10 under 0x18: a table that can be current; 0x04: levelled).
  uint32_t flags = kDefaultFlags;
  // The keys that all belong to the table.
  KeyList keyList;
  // The key of the linked table (the empty key for none).
  uint32_t linkKey = enS::kEmpty;

 private:
  // Every field's owning table becomes this definition.
  void AdoptFields();
};

// The process's definition of lists without a table: no key, no fields, no sort keys.
CTableDef& DefaultTableDef();
