#include "platform/HeapTuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/LargeBlocks.h"

namespace platform {

void KeepFreedHeapForReuse() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
}

bool ReserveHugePageHeap(size_t bytes) {
  if (bytes == 0 || bytes > size_t(1) << 30) return false;
  // The block that makes the heap grow comes from the heap, and every growth from now on takes
  // `bytes` more than it needs, which trimming leaves in place.
  if (mallopt(M_MMAP_THRESHOLD, int(bytes)) != 1 || mallopt(M_TOP_PAD, int(bytes)) != 1) {
    return false;
  }
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  // Larger than the free top of the heap: the heap grows for it.
  void* block = std::malloc(mallinfo2().keepcost + size_t(4096));
  const auto grown = reinterpret_cast<uintptr_t>(sbrk(0));
  // Freeing it trims the heap down to `bytes` free at its top: the advice covers what stays.
  std::free(block);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (block == nullptr || grown < start + bytes) return false;
  const uintptr_t from = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const uintptr_t to = end & ~(kHugePageBytes - 1);
  return to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
}

}  // namespace platform
