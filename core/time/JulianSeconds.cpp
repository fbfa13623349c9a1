/*
 * Turns calendar parts into one growing count of seconds and back. The way in corrects the parts,
 * picks the Julian or Gregorian day number by the date and shifts by twelve hours, because the
 * scale starts its days at noon. The way back undoes the shift and picks the calendar by comparing
 * the seconds with the first Gregorian moment.
 */
#include "core/time/JulianSeconds.h"

#include "core/time/CalendarDayNumbers.h"
#include "core/time/CalendarParts.h"

namespace {

constexpr int kMaxYear = 30130;
constexpr std::int64_t kSecondsPerDay = 86400;
// 1582-10-15 00:00, the first Gregorian moment.
constexpr std::uint64_t kFirstGregorianSecond = 198647467200;

void Clamp(int& value, int low, int high, bool& valid) {
  if (!ClampPart(value, low, high)) {
    valid = false;
  }
}

std::int64_t DayNumberOf(int year, int month, int day) {
  return IsGregorianDay(year, month, day) ? calendar_detail::GregorianDayNumber(year, month, day)
                                          : calendar_detail::JulianDayNumber(year, month, day);
}

}  // namespace

std::uint64_t JulianSeconds(int day, int hour, int minute, int second, bool& valid, int year,
                            int month) {
  if (year > kMaxYear) {
    year = kMaxYear;
    valid = false;
  }
  // Year and month are settled first because the last day depends on both: 31 February 2001
  // becomes the 28th.
  Clamp(month, 1, 12, valid);
  Clamp(day, 1, DaysInMonthAstro(month, year), valid);
  if (SkipReformGap(year, month, day, true)) {
    valid = false;
  }
  Clamp(hour, 0, 23, valid);
  Clamp(minute, 0, 59, valid);
  Clamp(second, 0, 59, valid);
  const std::int64_t dayNumber = DayNumberOf(year, month, day);
  // Before noon a moment still lies in the preceding Julian day, so day number 0 at 11:00 is
  // already below the scale.
  if (dayNumber - (hour < 12 ? 1 : 0) < 0) {
    return 0;
  }
  // The day number stands for noon, so morning hours count back from it: 1582-10-15 00:00 is
  // 2299161 * 86400 - 43200 = 198647467200.
  return static_cast<std::uint64_t>(dayNumber * kSecondsPerDay + (hour - 12) * 3600 + minute * 60 +
                                    second);
}

void PartsFromJulianSeconds(std::uint64_t seconds, int& year, int& month, int& day, int& hour,
                            int& minute, int& second) {
  bool valid = true;
  const std::uint64_t last = JulianSeconds(31, 23, 59, 59, valid, kMaxYear, 12);
  if (seconds > last) {
    seconds = last;
  }
  const auto within = static_cast<int>(seconds % kSecondsPerDay);
  // Julian days begin at noon: their first twelve hours are the afternoon of the civil day.
  std::int64_t dayNumber = static_cast<std::int64_t>(seconds / kSecondsPerDay);
  const int julianHour = within / 3600;
  hour = (julianHour + 12) % 24;
  // From Julian hour 12 on it is past midnight: 43200 seconds into Julian day 2299160 is hour 0 of
  // civil day 2299161.
  if (julianHour >= 12) {
    ++dayNumber;
  }
  minute = within % 3600 / 60;
  second = within % 60;
  std::int64_t astronomical = 0;
  if (seconds >= kFirstGregorianSecond) {
    calendar_detail::GregorianFromDayNumber(dayNumber, astronomical, month, day);
  } else {
    calendar_detail::JulianFromDayNumber(dayNumber, astronomical, month, day);
  }
  year = static_cast<int>(astronomical);
}

bool IsGregorianDay(int year, int month, int day) {
  bool exists = true;
  return IsGregorianDate(day, month, year, exists);
}

bool IsLeapYearAstro(int year) {
  return year > 1582 ? calendar_detail::GregorianLeap(year) : calendar_detail::JulianLeap(year);
}

int DaysInMonthAstro(int month, int year) {
  return DaysInMonth(month, year, false, IsLeapYearAstro(year), true);
}

int ThreeHoursInSeconds() { return 10800; }
