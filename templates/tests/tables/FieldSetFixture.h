#pragma once

// A base of record tables in the global field set, for the field-set tests and benchmarks.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CTableDef.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace fieldsettest {

// Empties the global field set's registry, base, walk and history, and the store; the store's
// root becomes a fresh node.
inline uint32_t FreshGlobalBase() {
  recordtest::EmptyGlobalFieldSet();
  const uint32_t root = NewNodeHandle();
  ValuePool().SetRootNode(root);
  return root;
}

// One field of a table: its name and kind letter.
using FieldSpec = std::pair<std::u16string_view, uint8_t>;

// A table of key `name` with flags and fields, its expressions compiled (short name, fields),
// added to the global field set's base.
inline CTableDef& AddGlobalTable(std::u16string_view name, uint32_t flags,
                                 std::u16string_view shortName = {},
                                 std::initializer_list<FieldSpec> fields = {}) {
  auto table = std::make_unique<CTableDef>();
  table->key = enS::FromText(name);
  table->name = std::u16string(name);
  table->flags = flags;
  table->shortNameText = std::u16string(shortName);
  for (const auto& [fieldName, kind] : fields) {
    table->fields.emplace_back(enS::FromText(fieldName));
    table->fields.back().kind = kind;
  }
  CTableDef& added = *GlobalFieldSet().openBase.AddTable(std::move(table));
  for (CFieldDef& field : added.fields) field.owningTable = &added;
  added.Prepare();
  return added;
}

}  // namespace fieldsettest
