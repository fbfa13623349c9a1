#pragma once

#include <bit>
#include <cstdint>

// Number of bits needed to hold `value`: 0 for 0, else floor(log2 value) + 1.
constexpr uint32_t BitLength(uint64_t value) {
  return static_cast<uint32_t>(std::bit_width(value));
}
