#pragma once

#include <cstdint>

#include "core/store/CJValue.h"

// The members of one node for the tree writers: the first member value and the member count.
// Valid while the caller holds the store lock and the node's members do not change.
class CJMemberCursor {
 public:
  // Points at the node's first member and takes its count, under the store lock; none and 0
  // for handle 0, a node out of range or a node without members.
  void Init(uint32_t handle);

  // Members of the node.
  int32_t Count() const { return count_; }
  // Member i (0 … Count() - 1).
  const CJValue& At(int32_t i) const { return first_[i]; }

 private:
  const CJValue* first_ = nullptr;
  int32_t count_ = 0;
};
