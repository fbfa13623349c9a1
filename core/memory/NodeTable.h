#pragma once

#include <cstdint>

#include "core/memory/CMMArray.h"
#include "core/memory/StoreLock.h"

// The table of 64-byte node records with its list of free record numbers.
template <class Record>
class NodeTable {
  static_assert(sizeof(Record) == 64, "node records are 64 bytes");

 public:
  // Number of records.
  int32_t Count() const { return records_.Count(); }

  // Record i, or none.
  Record* RecordAt(int32_t i) const { return records_.At(i); }

  // Overwrites record i; false when i is not below Count().
  bool SetRecord(int32_t i, const Record& record) {
    Record* at = records_.At(i);
    if (!at) return false;
    *at = record;
    return true;
  }

  // Appends a record; its index, or -1 when the table cannot grow. The table grows by doubling
  // (by the one record when doubling fails).
  int32_t AppendRecord(const Record& record) {
    StoreLockGuard lock;
    records_.Reserve(Count() + 1);
    return records_.InsertAt(Count(), record);
  }

  // Stores a record under the most recently freed record number (taken off the free list), else
  // appends it; its index, or -1 when the table cannot grow.
  int32_t AddRecord(const Record& record) {
    StoreLockGuard lock;
    const int32_t last = free_.Count() - 1;
    if (last >= 0) {
      const auto number = static_cast<int32_t>(*free_.At(last));
      free_.RemoveAt(last);
      if (SetRecord(number, record)) return number;
    }
    return AppendRecord(record);
  }

  // Frees record i: the record is zeroed and its number goes on the free list; the last record
  // shortens the table instead, and record 0 empties it (free list included). False when i is
  // not below Count().
  bool FreeSlot(int32_t i) {
    StoreLockGuard lock;
    Record* at = records_.At(i);
    if (!at) return false;
    if (i == 0) {
      records_.Free();
      free_.Free();
      return true;
    }
    if (i == Count() - 1) {
      records_.RemoveAt(i);
      return true;
    }
    *at = Record{};
    return free_.InsertAt(free_.Count(), static_cast<uint32_t>(i)) >= 0;
  }

  // Count becomes n; the records, or none when the table cannot grow.
  Record* ResizeRecords(int32_t n) { return records_.Resize(n); }

  // Numbers of freed records, the most recent last.
  CMMArray<uint32_t>& FreeList() { return free_; }
  const CMMArray<uint32_t>& FreeList() const { return free_; }

  template <class R>
  friend void NodeTableFree(NodeTable<R>& table);

 private:
  CMMArray<Record> records_;
  CMMArray<uint32_t> free_;
};

// Frees the record block and the free list; both counts become 0.
template <class Record>
void NodeTableFree(NodeTable<Record>& table) {
  table.records_.Free();
  table.free_.Free();
}
