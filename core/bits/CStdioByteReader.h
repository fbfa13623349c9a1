#pragma once

#include <cstdio>

#include "core/bits/CByteReader.h"

// Reads from an open C stdio file in byte mode; the file stays the caller's.
class CStdioByteReader : public CByteReader {
 public:
  explicit CStdioByteReader(std::FILE* file) : file_(file) {}
  // Reads up to `n` bytes; returns the bytes read.
  size_t Read(void* buffer, size_t n) override;

 private:
  std::FILE* file_;
};
