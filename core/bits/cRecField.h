#pragma once

#include <cstdint>

// Descriptor of one bit field of a packed record; also the 28-byte element of the descriptor
// block (seven u32 in this order).
struct cRecField {
  uint32_t bitOffset = 0;      // bits: sum of the widths of the fields before it
  uint32_t bitShift = 0;       // bits: bit offset mod 8
  uint32_t width = 0;          // bits
  uint32_t declaredWidth = 0;  // bits: the width given when the field was added
  uint32_t byteOffset = 0;     // bytes: bit offset div 8
  uint32_t byteSpan = 0;       // bytes the field touches
  uint32_t mask = 0;           // 2^width - 1

  bool operator==(const cRecField&) const = default;
};
