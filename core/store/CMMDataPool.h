#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "core/memory/CMMArray.h"
#include "core/memory/StoreLock.h"

// The elements of many small runs (a node's members or further keys) in one array. A node owns
// the run [first, first + count); element 0 is the empty element and belongs to no run, so
// first 0 means no run. A run that must move takes a free run of exactly its new length or
// new room at the end of the array; a run it leaves waits in the free-run map for a request of
// exactly its length. Every operation takes the store lock.
template <class T>
class CMMDataPool {
 public:
  // Free runs: length -> first element.
  using FreeRunMap = std::multimap<uint32_t, uint32_t>;

  explicit CMMDataPool(const T& empty) : empty_(empty) { Reset(); }

  // Frees the elements, appends element 0 again and empties the free-run map.
  void Reset() {
    StoreLockGuard lock;
    freeRuns_.clear();
    elements_.Free();
    elements_.InsertAt(0, empty_);
  }

  // Frees everything, element 0 too.
  void Release() {
    StoreLockGuard lock;
    freeRuns_.clear();
    elements_.Free();
  }

  // Inserts value at position i (0 … count) of the run [first, first + count); a node without a
  // run gets a run of 1. The run that ends the array grows in place; another run moves to a run
  // of count + 1. False, with nothing changed, for another i or when the array cannot grow.
  bool InsertAt(uint32_t& first, uint32_t& count, uint32_t i, const T& value) {
    StoreLockGuard lock;
    if (i > count || count >= kMaxRun) return false;
    if (count > 0 && uint64_t(first) + count == uint64_t(elements_.Count())) {
      // Growing the last run in place keeps a node that gains members one by one from leaving
      // a trail of shorter runs behind (which would cost memory quadratic in its size).
      if (elements_.InsertAt(static_cast<int32_t>(first + i), value) < 0) return false;
      ++count;
      return true;
    }
    const uint32_t to = TakeRun(count + 1);
    if (to == 0) return false;
    T* data = elements_.AtNoLock(0);
    if (i > 0) std::memcpy(data + to, data + first, size_t(i) * sizeof(T));
    std::memcpy(data + to + i, &value, sizeof(T));
    if (count > i) std::memcpy(data + to + i + 1, data + first + i, size_t(count - i) * sizeof(T));
    if (count > 0) freeRuns_.emplace(count, first);
    first = to;
    ++count;
    return true;
  }

  // Removes position i of the run. False, with nothing changed, for an empty run, i >= count,
  // or an inner position when the run must move and the array cannot grow.
  bool RemoveAt(uint32_t& first, uint32_t& count, uint32_t i) {
    StoreLockGuard lock;
    if (count == 0 || i >= count) return false;
    if (count == 1) {
      freeRuns_.emplace(1, first);
      first = count = 0;
    } else if (i == 0) {
      freeRuns_.emplace(1, first);
      ++first;
      --count;
    } else if (i == count - 1) {
      freeRuns_.emplace(1, first + i);
      --count;
    } else {
      const uint32_t to = TakeRun(count - 1);
      if (to == 0) return false;
      T* data = elements_.AtNoLock(0);
      std::memcpy(data + to, data + first, size_t(i) * sizeof(T));
      std::memcpy(data + to + i, data + first + i + 1, size_t(count - i - 1) * sizeof(T));
      freeRuns_.emplace(count, first);
      first = to;
      --count;
    }
    return true;
  }

  // Gives the whole run back to the free-run map; first and count become 0.
  void FreeRun(uint32_t& first, uint32_t& count) {
    StoreLockGuard lock;
    if (count > 0 && first > 0) freeRuns_.emplace(count, first);
    first = count = 0;
  }

  // Element i, or none. Valid while the caller holds the store lock.
  T* At(uint32_t i) const {
    return i > uint32_t(INT32_MAX) ? nullptr : elements_.AtNoLock(static_cast<int32_t>(i));
  }

  // Elements in the array, element 0 included.
  int32_t Count() const { return elements_.Count(); }
  const FreeRunMap& FreeRuns() const { return freeRuns_; }
  // The element array, for searches within a run.
  const CMMArray<T>& Elements() const { return elements_; }

 private:
  static constexpr uint32_t kMaxRun = uint32_t(INT32_MAX) - 1;

  // First element of a run of `length` elements: a free run of exactly that length, else new
  // room at the end of the array. 0 when the array cannot grow.
  uint32_t TakeRun(uint32_t length) {
    auto found = freeRuns_.find(length);
    if (found != freeRuns_.end()) {
      const uint32_t at = found->second;
      freeRuns_.erase(found);
      return at;
    }
    const int64_t at = elements_.Count();
    if (at + int64_t(length) > int64_t(INT32_MAX)) return 0;
    if (!elements_.Resize(static_cast<int32_t>(at + length))) return 0;
    return static_cast<uint32_t>(at);
  }

  FreeRunMap freeRuns_;
  CMMArray<T> elements_;
  T empty_;
};
