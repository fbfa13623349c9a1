#pragma once

#include <array>
#include <cstdint>

// The 16-byte identity of a node, in the GUID byte layout (u32, u16, u16 little-endian, then 8
// bytes), or a placeholder id made from a parent and a packed name.
using NodeId = std::array<uint8_t, 16>;
