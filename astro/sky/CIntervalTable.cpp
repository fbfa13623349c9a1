/*
 * Loads packed interval records from a file and finds them by time. Lookups by key go through
 * IndexOf, a binary search that needs the records sorted by start; Load keeps the file's order and
 * doesn't sort. Neighbours are then taken by position, whatever gap lies between the intervals.
 */
#include "astro/sky/CIntervalTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/files/CFileDescriptor.h"
#include "core/time/JulianSeconds.h"

bool CIntervalTable::Load(std::u16string_view path) {
  records_.clear();
  CFileDescriptor file = CFileDescriptor::OpenForReading(path);
  if (!file.IsOpen()) {
    return false;
  }
  struct stat status {};
  if (fstat(file.Get(), &status) != 0 || status.st_size < 8) {
    return false;
  }
  // Trailing bytes that fill no whole record are dropped: 20 bytes give 2 records.
  const size_t count = static_cast<size_t>(status.st_size) / 8;
  std::vector<uint8_t> bytes(count * 8);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got <= 0) {
      return false;
    }
    done += static_cast<size_t>(got);
  }
  records_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint64_t record = 0;
    // From the highest byte down, so the result doesn't depend on the host's byte order.
    for (int b = 7; b >= 0; --b) {
      record = (record << 8) | bytes[8 * i + b];
    }
    records_[i] = record;
  }
  return true;
}

int CIntervalTable::IndexOf(uint64_t key) const {
  const auto after =
      std::upper_bound(records_.begin(), records_.end(), key,
                       [](uint64_t value, uint64_t record) { return value < Start(record); });
  if (after == records_.begin()) {
    return -1;
  }
  const auto found = after - 1;
  const uint64_t start = Start(*found);
  const uint64_t length = Length(*found);
  // The start is at or below key here, so the unsigned difference can't wrap. Start 100 with
  // length 10 holds 109 but not 110.
  if (length == 0 ? key == start : key - start < length) {
    return static_cast<int>(found - records_.begin());
  }
  return -1;
}

uint64_t CIntervalTable::RecordAtIndex(int index) const {
  return index >= 0 && index < Count() ? records_[index] : 0;
}

uint64_t CIntervalTable::RecordAt(uint64_t key) const { return RecordAtIndex(IndexOf(key)); }

uint64_t CIntervalTable::RecordAfter(uint64_t key) const {
  const int index = IndexOf(key);
  // Without this test a miss, -1, would step to index 0 and return the first record.
  return index < 0 ? 0 : RecordAtIndex(index + 1);
}

uint64_t CIntervalTable::RecordBefore(uint64_t key) const {
  const int index = IndexOf(key);
  return index < 0 ? 0 : RecordAtIndex(index - 1);
}

uint64_t CIntervalTable::KeyOf(int year, int month, int day, int hour, int minute, int second) {
  bool valid = true;
  return JulianSeconds(day, hour, minute, second, valid, year, month);
}

uint64_t CIntervalTable::End(uint64_t record) {
  return Length(record) == 0 ? 0 : Start(record) + Length(record) - 1;
}
