#include "core/store/StoreRanges.h"

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"

void ChildRange::Init(uint32_t parentHandle, uint32_t childKey) {
  parent = parentHandle;
  key = childKey;
  first = nullptr;
  count = 0;
  if (parentHandle == 0) return;
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  const ChildSpan span = store.ChildrenByKey(parentHandle, childKey);
  if (span.count > 0) {
    first = store.ChildIndex().At(span.first);
    count = span.count;
  }
}

void MemberRange::Init(uint32_t nodeHandle, uint32_t key) {
  node = nodeHandle;
  first = nullptr;
  count = 0;
  if (nodeHandle == 0) return;
  StoreLockGuard lock;
  int32_t begin = 0, end = 0;
  count = MemberKeyRange(nodeHandle, key, begin, end);
  first = count > 0 ? MemberAtByHandle(nodeHandle, begin) : nullptr;
  if (!first) count = 0;
}

void IdSetIter::Init(const HandleArray* handles, bool setFlag) {
  array = handles;
  flag = setFlag;
  lookup.clear();
  count = handles ? handles->count : 0;
  position = 0;
}

stNode* HandleArrayNode(const HandleArray& array, int32_t i) {
  if (!array.data || i < 0 || i >= array.count) return nullptr;
  return ValuePool().GetNode(array.data[i]);
}

CJValue* ValueArrayAt(const ValueArray& array, int32_t i) {
  if (!array.data || i < 0 || i >= array.count) return nullptr;
  return array.data + i;
}
