#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/bits/stRun.h"

// Pool of fixed-width elements handed out in runs, with a list of free runs inside the used
// range (elements 0 to Count() - 1).
class CPoolSpace {
 public:
  // An empty pool; with `zeroFlag`, freed runs and room gained by growing are cleared.
  explicit CPoolSpace(bool zeroFlag) : zeroFlag_(zeroFlag) {}
  virtual ~CPoolSpace() = default;
  CPoolSpace(const CPoolSpace&) = default;
  CPoolSpace& operator=(const CPoolSpace&) = default;

  // Storage bytes for `n` elements.
  virtual uint64_t ByteSize(uint64_t n) const = 0;
  // Clears elements i to i + n - 1 (within the capacity).
  virtual void ZeroRange(uint32_t i, uint32_t n) = 0;
  // Copies `n` elements from `src` to `dst`; overlapping runs are safe.
  virtual void Move(uint32_t dst, uint32_t src, uint32_t n) = 0;
  // Copies `n` elements from `src` to `dst`, first element first (runs that do not overlap).
  virtual void Copy(uint32_t dst, uint32_t src, uint32_t n) = 0;
  // Element `i` (i < Count()).
  virtual uint32_t Get(uint32_t i) const = 0;
  // Stores the low bits of `value` that fit an element as element `i` (i < Count()).
  virtual void Set(uint32_t i, uint32_t value) = 0;

  // Extends the used range by `n` elements and returns the start of the new run.
  virtual uint32_t Allocate(uint32_t n);
  // Drops the storage and the free runs; count and capacity become 0.
  virtual void Clear();
  // Gives back the run [start, start + n) of the used range.
  virtual void Free(uint32_t start, uint32_t n);

  // Start of a run of `newLength` elements that keeps the place of the run [start, start +
  // oldLength) where it can; elements are not moved.
  uint32_t Realloc(uint32_t newLength, uint32_t start, uint32_t oldLength);
  // Inserts one element at position `pos` (0 to count) of the run [start, start + count), moving
  // the run when it must grow elsewhere; stores `value` there when given. `count` grows by one;
  // returns the run's new start.
  uint32_t InsertAt(uint32_t start, uint32_t& count, uint32_t pos,
                    std::optional<uint32_t> value = std::nullopt);

  // Elements in the used range.
  uint32_t Count() const { return count_; }
  // Elements allocated.
  uint32_t Capacity() const { return capacity_; }
  // Whether freed runs and new room are cleared.
  bool ZeroFlag() const { return zeroFlag_; }
  // Free runs inside the used range, in ascending order of start.
  const std::vector<stRun>& FreeRuns() const { return runs_; }

 protected:
  std::vector<uint8_t>& Data() { return data_; }
  const std::vector<uint8_t>& Data() const { return data_; }
  // Replaces the whole state; the storage must hold ByteSize(capacity) bytes.
  void SetState(uint32_t count, uint32_t capacity, std::vector<uint8_t> data,
                std::vector<stRun> runs, bool zeroFlag);
  // Throws std::invalid_argument unless [i, i + n) lies inside the used range.
  void CheckRange(uint64_t i, uint64_t n) const;

 private:
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  std::vector<uint8_t> data_;
  bool zeroFlag_ = false;
  std::vector<stRun> runs_;
};
