#pragma once

#include <cstddef>

// A sink of bytes written in order.
class CByteWriter {
 public:
  virtual ~CByteWriter() = default;
  // Writes up to `n` bytes from `buffer`; returns the bytes written (fewer on error).
  virtual size_t Write(const void* buffer, size_t n) = 0;
};
