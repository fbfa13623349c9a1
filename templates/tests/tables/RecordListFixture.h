#pragma once

// A small store of records and a field provider that reads the evaluated record's members, for
// the record-list tests and benchmarks.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/stFieldRef.h"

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

// Answers a field reference with the member of the evaluated record node named by the
// reference's first key; counts its calls. Installed for its lifetime.
class NodeFieldProvider : public ExprFieldProvider {
 public:
  NodeFieldProvider() { InstallFieldProvider(this); }
  ~NodeFieldProvider() override { InstallFieldProvider(nullptr); }
  NodeFieldProvider(const NodeFieldProvider&) = delete;
  NodeFieldProvider& operator=(const NodeFieldProvider&) = delete;

  CJValue Provide(stFieldRef& ref, CExprContext& context) override {
    ++calls;
    const stNode* node = context.Node();
    if (node == nullptr) return EmptyValue();
    StoreLockGuard lock;
    const CJValue* member = ValuePool().FindMember(*node, ref.path.keys[0]);
    return member ? *member : EmptyValue();
  }

  int calls = 0;
};

}  // namespace recordtest
