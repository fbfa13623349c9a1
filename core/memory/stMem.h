#pragma once

#include <cstddef>
#include <cstdint>

// Descriptor of a memory block that its user owns; it frees nothing itself.
struct stMem {
  stMem() = default;
  // Describes `size` bytes at `data`.
  stMem(uint8_t* data, size_t size) : data(data), size(size) {}
  stMem(const stMem&) = default;
  stMem& operator=(const stMem&) = default;
  virtual ~stMem() = default;

  // First byte of the block, null when none.
  uint8_t* data = nullptr;
  // Length of the block in bytes.
  size_t size = 0;
};
