#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bits/CByteWriter.h"

// Collects the bytes written in memory.
class CMemoryByteWriter : public CByteWriter {
 public:
  // Appends all `n` bytes; returns n.
  size_t Write(const void* buffer, size_t n) override;
  // The bytes written so far.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
