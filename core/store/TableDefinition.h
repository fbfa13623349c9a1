#pragma once

#include "core/memory/KeyList.h"

// What a node list needs of the table definition it belongs to; the record-base layer's
// tables implement it.
class TableDefinition {
 public:
  virtual ~TableDefinition() = default;
  // The keys whose nodes make up the table at the store's root, or none.
  virtual const KeyList* Keys() const { return nullptr; }
  // The table's own key.
  virtual uint32_t TableKey() const { return 0; }
};

// The shared definition of lists without a table: no keys.
const TableDefinition& DefaultTableDefinition();
