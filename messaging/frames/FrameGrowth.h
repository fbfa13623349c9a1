#pragma once

#include <algorithm>
#include <cstdint>

#include "core/memory/GrowthStep.h"

// The growth rule of part and poll arrays.
namespace frame_growth {

// The capacity an array of `capacity` entries takes to hold `n`: unchanged when `n` fits;
// from none, the larger of `n` and `growBy`; else `capacity` plus the step (`growBy`, or with
// 0 the larger of half the capacity and the missing entries), at least `n`.
constexpr uint32_t NextCapacity(uint32_t capacity, uint32_t n, uint32_t growBy) {
  if (n <= capacity) return capacity;
  if (capacity == 0) return std::max(n, growBy);
  const uint32_t step = growBy != 0 ? growBy : std::max(capacity / 2, n - capacity);
  return std::max(n, capacity + step);
}

// The grow-by a writer asks for when the array holds `count` entries: the store's growth step.
constexpr uint32_t WriterGrowBy(uint32_t count) { return static_cast<uint32_t>(GrowthStep(count)); }

}  // namespace frame_growth
