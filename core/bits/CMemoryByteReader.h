#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/bits/CByteReader.h"

// Reads from a memory block that the caller keeps alive.
class CMemoryByteReader : public CByteReader {
 public:
  explicit CMemoryByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Reads up to `n` bytes; returns the bytes read.
  size_t Read(void* buffer, size_t n) override;
  // Bytes not read yet.
  size_t Remaining() const { return bytes_.size() - position_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};
