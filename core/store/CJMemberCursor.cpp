/*
 * Points a cursor directly at the pool's member storage without copying; clearing both fields
 * first makes each early return leave an empty cursor.
 */
#include "core/store/CJMemberCursor.h"

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"

void CJMemberCursor::Init(uint32_t handle) {
  StoreLockGuard lock;
  first_ = nullptr;
  count_ = 0;
  if (handle == 0) return;
  CMMValPool& pool = ValuePool();
  const stNode* record = pool.NodePtr(handle);
  if (!record || record->memberCount == 0) return;
  first_ = pool.MemberAt(*record, 0);
  if (first_) count_ = static_cast<int32_t>(record->memberCount);
}
