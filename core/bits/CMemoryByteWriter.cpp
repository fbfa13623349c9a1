#include "core/bits/CMemoryByteWriter.h"

size_t CMemoryByteWriter::Write(const void* buffer, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  bytes_.insert(bytes_.end(), bytes, bytes + n);
  return n;
}
