#pragma once

#include <cstdint>
#include <vector>

// Elements added when a full growable array grows: 16 while it holds at most 256, else a
// sixteenth of its count.
constexpr uint64_t GrowthStep(uint64_t count) { return count <= 256 ? 16 : count / 16; }

// Makes room for one more entry of `items` by the growth step above.
template <class T>
void ReserveOneMore(std::vector<T>& items) {
  if (items.size() == items.capacity()) items.reserve(items.size() + GrowthStep(items.size()));
}
