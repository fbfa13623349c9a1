#pragma once

// A small store of records and the global base's tables and fields that read them, for the
// record-list tests and benchmarks.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CTableDef.h"

namespace recordtest {

// A new object node under parent and key.
inline uint32_t Child(uint32_t parent, uint32_t key) {
  uint32_t child = 0;
  ValuePool().SetNode(child, key, 0, 'o', parent);
  return child;
}

inline void PutInt(uint32_t node, std::u16string_view name, int64_t number) {
  CJValue value = EmptyValue();
  SetInt64(value, number);
  value.SetKey(enS::FromText(name));
  SetMemberByHandle(node, value, false);
}

inline void PutText(uint32_t node, std::u16string_view name, std::u16string_view text) {
  CJValue value = EmptyValue();
  SetTextValue(value, text);
  value.SetKey(enS::FromText(name));
  SetMemberByHandle(node, value, false);
}

inline void PutValue(uint32_t node, uint32_t key, CJValue value) {
  value.SetKey(key);
  SetMemberByHandle(node, value, false);
}

// Empties the global field set (record walk, registry, base, history) and then the store.
inline void EmptyGlobalFieldSet() {
  CFieldSet& global = GlobalFieldSet();
  global.StopOpenRecordWalk();
  global.ClearRegistry();
  global.openBase.Close();
  global.ResetWalk();
  ResetMemoryPools();
}

// An empty table of records under `key` in the global field set's base.
inline CTableDef& AddBaseTable(uint32_t key) {
  auto table = std::make_unique<CTableDef>();
  table->key = key;
  return *GlobalFieldSet().openBase.AddTable(std::move(table));
}

// A field of `name` and `kind` that the tables of the global field set's base share.
inline CFieldDef& AddSharedField(std::u16string_view name, uint8_t kind) {
  CFieldDef field(enS::FromText(name));
  field.kind = kind;
  return GlobalFieldSet().openBase.PutSharedField(field);
}

}  // namespace recordtest
