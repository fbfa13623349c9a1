/*
 * Builds definition nodes straight in the global value pool. Child adds an object node under a
 * parent, and the typed Put helpers fill an empty value and hand it to Put, which keys it and
 * stores it in the node.
 */
#pragma once

// Definition nodes built member by member, for the table and field tests.
#include <cstdint>
#include <string_view>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/ExprValues.h"

namespace deftest {

inline uint32_t Key(std::u16string_view name) { return enS::FromText(name); }

inline void Put(uint32_t node, uint32_t key, CJValue value, bool append = false) {
  // The key travels inside the value, so it is set before the store; value is this function's own
  // copy, and the caller's stays unkeyed.
  value.SetKey(key);
  SetMemberByHandle(node, value, append);
}
inline void PutText(uint32_t node, std::u16string_view name, std::u16string_view text) {
  CJValue value = EmptyValue();
  SetTextValue(value, text);
  Put(node, Key(name), value);
}
inline void PutInt(uint32_t node, std::u16string_view name, int64_t number, bool append = false) {
  CJValue value = EmptyValue();
  SetInt64(value, number);
  Put(node, Key(name), value, append);
}
inline void PutBool(uint32_t node, std::u16string_view name, bool truth) {
  CJValue value = EmptyValue();
  SetBool(value, truth);
  Put(node, Key(name), value);
}
inline void PutReal(uint32_t node, std::u16string_view name, double real) {
  CJValue value = EmptyValue();
  SetReal(value, real);
  Put(node, Key(name), value);
}
// A reference member naming a packed key.
inline void PutRef(uint32_t node, std::u16string_view name, uint32_t refKey, bool append = false) {
  CJValue value = EmptyValue();
  value.SetKind('n');
  value.SetWord(1, refKey);
  Put(node, Key(name), value, append);
}
inline uint32_t Child(uint32_t parent, std::u16string_view name) {
  uint32_t child = 0;
  // SetNode gives the new node's handle back through child, which the other helpers then take as
  // their node.
  ValuePool().SetNode(child, Key(name), 0, 'o', parent);
  return child;
}

}  // namespace deftest
