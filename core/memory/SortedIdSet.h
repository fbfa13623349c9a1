#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A sorted set of node handles without duplicates; its storage grows by the growth step
// (core/memory/GrowthStep.h).
class SortedIdSet {
 public:
  // False when handle is there already; else inserts it at its sorted place.
  bool Insert(uint32_t handle);
  bool Contains(uint32_t handle) const;
  void Clear() { handles_.clear(); }
  // Handles in the set, in ascending order.
  const std::vector<uint32_t>& Handles() const { return handles_; }
  // Entries the storage holds.
  size_t Capacity() const { return handles_.capacity(); }

 private:
  std::vector<uint32_t> handles_;
};
