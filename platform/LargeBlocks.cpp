#include "platform/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {

void* AllocateLargeBlock(size_t bytes) {
  if (bytes < kHugePageBytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (rounded < bytes) throw std::bad_alloc();
  void* block = std::aligned_alloc(kHugePageBytes, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: where huge pages are not to be had the block works with small ones.
  madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block) noexcept { std::free(block); }

}  // namespace platform
