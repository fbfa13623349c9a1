/*
 * Connects record-base code to the process-wide value pool: it finds and lists children, merges
 * ids, and builds the keys and reference values that link nodes. A missing child comes back as the
 * shared empty node or an empty list, so callers need no null test.
 */
#include "core/store/BaseNodes.h"

#include <cstring>

#include "core/memory/StoreLock.h"
#include "core/store/CMMValPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/enS.h"

stNode* ChildNodeByKey(uint32_t parent, uint32_t key) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  if (store.NodePtr(parent) == nullptr) return store.EmptyNode();
  const ChildSpan span = store.ChildrenByKey(parent, key);
  if (span.count <= 0) return store.EmptyNode();
  return store.GetNode(store.ChildAt(span.first));
}

std::vector<uint32_t> ChildList(uint32_t handle) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  std::vector<uint32_t> children;
  if (store.NodePtr(handle) == nullptr) return children;
  const ChildSpan span = store.ChildRange(handle);
  children.reserve(static_cast<size_t>(span.count > 0 ? span.count : 0));
  for (int32_t i = span.first; i < span.end; ++i) {
    const uint32_t child = store.ChildAt(i);
    // Zero entries and the node itself are left out; the mask reduces the handle to its plain
    // number, the form it is compared in.
    if (child != 0 && child != (handle & CMMValPool::kNumberMask)) children.push_back(child);
  }
  return children;
}

bool IdMerge(uint32_t a, uint32_t b) { return ValuePool().MergeIds(a, b); }

uint32_t NodeKeyOf(const stNode& node) {
  StoreLockGuard lock;
  if (!NodeIdIsReal(node.id)) {
    uint32_t key;
    std::memcpy(&key, node.id.data(), 4);
    return key;
  }
  const uint32_t number = node.Number();
  // Handle number 5 gives the key 0x40000005.
  return number == 0 ? enS::kEmpty : number | 0x40000000u;
}

bool NodeHasRealId(const stNode& node) { return NodeIdIsReal(node.id); }

CJValue NodeRefValue(uint8_t kind, uint32_t handle, uint32_t key) {
  CJValue value;
  value.Init();
  value.SetKind(kind);
  value.SetWord(0, handle);
  value.SetKey(key);
  return value;
}

bool AddRefMember(uint32_t& handle, uint32_t key, uint32_t target) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  // The new root's handle goes back through the reference, so further calls with the same variable
  // append to that object.
  if (handle == 0) store.SetNode(handle, enS::kEmpty, 0, 'o', 0);
  return store.SetMemberIfLive(handle, NodeRefValue('n', target, key), true) >= 0;
}
