#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/memory/CMMArray.h"
#include "core/memory/StoreLock.h"
#include "core/store/CMMPoolItem.h"

// The pool of the store's byte arrays: every array lies contiguous in one byte buffer named
// "jB_", found through a numbered entry {offset, length}; entry 0 is {0, 0} and an entry {0, 0}
// other than 0 is free. Rooms given back wait, sorted by length, for a request of exactly their
// length; rooms never move by themselves. Offsets and lengths are bytes. Every operation takes
// the store lock.
template <class T, class Item>
class CMMArrPool {
  static_assert(sizeof(T) == 1, "the pool holds bytes");

 public:
  CMMArrPool() : data_(u"jB_"), freeRuns_(true) { Reset(); }

  // A free entry in 1 … count - 1 other than `except` while some are counted free, else a new
  // entry {0, 0}. 0 when the entries cannot grow.
  int32_t AllocEntry(int32_t except) {
    StoreLockGuard lock;
    if (released_) return 0;
    if (freeEntries_ > 0) {
      for (int32_t i = 1; i < entries_.Count(); ++i) {
        const Item* entry = entries_.AtNoLock(i);
        if (i != except && entry->offset == 0 && entry->length == 0) {
          --freeEntries_;
          return i;
        }
      }
    }
    const int32_t at = entries_.InsertAt(entries_.Count(), Item{0, 0});
    return at < 0 ? 0 : at;
  }

  // An entry (other than `except`) with a room of `length` bytes: a free room of exactly that
  // length, else new room at the end of the buffer; room that the buffer skipped at the end of
  // its last segment becomes a free room. 0 when the memory cannot be had.
  int32_t AllocRoom(uint32_t length, int32_t except) {
    StoreLockGuard lock;
    const int32_t number = AllocEntry(except);
    if (number == 0 || length == 0) return number;
    uint32_t offset = 0;
    if (!TakeRoom(length, offset)) {
      *entries_.AtNoLock(number) = Item{0, 0};
      ++freeEntries_;
      return 0;
    }
    *entries_.AtNoLock(number) = Item{offset, length};
    return number;
  }

  // Room for `length` bytes: a free room of exactly that length, else new room at the end of
  // the buffer. False when the memory cannot be had.
  bool TakeRoom(uint32_t length, uint32_t& offset) {
    StoreLockGuard lock;
    if (released_) return false;
    bool found = false;
    const int32_t at = freeRuns_.FindSorted(Item{0, length}, found);
    if (found) {
      offset = freeRuns_.AtNoLock(at)->offset;
      freeRuns_.RemoveAt(at);
      return true;
    }
    uint32_t total = 0, splitStart = 0, splitLength = 0;
    if (!data_.Reserve(length, &total, true, &splitStart, &splitLength)) return false;
    if (splitLength > 0) FreeRoom(splitStart, splitLength);
    offset = total;
    return true;
  }

  // Puts a room back among the free rooms.
  void FreeRoom(uint32_t offset, uint32_t length) {
    StoreLockGuard lock;
    if (!released_ && length > 0) freeRuns_.InsertSorted(Item{offset, length});
  }

  // Entry `number` gives its room back and becomes free ({0, 0}, counted); entry 0 and numbers
  // out of range do nothing.
  void FreeEntry(int32_t number) {
    StoreLockGuard lock;
    Item* entry = number > 0 ? entries_.AtNoLock(number) : nullptr;
    if (!entry || (entry->offset == 0 && entry->length == 0)) return;
    FreeRoom(entry->offset, entry->length);
    *entry = Item{0, 0};
    ++freeEntries_;
  }

  // Sizes the entry behind a value for n bytes: entry 0 becomes a new entry with room for n;
  // n = 0 gives the room back and makes the number 0; a smaller n keeps the bytes in place; a
  // larger one moves them to a new room and gives the old room back. False, with the entry
  // unchanged, when the memory cannot be had.
  bool Store(int32_t& number, uint32_t n) {
    StoreLockGuard lock;
    if (released_) return false;
    Item* entry = number > 0 ? entries_.AtNoLock(number) : nullptr;
    if (!entry) {
      if (n == 0) {
        number = 0;
        return true;
      }
      const int32_t made = AllocRoom(n, 0);
      if (made == 0) return false;
      number = made;
      return true;
    }
    if (n == 0) {
      FreeEntry(number);
      number = 0;
      return true;
    }
    if (n <= entry->length) {
      entry->length = n;
      return true;
    }
    uint32_t offset = 0;
    if (!TakeRoom(n, offset)) return false;
    entry = entries_.AtNoLock(number);
    if (entry->length > 0) {
      std::memcpy(data_.PtrAt(offset), data_.PtrAt(entry->offset), entry->length);
      FreeRoom(entry->offset, entry->length);
    }
    *entry = Item{offset, n};
    return true;
  }

  // Entry `number`, or none for a negative number or one not below the count.
  Item* Entry(int32_t number) const { return entries_.AtNoLock(number); }

  // True when no two rooms of the entries overlap and none ends past the buffer (the buffer is
  // joined into one segment first).
  bool Check() {
    StoreLockGuard lock;
    data_.Consolidate();
    std::vector<std::pair<uint64_t, uint64_t>> rooms;
    for (int32_t i = 1; i < entries_.Count(); ++i) {
      const Item* entry = entries_.AtNoLock(i);
      if (entry->length == 0) continue;
      const uint64_t end = uint64_t(entry->offset) + entry->length;
      if (end > data_.Length()) return false;
      rooms.emplace_back(entry->offset, end);
    }
    std::sort(rooms.begin(), rooms.end());
    for (size_t i = 1; i < rooms.size(); ++i) {
      if (rooms[i].first < rooms[i - 1].second) return false;
    }
    return true;
  }

  // Frees the buffer, the entries and the free rooms; entry 0 again, no entry counted free.
  void Reset() {
    StoreLockGuard lock;
    data_.Free();
    freeRuns_.Free();
    entries_.Free();
    freeEntries_ = 0;
    if (!released_) entries_.InsertAt(0, Item{0, 0});
  }

  // Frees everything; afterwards the pool answers as an empty pool and stores nothing.
  void Release() {
    StoreLockGuard lock;
    released_ = true;
    Reset();
  }

  // The buffer that holds the bytes.
  ByteBuffer& Data() { return data_; }
  const ByteBuffer& Data() const { return data_; }
  // Number of entries, entry 0 included.
  int32_t EntryCount() const { return entries_.Count(); }
  // Entries counted free.
  int32_t FreeEntryCount() const { return freeEntries_; }
  // The free rooms, ordered by length.
  const CMMArray<Item>& FreeRuns() const { return freeRuns_; }

 private:
  ByteBuffer data_;
  CMMArray<Item> freeRuns_;
  CMMArray<Item> entries_;
  int32_t freeEntries_ = 0;
  bool released_ = false;
};

// The store's pool of byte arrays.
using ByteArrayPool = CMMArrPool<unsigned char, CMMPoolItem>;
