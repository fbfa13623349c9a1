#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/memory/CMMBlock.h"
#include "core/memory/MemorySizes.h"
#include "core/memory/StoreLock.h"

// The order of two 29-byte typed values (defined with the typed value): -1 when key is less,
// 0 when they are equal, else 1.
int TypedValueOrder(const void* key, const void* element);

// The default orders of the element widths that have one: 4 bytes as an unsigned word, 2 bytes
// as an unsigned unit, 8 bytes by the second word (unsigned), 29 bytes as typed values.
// Negative when `key` sorts first.
template <class T>
int CMMDefaultOrder(const T& key, const T& element) {
  if constexpr (sizeof(T) == 4 || sizeof(T) == 2) {
    using Word = std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>;
    Word a, b;
    std::memcpy(&a, &key, sizeof a);
    std::memcpy(&b, &element, sizeof b);
    return a < b ? -1 : (a > b ? 1 : 0);
  } else if constexpr (sizeof(T) == 8) {
    uint32_t a, b;
    std::memcpy(&a, reinterpret_cast<const unsigned char*>(&key) + 4, sizeof a);
    std::memcpy(&b, reinterpret_cast<const unsigned char*>(&element) + 4, sizeof b);
    return a < b ? -1 : (a > b ? 1 : 0);
  } else if constexpr (sizeof(T) == 29) {
    return TypedValueOrder(&key, &element);
  } else {
    throw std::logic_error("this element width has no default order: set a compare routine");
  }
}

// A counted array of fixed-width elements kept in one CMMBlock, optionally sorted. Element
// types are plain bytes (trivially copyable). Grow, Data, InsertAt and InsertSorted take the
// store lock; At, AtNoLock, Resize and FindSorted rely on the caller holding it.
template <class T>
class CMMArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

 public:
  // Orders a key against an element: negative when the key sorts first, 0 when equal.
  using Compare = int (*)(const T& key, const T& element);
  // Element width in bytes.
  static constexpr uint32_t kWidth = sizeof(T);

  CMMArray() = default;
  explicit CMMArray(bool sorted, Compare compare = nullptr) : sorted_(sorted), compare_(compare) {}
  CMMArray(CMMArray&& other) noexcept
      : block_(std::move(other.block_)),
        sorted_(other.sorted_),
        count_(std::exchange(other.count_, 0)),
        compare_(other.compare_) {}
  CMMArray& operator=(CMMArray&& other) noexcept {
    if (this != &other) {
      block_ = std::move(other.block_);
      sorted_ = other.sorted_;
      count_ = std::exchange(other.count_, 0);
      compare_ = other.compare_;
    }
    return *this;
  }

  // Number of elements.
  int32_t Count() const { return count_; }
  bool IsSorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }
  // None selects the default order of the width.
  void SetCompare(Compare compare) { compare_ = compare; }
  const CMMBlock& Block() const { return block_; }

  // Element i, none when i < 0 or i >= Count().
  T* At(int32_t i) const { return AtNoLock(i); }
  // The same, for loops that already hold the lock.
  T* AtNoLock(int32_t i) const {
    if (i < 0 || i >= count_) return nullptr;
    return reinterpret_cast<T*>(block_.Data() + size_t(i) * kWidth);
  }

  // First element (none when there is no data), read under the lock.
  T* Data() const {
    StoreLockGuard lock;
    return reinterpret_cast<T*>(block_.Data());
  }

  // Makes room for n bytes keeping the first Length() bytes of the block.
  bool Grow(uint32_t n) { return block_.Grow(n); }

  // Makes room for n elements; the count stays. A block that must grow asks for at least twice
  // its capacity (while that fits the 32-bit sizes), so that a table grown one element at a
  // time moves its data O(log n) times also in the 16 MB steps of a mapping. False when the
  // block cannot grow.
  bool Reserve(int32_t n) {
    StoreLockGuard lock;
    const uint64_t bytes = n > 0 ? uint64_t(n) * kWidth : 0;
    if (bytes <= block_.Capacity()) return true;
    if (bytes > kMaxBytes) return false;
    uint64_t wanted = 2 * uint64_t(block_.Capacity());
    if (wanted < bytes || wanted + wanted / 8 + kSize16M > kMaxBytes) wanted = bytes;
    return block_.Grow(static_cast<uint32_t>(wanted));
  }

  // Count becomes n; the block grows when needed. None, with the count unchanged, when the
  // growth fails; n < 0 throws std::invalid_argument.
  T* Resize(int32_t n) {
    if (n < 0) throw std::invalid_argument("CMMArray::Resize: negative count");
    const uint64_t bytes = uint64_t(n) * kWidth;
    if (bytes > kMaxBytes) return nullptr;
    if (n > count_ || block_.Length() < bytes) {
      if (!block_.Grow(static_cast<uint32_t>(bytes))) return nullptr;
    }
    count_ = n;
    return reinterpret_cast<T*>(block_.Data());
  }

  // Inserts value at i (0 <= i <= Count()), moving the elements from i one place up. Returns i,
  // or -1 (nothing changed) for another i or when the array cannot grow.
  int32_t InsertAt(int32_t i, const T& value) {
    StoreLockGuard lock;
    return InsertAtLocked(i, value);
  }

  // Stores value at i (i >= 0), growing the array to i + 1 first when it is shorter (the new
  // elements between zeroed). Returns i, or -1 for i < 0 or when the array cannot grow.
  int32_t SetAt(int32_t i, const T& value) {
    StoreLockGuard lock;
    if (i < 0 || i == INT32_MAX) return -1;
    if (i >= count_) {
      const int32_t before = count_;
      if (!Resize(i + 1)) return -1;
      std::memset(block_.Data() + size_t(before) * kWidth, 0, size_t(i + 1 - before) * kWidth);
    }
    std::memcpy(block_.Data() + size_t(i) * kWidth, &value, kWidth);
    return i;
  }

  // Removes k elements from i. False when i >= Count() (or i < 0, k < 1). When the range reaches
  // the end the count becomes i, and for i = 0 the block is freed as well.
  bool RemoveAt(int32_t i, int32_t k = 1) {
    if (i < 0 || k < 1 || i >= count_) return false;
    if (int64_t(i) + k < count_) {
      uint8_t* data = block_.Data();
      std::memmove(data + size_t(i) * kWidth, data + (size_t(i) + k) * kWidth,
                   size_t(count_ - i - k) * kWidth);
      count_ -= k;
      return true;
    }
    count_ = i;
    if (i == 0) block_.Free();
    return true;
  }

  // The position of key in the sorted array: found tells whether an equal element is there;
  // otherwise the position where key would be inserted. Compares with the last element first,
  // then the first, so ordered appends cost two compares.
  int32_t FindSorted(const T& key, bool& found) const {
    if (compare_) return FindWith(key, found, compare_);
    return FindWith(key, found, [](const T& a, const T& b) { return CMMDefaultOrder<T>(a, b); });
  }

  // The same search for a key of any type in the elements [first, first + count) (count < 0:
  // up to the end); `order(key, element)` is negative when the key sorts first, 0 when equal.
  // Positions are of the whole array; an order that never answers 0 gives the lower bound.
  template <class Key, class Order>
  int32_t FindWith(const Key& key, bool& found, Order order, int32_t first = 0,
                   int32_t count = -1) const {
    found = false;
    if (first < 0) first = 0;
    if (first > count_) first = count_;
    if (count < 0 || count > count_ - first) count = count_ - first;
    if (count == 0) return first;
    const int32_t last = first + count - 1;
    int c = order(key, *AtNoLock(last));
    if (c > 0) return last + 1;
    if (c == 0) {
      found = true;
      return last;
    }
    c = order(key, *AtNoLock(first));
    if (c <= 0) {
      found = c == 0;
      return first;
    }
    int32_t lo = first + 1;
    int32_t hi = last - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      // Both possible next probes are fetched while this one is compared: large arrays wait
      // on memory, not on the compares.
      __builtin_prefetch(block_.Data() + size_t(lo + (mid - 1 - lo) / 2) * kWidth);
      __builtin_prefetch(block_.Data() + size_t(mid + 1 + (hi - mid - 1) / 2) * kWidth);
      c = order(key, *AtNoLock(mid));
      if (c == 0) {
        found = true;
        return mid;
      }
      if (c < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }

  // Inserts at the sorted position when the array is sorted, at the end otherwise. Returns the
  // position, or -1 when the array cannot grow.
  int32_t InsertSorted(const T& value) {
    StoreLockGuard lock;
    int32_t at = count_;
    if (sorted_) {
      bool found = false;
      at = FindSorted(value, found);
    }
    return InsertAtLocked(at, value);
  }

  // Frees the block; count 0.
  void Free() {
    block_.Free();
    count_ = 0;
  }

 private:
  static constexpr uint64_t kMaxBytes = 0xFFFFFFFF;

  int32_t InsertAtLocked(int32_t i, const T& value) {
    if (i < 0 || i > count_ || count_ == INT32_MAX) return -1;
    const int32_t moved = count_ - i;
    if (!Resize(count_ + 1)) return -1;
    uint8_t* at = block_.Data() + size_t(i) * kWidth;
    if (moved > 0) std::memmove(at + kWidth, at, size_t(moved) * kWidth);
    std::memcpy(at, &value, kWidth);
    return i;
  }

  CMMBlock block_;
  bool sorted_ = false;
  int32_t count_ = 0;
  Compare compare_ = nullptr;
};
