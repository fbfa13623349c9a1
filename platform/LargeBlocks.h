#pragma once

#include <cstddef>

namespace platform {

// Size of a huge page, bytes; blocks from AllocateLargeBlock of at least this size are aligned
// to it and rounded up to a multiple of it.
inline constexpr size_t kHugePageBytes = size_t(2) << 20;

// Memory for a large array: a block of `bytes` that, from kHugePageBytes on, the system is asked
// to back with huge pages, so that touching it the first time costs one page fault per 2 MiB
// instead of one per 4 KiB. Smaller blocks come from the ordinary heap. Throws std::bad_alloc
// when no memory is left.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block of AllocateLargeBlock (null: nothing).
void FreeLargeBlock(void* block) noexcept;

// The allocator interface over AllocateLargeBlock, for standard containers of large elements.
template <class T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
  void deallocate(T* block, size_t) noexcept { FreeLargeBlock(block); }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
