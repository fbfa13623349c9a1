#include "core/bits/CMemoryByteReader.h"

#include <algorithm>
#include <cstring>

size_t CMemoryByteReader::Read(void* buffer, size_t n) {
  const size_t count = std::min(n, Remaining());
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}
