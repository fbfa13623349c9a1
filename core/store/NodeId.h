#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The 16-byte identity of a node, in the GUID byte layout (u32, u16, u16 little-endian, then 8
// bytes), or a placeholder id made from a parent and a packed name.
using NodeId = std::array<uint8_t, 16>;

// -1, 0 or 1: the ids compared as four 32-bit words in turn, the order of the store's indexes.
inline int CompareNodeIds(const NodeId& a, const NodeId& b) {
  for (int word = 0; word < 4; ++word) {
    uint32_t x, y;
    std::memcpy(&x, a.data() + 4 * word, 4);
    std::memcpy(&y, b.data() + 4 * word, 4);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
