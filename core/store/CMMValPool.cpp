#include "core/store/CMMValPool.h"

#include <cstring>

#include "core/memory/StoreLock.h"

const NodeId CMMValPool::kNullNodeId = {0, 0, 0, 0, 0, 0, 0, 0, 'D', 'U', 'M', 'M', 'Y', 0, 0, 0};

CMMValPool::CMMValPool() : members_(EmptyValue()), keys_(enS(enS::kEmpty)) {
  StoreLockGuard lock;
  MakeNullNode();
}

void CMMValPool::ResetAll() {
  StoreLockGuard lock;
  if (released_) return;
  idIndex_.Free();
  childIndex_.Free();
  NodeTableFree(nodes_);
  members_.Reset();
  keys_.Reset();
  MakeNullNode();
  root_ = 0;
}

void CMMValPool::Release() {
  StoreLockGuard lock;
  released_ = true;
  keys_.Release();
  members_.Release();
  childIndex_.Free();
  idIndex_.Free();
  NodeTableFree(nodes_);
  root_ = 0;
}

void CMMValPool::MakeNullNode() {
  stNode node;
  std::memset(&node, 0, sizeof node);
  node.id = kNullNodeId;
  node.value.SetKind('o');
  const int32_t number = nodes_.AppendRecord(node);
  if (number >= 0) idIndex_.InsertAt(0, static_cast<uint32_t>(number));
}
