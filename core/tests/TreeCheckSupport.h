#pragma once

#include <cstdint>

#include "core/memory/StoreLock.h"
#include "core/store/CMMValPool.h"
#include "core/store/MemoryPools.h"

// Checks of the store's tree shared by the tests and fuzz targets of merges and readers.
namespace treecheck {

// Every node's parent chain ends at the null node (no parent cycle).
inline bool ParentChainsEnd() {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const int32_t count = store.NodeCount();
  for (int32_t i = 1; i < count; ++i) {
    uint32_t node = uint32_t(i);
    for (int32_t steps = 0; node != 0; ++steps) {
      if (steps > count) return false;
      const stNode* record = store.NodePtr(node);
      if (!record) break;
      node = record->Parent() & CMMValPool::kNumberMask;
    }
  }
  return true;
}

}  // namespace treecheck
