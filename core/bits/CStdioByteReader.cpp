/*
 * Reads through fread; a null file or zero length gives 0.
 */
#include "core/bits/CStdioByteReader.h"

size_t CStdioByteReader::Read(void* buffer, size_t n) {
  if (file_ == nullptr || n == 0) return 0;
  return std::fread(buffer, 1, n, file_);
}
