/*
 * Holds the rules of the historical calendar on separate date parts: leap years, month and year
 * lengths, the ten days dropped in October 1582, correction of invalid parts and moves by
 * fractional days. Short moves inside a month are done on the parts directly, while longer ones
 * and spans go through the day numbers of calendar_detail. That code in turn relies on DayOfYear,
 * DateFromDayOfYear and YearFromCode here, so each pair of conversions must stay an exact inverse
 * for real dates. The functions keep no state and change their reference arguments in place.
 */
#include "core/time/CalendarParts.h"

#include <cmath>

#include "core/time/CalendarDayNumbers.h"

using calendar_detail::CodeYearStart;
using calendar_detail::kCodeOfYearZero;
using calendar_detail::SaturateInt;

namespace {

constexpr int kReformYear = 1582;
constexpr int kReformMonth = 10;
// 4 October 1582 is followed directly by 15 October; the days from 5 to 14 do not exist.
constexpr int kFirstGapDay = 5;
constexpr int kLastGapDay = 14;
// Highest year number in either era, applied by ValidateDateParts.
constexpr int kMaxYear = 5399;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr double kHalfMillisecond = 0.0005;
// Larger day counts leave the year range anyway; the cap keeps the arithmetic finite.
constexpr double kMaxDays = 1e9;

bool IsReformMonth(int year, int month, bool ad) {
  return ad && year == kReformYear && month == kReformMonth;
}

bool InReformGap(int year, int month, int day, bool ad) {
  return IsReformMonth(year, month, ad) && day >= kFirstGapDay && day <= kLastGapDay;
}

std::int64_t CodeOf(int year, bool ad) {
  return ad ? kCodeOfYearZero + year : kCodeOfYearZero + 1 - std::int64_t{year};
}

bool LeapOf(int day, int month, int year, bool ad) {
  bool exists = true;
  return IsLeapYear(year, ad && IsGregorianDate(day, month, year, exists), ad);
}

}  // namespace

bool IsLeapYear(int year, bool gregorian, bool ad) {
  if (gregorian) {
    return calendar_detail::GregorianLeap(year);
  }
  if (ad) {
    // The lower bound keeps out year 0 and negative numbers, which would otherwise pass the test
    // for divisibility by 4.
    return year >= 2 && calendar_detail::JulianLeap(year);
  }
  // BC year n is astronomical year 1 - n, so 1 BC and 5 BC are leap years.
  return year >= 1 && calendar_detail::JulianLeap(1 - std::int64_t{year});
}

// Knows nothing of the era, so it is meant for AD years. `exists` is only ever set to false, for a
// day in the gap; the caller must set it to true beforehand.
bool IsGregorianDate(int day, int month, int year, bool& exists) {
  if (year != kReformYear) {
    return year > kReformYear;
  }
  if (month != kReformMonth) {
    return month > kReformMonth;
  }
  if (day > kLastGapDay) {
    return true;
  }
  if (day >= kFirstGapDay) {
    exists = false;
  }
  return false;
}

int DaysInMonth(int month, int year, bool ad, bool leap, bool plain) {
  switch (month) {
    case 2:
      return 28 + leap;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      // October 1582 has 21 real days, but its last day is still numbered 31; `plain` asks for
      // that highest number. Months outside 1..12 also give 31.
      return IsReformMonth(year, month, ad) && !plain ? 21 : 31;
  }
}

int DaysInYear(int year, bool ad) {
  if (ad && year == kReformYear) {
    return 355;
  }
  return 365 + IsLeapYear(year, ad && year > kReformYear, ad);
}

// Counts the days of the years between this one and the boundary of the eras. For 2 BC that is the
// whole of 1 BC, 366 days; year 1 of either era gives 0.
int DaysInYearsBefore(int year, bool ad) {
  if (year <= 1) {
    return 0;
  }
  const std::int64_t eraStart = CodeYearStart(CodeOf(1, true));
  return SaturateInt(ad ? CodeYearStart(CodeOf(year, true)) - eraStart
                        : eraStart - CodeYearStart(CodeOf(year, false) + 1));
}

int DayOfYear(int day, int month, int year, bool ad, bool leap) {
  if (ad && year == kReformYear) {
    switch (month) {
      case 10:
        if (day < kFirstGapDay) {
          return day - 1 + 273;
        }
        // The missing days share the number of the 15th, 277, which directly follows 276 for the
        // 4th; the 16th gives 16 - 11 + 273 = 278.
        return day <= kLastGapDay + 1 ? 277 : day - 11 + 273;
      case 11:
        return day - 1 + 294;
      case 12:
        return day - 1 + 324;
      default:
        break;
    }
  }
  return calendar_detail::PlainDayOfYear(day, month, leap);
}

int DateFromDayOfYear(int dayOfYear, int& month, int year, bool ad, bool leap) {
  const int ordinal = dayOfYear + 1;
  if (ad && year == kReformYear && ordinal > 273) {
    if (ordinal <= 294) {
      month = 10;
      const int day = ordinal - 273;
      // Steps over the gap: ordinal 278 is the fifth real day of the month, so it becomes the
      // 15th.
      return day >= kFirstGapDay ? day + 10 : day;
    }
    if (ordinal <= 324) {
      month = 11;
      return ordinal - 294;
    }
    if (ordinal <= 355) {
      month = 12;
      return ordinal - 324;
    }
    month = 0;
    return 0;
  }
  return calendar_detail::PlainDateFromDayOfYear(dayOfYear, month, leap);
}

// Does not check the era, so callers must make sure the year is AD. Forward moves land on the
// 15th, backward moves on the 4th.
bool SkipReformGap(int year, int month, int& day, bool forward) {
  if (year != kReformYear || month != kReformMonth || day < kFirstGapDay || day > kLastGapDay) {
    return false;
  }
  day = forward ? kLastGapDay + 1 : kFirstGapDay - 1;
  return true;
}

bool ClampPart(int& value, int low, int high) {
  if (value < low) {
    value = low;
    return false;
  }
  if (value > high) {
    value = high;
    return false;
  }
  return true;
}

bool ValidateDateParts(int& year, int& month, int& day, int& hour, int& minute, int& second,
                       bool& ad) {
  bool unchanged = ClampPart(second, 0, 59);
  // The clamp stands before && so that it runs even when an earlier part was already corrected;
  // the other way round it would be skipped.
  unchanged = ClampPart(minute, 0, 59) && unchanged;
  unchanged = ClampPart(hour, 0, 24) && unchanged;
  unchanged = ClampPart(month, 1, 12) && unchanged;
  if (year == 0) {
    year = 1;
    ad = false;
    unchanged = false;
  } else {
    unchanged = ClampPart(year, 1, kMaxYear) && unchanged;
  }
  // Month and year must be settled first, because they decide the highest day: 31 February 2000
  // becomes the 29th. The plain length lets 22 to 31 October 1582 through, and the gap is handled
  // next.
  unchanged = ClampPart(day, 1, DaysInMonth(month, year, ad, LeapOf(day, month, year, ad), true)) &&
              unchanged;
  if (ad && SkipReformGap(year, month, day, true)) {
    unchanged = false;
  }
  return unchanged;
}

void AddDaysToParts(int& day, int& hour, int& minute, int& second, bool& ad, double days, int& year,
                    int& month) {
  // NaN counts as forward here and is turned into a move of 0 below.
  const bool forward = !(days < 0);
  double magnitude = std::fabs(days);
  if (std::isnan(magnitude)) {
    magnitude = 0;
  } else if (magnitude > kMaxDays) {
    magnitude = kMaxDays;
  }
  auto whole = static_cast<std::int64_t>(magnitude);
  const double seconds = (magnitude - static_cast<double>(whole)) * kSecondsPerDay;
  // A fraction within half a millisecond of a full day counts as a whole day, and one of half a
  // millisecond or less is ignored.
  if (seconds > kSecondsPerDay - kHalfMillisecond) {
    ++whole;
  } else if (seconds > kHalfMillisecond) {
    // Whole seconds of the moved time; the half millisecond absorbs the rounding error of the
    // day fraction (11 s as 11/86400 days comes back as 10.9999...).
    std::int64_t time = hour * 3600 + minute * 60 + second;
    const double moved = static_cast<double>(time) + (forward ? seconds : -seconds);
    // Floor is needed for backward moves: 00:00:10 less 11 seconds gives about -0.9995 here, which
    // must become -1 and then 23:59:59 of the day before. Truncation would give 0.
    time = static_cast<std::int64_t>(std::floor(moved + kHalfMillisecond));
    if (forward && time >= kSecondsPerDay) {
      time -= kSecondsPerDay;
      ++whole;
    } else if (!forward && time < 0) {
      time += kSecondsPerDay;
      ++whole;
    }
    hour = static_cast<int>(time / 3600);
    minute = static_cast<int>(time % 3600 / 60);
    second = static_cast<int>(time % 60);
  }
  if (whole > 0) {
    if (ad) {
      // A start inside the gap is first moved to its edge in the direction of travel, so the days
      // are counted from a real date.
      SkipReformGap(year, month, day, forward);
    }
    const bool reformMonth = IsReformMonth(year, month, ad);
    // Plain subtraction works only while the date stays in its month. October 1582 is excluded
    // because it could land on a missing day: 20 October less 10 days is 30 September, not the
    // 10th.
    if (!forward && day - whole > 0 && !reformMonth) {
      day -= static_cast<int>(whole);
    } else if (forward && !reformMonth &&
               day + whole <= DaysInMonth(month, year, ad, LeapOf(day, month, year, ad), false)) {
      day += static_cast<int>(whole);
    } else {
      calendar_detail::ShiftDays(year, ad, month, day, forward ? whole : -whole);
    }
  }
  if (ad) {
    // Also covers a change of time alone, where no whole day moved the date out of the gap.
    SkipReformGap(year, month, day, forward);
  }
}

double DaySpan(int year1, int month1, int day1, int hour1, int minute1, int second1, bool ad1,
               int year2, int month2, int day2, int hour2, int minute2, int second2, bool ad2) {
  // A date in the gap has no place in time, so the span is 0 rather than one measured from the
  // 15th.
  if (InReformGap(year1, month1, day1, ad1) || InReformGap(year2, month2, day2, ad2)) {
    return 0.0;
  }
  return calendar_detail::DaysBetween({CodeOf(year1, ad1), month1, day1, hour1, minute1, second1},
                                      {CodeOf(year2, ad2), month2, day2, hour2, minute2, second2});
}

std::int64_t FloorDivMod(std::int64_t& value, std::int64_t base) {
  if (base <= 0) {
    return 0;
  }
  // Rounds down, so the value left is in 0..base-1: -1 with base 60 carries -1 and leaves 59.
  const std::int64_t carry = calendar_detail::FloorDiv(value, base);
  value -= carry * base;
  return carry;
}

std::int64_t YearFromCode(std::int64_t code, bool& ad) {
  ad = code > kCodeOfYearZero;
  return ad ? code - kCodeOfYearZero : kCodeOfYearZero + 1 - code;
}
