#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CMMValPool.h"

int32_t CMMValPool::SetMemberIfLive(uint32_t handle, const CJValue& value, bool append) {
  StoreLockGuard lock;
  stNode* node = NodePtr(handle);
  if (!node || node->value.Kind() == 'x') return -1;
  return SetMember(*node, value, append);
}

bool CMMValPool::IsNodeEmpty(uint32_t handle) {
  StoreLockGuard lock;
  const stNode* top = NodePtr(handle);
  if (!top) return true;
  // Depth first with an explicit stack; the re-parent guard keeps the tree free of cycles.
  std::vector<uint32_t> stack{top->Number()};
  while (!stack.empty()) {
    const uint32_t number = stack.back();
    stack.pop_back();
    const stNode& node = *NodePtr(number);
    const uint8_t kind = node.value.Kind();
    if (kind == 'x' || kind == 'g') return false;
    for (uint32_t i = 0; i < node.memberCount; ++i) {
      if (!MemberAt(node, static_cast<int32_t>(i))->IsEmpty()) return false;
    }
    const ChildSpan span = ChildRange(number);
    for (int32_t i = span.first; i < span.end; ++i) {
      const uint32_t child = ChildAt(i);
      if (child != number) stack.push_back(child);
    }
  }
  return true;
}
