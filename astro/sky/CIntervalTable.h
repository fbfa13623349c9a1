#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// A sorted table of intervals, each an 8-byte little-endian record: bits 0-39 the start
// (seconds on the Julian-day scale), bits 40-63 the length in seconds.
class CIntervalTable {
 public:
  CIntervalTable() = default;

  // Replaces the table with the whole records of file `path`; a file that is missing, shorter
  // than 8 bytes or not read whole leaves the table empty. False then.
  bool Load(std::u16string_view path);
  // Replaces the table with `records` (sorted by start).
  void Assign(std::vector<uint64_t> records) { records_ = std::move(records); }
  // The number of records.
  int Count() const { return static_cast<int>(records_.size()); }

  // The index of the record whose interval [start, start + length) holds `key` (seconds); a
  // record of length 0 holds only its start. -1 when none does.
  int IndexOf(uint64_t key) const;
  // The record holding `key`, 0 when none.
  uint64_t RecordAt(uint64_t key) const;
  // The record after the one holding `key`, 0 when there is none.
  uint64_t RecordAfter(uint64_t key) const;
  // The record before the one holding `key`, 0 when there is none.
  uint64_t RecordBefore(uint64_t key) const;
  // The record at `index`, 0 outside the table.
  uint64_t RecordAtIndex(int index) const;

  // The key (seconds on the Julian-day scale) of a moment; the year is astronomical.
  static uint64_t KeyOf(int year, int month, int day, int hour, int minute, int second);
  // The start of a record in seconds.
  static uint64_t Start(uint64_t record) { return record & 0xFFFFFFFFFFull; }
  // The length of a record in seconds.
  static uint64_t Length(uint64_t record) { return record >> 40; }
  // The last second of a record (start + length - 1), 0 for length 0.
  static uint64_t End(uint64_t record);

 private:
  std::vector<uint64_t> records_;
};
