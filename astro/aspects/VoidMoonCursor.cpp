/*
 * Walks the loaded century tables one period at a time. FindMonthStart turns a year code and month
 * into a block, year and period through the month index, and the steps move that place across
 * years and adjacent blocks. PeriodBounds then unpacks the period and turns it into moments. The
 * cursor holds indexes only, so reloading the tables changes what an existing cursor refers to.
 */
#include "astro/aspects/VoidMoonCursor.h"

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonPeriod.h"

namespace {

// Rounds down for negative codes too, where % alone would leave a negative rest: -50 gives rest 50
// and century -100.
int FloorCentury(int yearCode) {
  const int rest = ((yearCode % 100) + 100) % 100;
  return yearCode - rest;
}

}  // namespace

VoidMoonCursor VoidMoonCursor::FindMonthStart(int yearCode, int month) {
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  const int code = FloorCentury(yearCode);
  if (tables.blocks.empty() || month < 1 || month > 12 || code < tables.lowest ||
      code > tables.highest) {
    return {};
  }
  const int century = tables.FindCentury(code);
  const int year = yearCode - code;
  if (century < 0 || tables.PeriodCount(century, year) == 0) {
    return {};
  }
  const size_t entry = static_cast<size_t>(century) * 1200 + year * 12 + month - 1;
  // An entry beyond the index falls back to the year's first period.
  const int period = entry < tables.monthIndex.size() ? tables.monthIndex[entry] : 0;
  if (period < 0 || period >= tables.PeriodCount(century, year)) {
    return {};
  }
  return {century, year, period};
}

bool VoidMoonCursor::NextPeriod() {
  if (!IsValid()) {
    return false;
  }
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  if (period_ + 1 < tables.PeriodCount(century_, year_)) {
    ++period_;
    return true;
  }
  int century = century_;
  int year = year_;
  // Works on copies, so the cursor changes only once a year with periods is found or the tables
  // end.
  for (;;) {
    if (++year == 100) {
      if (century + 1 >= tables.Count() || tables.Code(century + 1) != tables.Code(century) + 100) {
        break;
      }
      ++century;
      year = 0;
    }
    if (tables.PeriodCount(century, year) > 0) {
      *this = VoidMoonCursor(century, year, 0);
      return true;
    }
  }
  // The old place is lost here, so PrevPeriod cannot step back from the end; callers that still
  // need it step a copy.
  Exhaust();
  return false;
}

bool VoidMoonCursor::PrevPeriod() {
  if (!IsValid()) {
    return false;
  }
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  if (period_ > 0) {
    --period_;
    return true;
  }
  int century = century_;
  int year = year_;
  for (;;) {
    if (--year < 0) {
      if (century == 0 || tables.Code(century - 1) != tables.Code(century) - 100) {
        break;
      }
      --century;
      year = 99;
    }
    const int count = tables.PeriodCount(century, year);
    if (count > 0) {
      *this = VoidMoonCursor(century, year, count - 1);
      return true;
    }
  }
  Exhaust();
  return false;
}

uint32_t VoidMoonCursor::PeriodAt() const {
  return IsValid() ? LoadedVoidMoonCenturies().Period(century_, year_, period_) : 0;
}

bool VoidMoonCursor::PeriodBounds(CDateTime& start, CDateTime& end) const {
  start = CDateTime(0);
  end = CDateTime(0);
  if (!IsValid()) {
    return false;
  }
  const VoidMoonPeriod period = VoidMoonPeriod::Unpack(PeriodAt());
  int yearCode = LoadedVoidMoonCenturies().Code(century_) + year_;
  if (period.month == 12 && period_ <= kVoidMoonLastPreviousDecember) {
    --yearCode;
  } else if (period.month == 1 && period_ >= kVoidMoonFirstNextJanuary) {
    ++yearCode;
  }
  bool ad = false;
  const int year = static_cast<int>(YearFromCode(yearCode, ad));
  start.Set(year, period.month, period.day, 0, 0, 0, ad, true);
  // The start minutes become a fraction of a day: 360 / 1440 = 0.25, or 06:00.
  start.AddDays(period.start / 1440.0);
  end = AddDaysToDateTime(start, period.length / 1440.0);
  return true;
}
