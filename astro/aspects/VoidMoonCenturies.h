#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Size of a void-of-course century file "MDC\<n>00.mdc", bytes: the century code, 2 reserved
// bytes, then 100 years of a year code, a period count and 163 period slots.
inline constexpr int kVoidMoonFileSize = 65604;
// Bytes of one year of the file.
inline constexpr int kVoidMoonYearSize = 656;
// Period slots of one year.
inline constexpr int kVoidMoonMaxPeriods = 163;

// Positions of a year's list up to which a December period belongs to the year before, and
// from which a January period belongs to the year after.
inline constexpr int kVoidMoonLastPreviousDecember = 9;
inline constexpr int kVoidMoonFirstNextJanuary = 131;

// One loaded century file, as stored (little-endian).
using VoidMoonBlock = std::array<uint8_t, kVoidMoonFileSize>;
// For each loaded century 1200 entries: entry (century * 1200 + year * 12 + month - 1) is the
// index of the year's first period in that month.
using VoidMoonMonthIndex = std::vector<int>;

// The loaded century files in loading order (ascending codes) with the lowest and highest
// century code loaded and the month index. Process-wide; filled at start-up, read on the GUI
// thread.
struct VoidMoonCenturies {
  std::vector<std::unique_ptr<VoidMoonBlock>> blocks;  // the files, 65604 bytes each
  int lowest = 100000;                                 // lowest century code loaded
  int highest = 0;                                     // highest century code loaded
  VoidMoonMonthIndex monthIndex;                       // empty when nothing is loaded

  // Number of loaded centuries.
  int Count() const { return static_cast<int>(blocks.size()); }
  // The century code of block `century` (the year code of its first year).
  int Code(int century) const;
  // Number of periods of year `year` (0..99) of block `century`, at most 163.
  int PeriodCount(int century, int year) const;
  // Packed period `period` of that year.
  uint32_t Period(int century, int year, int period) const;
  // The block whose century code is `code`, or -1.
  int FindCentury(int code) const;
};

// The process-wide tables.
VoidMoonCenturies& LoadedVoidMoonCenturies();

// Opens "MDC\5000.mdc" .. "MDC\11900.mdc" through the data-file streams, keeps each sound one
// in place of what was loaded before, and builds the month index. A file is sound when it
// holds 65604 bytes, its own century code, reserved bytes of 0, each year's code, at most 163
// periods with valid dates in the order of time, none reaching into the next, and empty slots
// after them. A missing file is skipped; a damaged one beside the program gives way to the
// shipped copy; each damaged file, or archive entry that cannot be read or throws, is named
// in one box of damaged files, and its years are computed.
// The number of centuries loaded.
int LoadVoidMoonCenturies();
// Remakes the month index of the loaded blocks (freed when none is loaded).
void BuildVoidMoonMonthIndex();
