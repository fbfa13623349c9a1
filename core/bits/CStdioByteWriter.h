#pragma once

#include <cstdio>

#include "core/bits/CByteWriter.h"

// Writes to an open C stdio file in byte mode; the file stays the caller's.
class CStdioByteWriter : public CByteWriter {
 public:
  explicit CStdioByteWriter(std::FILE* file) : file_(file) {}
  // Writes up to `n` bytes; returns the bytes written.
  size_t Write(const void* buffer, size_t n) override;

 private:
  std::FILE* file_;
};
