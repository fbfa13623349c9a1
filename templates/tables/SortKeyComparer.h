#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/store/CJValue.h"
#include "templates/expressions/CExpression.h"

// The order of records by a table's sort-key expressions: each key evaluated on a record's
// node once per sort and kept until the comparer goes.
class SortKeyComparer {
 public:
  // Over `keys` (kept, not owned), ascending or descending. Given the records to be sorted,
  // their values are kept in a table by handle when the handles lie close together, else in a
  // hash table sized for them.
  SortKeyComparer(std::vector<CExpression>& keys, bool ascending,
                  const uint32_t* records = nullptr, int32_t count = 0);

  // Record a sorts before record b: the first key that differs decides.
  bool SortKeyLess(uint32_t a, uint32_t b);
  // -1, 0 or 1 in the sort direction.
  int SortKeyCompare(uint32_t a, uint32_t b);
  // Key values computed so far.
  std::size_t CachedValues() const { return used_; }

 private:
  // The first non-zero CompareValues of the keys of a and b, 0 when all are equal.
  int FirstDifference(uint32_t a, uint32_t b);
  // Key k of the record, computed on first use.
  const CJValue& KeyValue(uint32_t record, std::size_t k);

  // One cached key value: the (record, key) slot it belongs to (kFree: none) and the value.
  struct Entry {
    uint64_t slot;
    CJValue value;
  };
  static constexpr uint64_t kFree = ~uint64_t(0);
  // Makes room for `count` values at most half full (a power of two of entries).
  void Grow(std::size_t count);

  std::vector<CExpression>& keys_;
  bool ascending_;
  // Open addressing with linear probing, hashed by multiplication.
  std::vector<Entry> cache_;
  std::size_t used_ = 0;
  int shift_ = 59;
  // The table by handle: values of handles first … first + size / keys - 1, with a computed
  // mark each.
  uint32_t denseFirst_ = 0;
  std::vector<CJValue> dense_;
  std::vector<uint8_t> denseDone_;
};

// Ranges the sort's stack holds.
inline constexpr int32_t kSortStackSize = 2048;

// Sorts the handles in place by `less` without recursion: an explicit stack of at most
// kSortStackSize ranges, the larger part of each split pushed and the smaller one sorted at
// once. The deepest the stack went (ranges).
template <class Less>
int32_t SortRecordHandles(uint32_t* h, int32_t count, Less&& less) {
  if (h == nullptr || count < 2) return 0;
  int32_t lows[kSortStackSize];
  int32_t highs[kSortStackSize];
  int32_t depth = 0;
  int32_t deepest = 1;
  lows[0] = 0;
  highs[0] = count - 1;
  depth = 1;
  while (depth > 0) {
    --depth;
    int32_t lo = lows[depth];
    int32_t hi = highs[depth];
    while (lo < hi) {
      const int32_t middle = (lo + hi) >> 1;
      const uint32_t pivot = h[middle];
      int32_t i = lo;
      int32_t j = hi;
      do {
        while (less(h[i], pivot)) ++i;
        while (less(pivot, h[j])) --j;
        if (j < i) break;
        std::swap(h[i], h[j]);
        ++i;
        --j;
      } while (j >= i);
      // Pushing the larger part keeps the stack below log2(count) + 1 ranges.
      if (depth >= kSortStackSize) throw std::length_error("record sort: range stack full");
      if (i < middle) {
        if (i < hi) {
          lows[depth] = i;
          highs[depth] = hi;
          ++depth;
        }
        hi = j;
      } else {
        if (lo < j) {
          lows[depth] = lo;
          highs[depth] = j;
          ++depth;
        }
        lo = i;
      }
      if (depth > deepest) deepest = depth;
    }
  }
  return deepest;
}
