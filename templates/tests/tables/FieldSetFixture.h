#pragma once

// A base of record tables in the global field set, and a field provider that reads the member
// of the evaluated node or of the registry's current record, for the field-set tests and
// benchmarks.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/memory/StoreLock.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CTableDef.h"

namespace fieldsettest {

// Answers a reference with the member named by its first key of the evaluated node, else of
// the global field set's current record. Installed for its lifetime.
class RecordFieldProvider : public ExprFieldProvider {
 public:
  RecordFieldProvider() { InstallFieldProvider(this); }
  ~RecordFieldProvider() override { InstallFieldProvider(nullptr); }
  RecordFieldProvider(const RecordFieldProvider&) = delete;
  RecordFieldProvider& operator=(const RecordFieldProvider&) = delete;

  CJValue Provide(stFieldRef& ref, CExprContext& context) override {
    StoreLockGuard lock;
    const stNode* node = context.Node();
    if (node == nullptr) node = ValuePool().NodePtr(GlobalFieldSet().CurrentRecord());
    if (node == nullptr) return EmptyValue();
    const CJValue* member = ValuePool().FindMember(*node, ref.path.keys[0]);
    return member ? *member : EmptyValue();
  }
};

// Empties the global field set's registry, base, walk and history, and the store; the store's
// root becomes a fresh node.
inline uint32_t FreshGlobalBase() {
  CFieldSet& global = GlobalFieldSet();
  global.StopOpenRecordWalk();
  global.ClearRegistry();
  global.openBase.Close();
  global.ResetWalk();
  ResetMemoryPools();
  const uint32_t root = NewNodeHandle();
  ValuePool().SetRootNode(root);
  return root;
}

// A table of key `name` with flags, its short name expression compiled, added to the global
// field set's base.
inline CTableDef& AddGlobalTable(std::u16string_view name, uint32_t flags,
                                 std::u16string_view shortName = {}) {
  auto table = std::make_unique<CTableDef>();
  table->key = enS::FromText(name);
  table->name = std::u16string(name);
  table->flags = flags;
  table->shortNameText = std::u16string(shortName);
  CTableDef& added = *GlobalFieldSet().openBase.AddTable(std::move(table));
  added.Prepare();
  return added;
}

}  // namespace fieldsettest
