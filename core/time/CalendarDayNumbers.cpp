/*
 * Turns calendar dates into consecutive day numbers and back, so that moving a date or measuring a
 * span becomes integer arithmetic. A date's number is the first day of its year plus a zero-based
 * day of the year; the way back finds the year first and splits the rest into month and day. The
 * functions on year codes use the Julian rules up to 1582 and the Gregorian ones after it, and
 * leave the shortened year 1582 to DayOfYear and DateFromDayOfYear, which call back into the plain
 * versions here. No state is kept between calls.
 */
#include "core/time/CalendarDayNumbers.h"

#include <algorithm>
#include <climits>

#include "core/time/CalendarParts.h"

namespace calendar_detail {
namespace {

// Days before each month of a common year.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr std::int64_t kJulianYearZero = 1721058;     // 1 January 1 BC, Julian
constexpr std::int64_t kGregorianYearZero = 1721060;  // 1 January 1 BC, proleptic Gregorian
constexpr std::int64_t kLastJulianYear = 1582;        // astronomical; years after it are Gregorian

// The FloorDiv term counts the leap days between year 0 and the start of `year`. Year 0 is itself
// a leap year, so year 1 already gets (1 + 3) / 4 = 1.
std::int64_t JulianYearStart(std::int64_t year) {
  return kJulianYearZero + 365 * year + FloorDiv(year + 3, 4);
}

// Adds the leap days of every fourth year, takes out the centuries and puts back every fourth
// century. Year 2000 gives 1721060 + 730000 + 500 - 20 + 5 = 2451545.
std::int64_t GregorianYearStart(std::int64_t year) {
  return kGregorianYearZero + 365 * year + FloorDiv(year + 3, 4) - FloorDiv(year + 99, 100) +
         FloorDiv(year + 399, 400);
}

// The year whose first day is the last one not after `dayNumber`, starting from an estimate by
// the mean year of the calendar.
template <typename YearStart>
std::int64_t YearContaining(std::int64_t dayNumber, bool julian, YearStart yearStart) {
  const std::int64_t days = dayNumber - kJulianYearZero;
  // The mean year is 1461 / 4 days or 146097 / 400 days. The estimate can miss near a year
  // boundary, and the loops below correct it: day 2451544 is estimated as 2000, but that year
  // starts at 2451545, so the result is 1999.
  std::int64_t year = julian ? FloorDiv(days * 4, 1461) : FloorDiv(days * 400, 146097);
  while (yearStart(year + 1) <= dayNumber) {
    ++year;
  }
  while (yearStart(year) > dayNumber) {
    --year;
  }
  return year;
}

}  // namespace

std::int64_t FloorDiv(std::int64_t value, std::int64_t base) {
  std::int64_t quotient = value / base;
  // Division truncates toward zero, so a negative remainder means the quotient is one too high: -1
  // / 4 gives 0 and becomes -1.
  if (value % base < 0) {
    --quotient;
  }
  return quotient;
}

std::int64_t FloorMod(std::int64_t value, std::int64_t base) {
  return value - FloorDiv(value, base) * base;
}

int SaturateInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int PlainDayOfYear(int day, int month, bool leap) {
  if (month < 1 || month > 12) {
    // One past the last zero-based day of the year.
    return 365 + leap;
  }
  return day - 1 + kDaysBeforeMonth[month - 1] + (month > 2 ? leap : 0);
}

int PlainDateFromDayOfYear(int dayOfYear, int& month, bool leap) {
  const int ordinal = dayOfYear + 1;
  // Searches back from December for the first month with fewer days before it than the ordinal.
  // Day 59 of a leap year has ordinal 60; March has 60 days before it and fails, February has 31,
  // so the result is 29 February.
  for (int m = 12; m >= 1; --m) {
    const int before = kDaysBeforeMonth[m - 1] + (m > 2 ? leap : 0);
    if (ordinal > before || m == 1) {
      if (m == 12 && ordinal > 365 + leap) {
        break;
      }
      month = m;
      return ordinal - before;
    }
  }
  month = 0;
  return 0;
}

// FloorMod keeps the rule right for negative years: -4, which is 5 BC, is a leap year.
bool JulianLeap(std::int64_t year) { return FloorMod(year, 4) == 0; }

bool GregorianLeap(std::int64_t year) {
  return FloorMod(year, 4) == 0 && (FloorMod(year, 100) != 0 || FloorMod(year, 400) == 0);
}

std::int64_t JulianDayNumber(std::int64_t year, int month, int day) {
  return JulianYearStart(year) + PlainDayOfYear(day, month, JulianLeap(year));
}

std::int64_t GregorianDayNumber(std::int64_t year, int month, int day) {
  return GregorianYearStart(year) + PlainDayOfYear(day, month, GregorianLeap(year));
}

void JulianFromDayNumber(std::int64_t dayNumber, std::int64_t& year, int& month, int& day) {
  year = YearContaining(dayNumber, true, JulianYearStart);
  day = PlainDateFromDayOfYear(static_cast<int>(dayNumber - JulianYearStart(year)), month,
                               JulianLeap(year));
}

void GregorianFromDayNumber(std::int64_t dayNumber, std::int64_t& year, int& month, int& day) {
  year = YearContaining(dayNumber, false, GregorianYearStart);
  day = PlainDateFromDayOfYear(static_cast<int>(dayNumber - GregorianYearStart(year)), month,
                               GregorianLeap(year));
}

bool CodeIsLeap(std::int64_t code) {
  const std::int64_t year = code - kCodeOfYearZero;
  return year > kLastJulianYear ? GregorianLeap(year) : JulianLeap(year);
}

std::int64_t CodeYearStart(std::int64_t code) {
  const std::int64_t year = code - kCodeOfYearZero;
  return year > kLastJulianYear ? GregorianYearStart(year) : JulianYearStart(year);
}

std::int64_t CodeDayNumber(std::int64_t code, int month, int day) {
  const std::int64_t year = code - kCodeOfYearZero;
  // For years below 1 the astronomical number is passed with a false era flag. That works because
  // DayOfYear looks at the year only to recognise AD 1582.
  return CodeYearStart(code) +
         DayOfYear(day, month, SaturateInt(year), year >= 1, CodeIsLeap(code));
}

void CodeFromDayNumber(std::int64_t dayNumber, std::int64_t& code, int& month, int& day) {
  // Only picks the mean year for the estimate. The day numbers have no break at the reform: 1582
  // starts at 2298884 and has 355 days, and 1583 starts at 2299239.
  const bool julian = dayNumber < CodeYearStart(kCodeOfYearZero + kLastJulianYear + 1);
  code = YearContaining(dayNumber, julian,
                        [](std::int64_t year) { return CodeYearStart(year + kCodeOfYearZero); }) +
         kCodeOfYearZero;
  const std::int64_t year = code - kCodeOfYearZero;
  day = DateFromDayOfYear(static_cast<int>(dayNumber - CodeYearStart(code)), month,
                          SaturateInt(year), year >= 1, CodeIsLeap(code));
}

void ShiftDays(int& year, bool& ad, int& month, int& day, std::int64_t days) {
  // Year codes run on without a gap between the eras, so 31 December 1 BC plus one day reaches 1
  // January AD 1 with no special case.
  std::int64_t code = ad ? kCodeOfYearZero + year : kCodeOfYearZero + 1 - std::int64_t{year};
  CodeFromDayNumber(CodeDayNumber(code, month, day) + days, code, month, day);
  year = SaturateInt(YearFromCode(code, ad));
}

namespace {

// `to` minus `from` in whole seconds.
std::int64_t SecondsBetween(const CodedParts& from, const CodedParts& to) {
  // Everything is summed in whole seconds, so rounding happens only in the caller's final
  // division. From 23:00 to 01:00 the next day is 86400 - 79200 = 7200.
  const std::int64_t days =
      CodeDayNumber(to.code, to.month, to.day) - CodeDayNumber(from.code, from.month, from.day);
  return days * 86400 + (to.hour - from.hour) * 3600 + (to.minute - from.minute) * 60 +
         (to.second - from.second);
}

}  // namespace

double DaysBetween(const CodedParts& from, const CodedParts& to) {
  return static_cast<double>(SecondsBetween(from, to)) / 86400.0;
}

double MinutesBetween(const CodedParts& from, const CodedParts& to) {
  return static_cast<double>(SecondsBetween(from, to)) / 60.0;
}

}  // namespace calendar_detail
