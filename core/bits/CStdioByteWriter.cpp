/*
 * Writes through fwrite; a null file or zero length gives 0.
 */
#include "core/bits/CStdioByteWriter.h"

size_t CStdioByteWriter::Write(const void* buffer, size_t n) {
  if (file_ == nullptr || n == 0) return 0;
  return std::fwrite(buffer, 1, n, file_);
}
