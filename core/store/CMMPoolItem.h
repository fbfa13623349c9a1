#pragma once

#include <cstdint>
#include <type_traits>

// Where one byte array lies in the byte-array pool's buffer; {0, 0} is a free entry.
struct CMMPoolItem {
  // Offset of the first byte in the buffer, bytes.
  uint32_t offset;
  // Length, bytes.
  uint32_t length;
};

static_assert(sizeof(CMMPoolItem) == 8 && std::is_trivially_copyable_v<CMMPoolItem>);
