/*
 * Grows a byte result from its inline area into a single heap block. Append asks Grow for room,
 * Grow picks a capacity and Reserve moves the bytes; capacity_ leaves out the extra byte kept for
 * the closing zero.
 */
#include "core/memory/CInlineBytes.h"

#include <cstring>
#include <limits>
#include <new>

CInlineBytes::CInlineBytes() = default;

bool CInlineBytes::Grow(size_t needed) {
  constexpr size_t kStep = kInlineSize;
  constexpr size_t kMost = std::numeric_limits<size_t>::max() / 2 - kStep;
  if (needed > kMost) return false;
  // Whole steps above the need, and at least half as much again, so that large results are
  // not copied over and over.
  size_t capacity = (needed / kStep + 1) * kStep;
  // Going from 6144 for 6145 bytes, whole steps give 8192, but half as much again is 9216, which
  // rounds to 10240.
  if (capacity_ <= kMost && capacity < capacity_ + capacity_ / 2) {
    capacity = ((capacity_ + capacity_ / 2) / kStep + 1) * kStep;
  }
  return Reserve(capacity);
}

bool CInlineBytes::Append(const void* bytes, size_t n) {
  if (n == 0) return true;
  // Keeps size_ + n from wrapping round below capacity_.
  if (n > std::numeric_limits<size_t>::max() - size_) return false;
  if (size_ + n > capacity_ && !Grow(size_ + n)) return false;
  uint8_t* data = Bytes();
  std::memcpy(data + size_, bytes, n);
  size_ += n;
  data[size_] = 0;
  return true;
}

bool CInlineBytes::Reserve(size_t capacity) {
  if (capacity <= capacity_) return true;
  constexpr size_t kMost = std::numeric_limits<size_t>::max() / 2;
  if (capacity > kMost) return false;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[capacity + 1]);
  if (!block) return false;
  // Data() still gives the old storage here; it is replaced only after the copy, so a failed
  // allocation changes nothing.
  std::memcpy(block.get(), Data(), size_);
  block[size_] = 0;
  heap_ = std::move(block);
  capacity_ = capacity;
  return true;
}

void CInlineBytes::Clear() {
  heap_.reset();
  // The inline area may still hold bytes from before the move to the heap, and Data() must again
  // start with a zero byte.
  inline_.fill(0);
  size_ = 0;
  capacity_ = kInlineSize;
}
