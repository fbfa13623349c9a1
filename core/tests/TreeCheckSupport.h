#pragma once

#include <cstdint>
#include <vector>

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

// Every entry of the child index names a node other than the null node whose parent is the
// parent it is listed under, and no node is listed twice.
inline bool ChildIndexSound() {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const int32_t count = store.NodeCount();
  const CMMArray<uint32_t>& index = store.ChildIndex();
  std::vector<bool> listed(size_t(count), false);
  for (int32_t i = 0; i < index.Count(); ++i) {
    const uint32_t child = *index.At(i);
    if (child == 0 || child >= uint32_t(count) || listed[child]) return false;
    listed[child] = true;
  }
  int32_t walked = 0;
  for (int32_t parent = 0; parent < count; ++parent) {
    const ChildSpan span = store.ChildRange(uint32_t(parent));
    for (int32_t i = span.first; i < span.end; ++i) {
      const uint32_t child = store.ChildAt(i);
      const stNode* record = store.NodePtr(child);
      if (!record || record->Number() != child ||
          (record->Parent() & CMMValPool::kNumberMask) != uint32_t(parent)) {
        return false;
      }
    }
    walked += span.count;
  }
  // An entry outside every parent's range (under a missing parent, or under itself) is damage.
  return walked == index.Count();
}

}  // namespace treecheck
