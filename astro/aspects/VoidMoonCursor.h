#pragma once

#include <cstdint>

#include "core/time/CDateTime.h"

// A place in the loaded void-of-course tables: block, year 0..99 of the block and period of
// the year; all -1 when exhausted. Steps cross years and adjacent centuries.
class VoidMoonCursor {
 public:
  // An exhausted cursor.
  VoidMoonCursor() = default;
  // The cursor at (block, year, period), unchecked.
  VoidMoonCursor(int century, int year, int period)
      : century_(century), year_(year), period_(period) {}

  // The first period of `month` (1..12) of year `yearCode`; exhausted when nothing is loaded,
  // the year's century lies outside the loaded range or is missing, or the year holds none.
  static VoidMoonCursor FindMonthStart(int yearCode, int month);

  // True unless exhausted.
  bool IsValid() const { return period_ >= 0; }
  int Century() const { return century_; }
  int Year() const { return year_; }
  int Period() const { return period_; }

  // Moves to the next period, across years (skipping years without periods) and into the next
  // block when it holds the next century; exhausted (false) past the last.
  bool NextPeriod();
  // Moves to the period before, the same way back; exhausted (false) before the first.
  bool PrevPeriod();
  // The packed period under the cursor; 0 when exhausted.
  uint32_t PeriodAt() const;
  // Start and end (UT) of the period under the cursor: its month and day in the block's year,
  // the year before for a December period at positions 0..9 and the year after for a January
  // period at position 131 or later, plus the start minutes; end = start + length. False
  // (both 0) when exhausted.
  bool PeriodBounds(CDateTime& start, CDateTime& end) const;

  friend bool operator==(const VoidMoonCursor&, const VoidMoonCursor&) = default;

 private:
  void Exhaust() { century_ = year_ = period_ = -1; }

  int century_ = -1;
  int year_ = -1;
  int period_ = -1;
};
