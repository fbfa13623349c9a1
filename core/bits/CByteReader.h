#pragma once

#include <cstddef>

// A source of bytes read in order (a file, a memory block, a data-file stream).
class CByteReader {
 public:
  virtual ~CByteReader() = default;
  // Reads up to `n` bytes into `buffer`; returns the bytes read (fewer at the end or on error).
  virtual size_t Read(void* buffer, size_t n) = 0;
};
