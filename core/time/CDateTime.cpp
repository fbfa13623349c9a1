#include "core/time/CDateTime.h"

#include "core/time/CalendarDayNumbers.h"
#include "platform/Clock.h"

using calendar_detail::CodedParts;
using calendar_detail::kCodeOfYearZero;
using calendar_detail::SaturateInt;

namespace {

constexpr std::int64_t kCodeOfReformYear = kCodeOfYearZero + 1582;
constexpr std::int64_t kYearCodes = 16000;
constexpr std::int64_t kOleEpoch = 2415019;  // day number of 1899-12-30

constexpr std::int64_t Pack(std::int64_t code, int month, int day, int hour, int minute,
                            int second) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(code) << 26) |
                             ((static_cast<std::uint64_t>(month) & 0xF) << 22) |
                             ((static_cast<std::uint64_t>(day) & 0x1F) << 17) |
                             ((static_cast<std::uint64_t>(hour) & 0x1F) << 12) |
                             ((static_cast<std::uint64_t>(minute) & 0x3F) << 6) |
                             (static_cast<std::uint64_t>(second) & 0x3F);
  return static_cast<std::int64_t>(bits);
}

CodedParts Unpack(std::int64_t packed) {
  CodedParts parts;
  parts.code = packed >> 26;
  parts.month = static_cast<int>((packed >> 22) & 0xF);
  parts.day = static_cast<int>((packed >> 17) & 0x1F);
  parts.hour = static_cast<int>((packed >> 12) & 0x1F);
  parts.minute = static_cast<int>((packed >> 6) & 0x3F);
  parts.second = static_cast<int>(packed & 0x3F);
  return parts;
}

// First moments of the reform: the first Julian label and the first Gregorian day after it.
constexpr std::int64_t kJulianReformLabel = Pack(kCodeOfReformYear, 10, 5, 0, 0, 0);
constexpr std::int64_t kFirstGregorianDay = Pack(kCodeOfReformYear, 10, 15, 0, 0, 0);

int YearOfCode(std::int64_t code, bool& ad) { return SaturateInt(YearFromCode(code, ad)); }

// Packs a date with a year code; validates only when asked.
CDateTime FromCode(std::int64_t code, int month, int day, const CodedParts& time, bool validate) {
  bool ad = false;
  const int year = YearOfCode(code, ad);
  CDateTime value(0);
  value.Set(year, month, day, time.hour, time.minute, time.second, ad, validate);
  return value;
}

}  // namespace

CDateTime::CDateTime() : packed_(0) { SetNow(); }

bool CDateTime::Set(int year, int month, int day, int hour, int minute, int second, bool ad,
                    bool validate) {
  const bool unchanged = !validate || ValidateDateParts(year, month, day, hour, minute, second, ad);
  const std::int64_t code = ad ? kCodeOfYearZero + year : kCodeOfYearZero + 1 - std::int64_t{year};
  packed_ = Pack(code, month, day, hour, minute, second);
  return unchanged;
}

void CDateTime::Get(int& year, int& month, int& day, int& hour, int& minute, int& second,
                    bool& ad) const {
  const CodedParts parts = Unpack(packed_);
  year = YearOfCode(parts.code, ad);
  month = parts.month;
  day = parts.day;
  hour = parts.hour;
  minute = parts.minute;
  second = parts.second;
}

CDateTime::Parts CDateTime::GetParts() const {
  Parts p;
  Get(p.year, p.month, p.day, p.hour, p.minute, p.second, p.ad);
  return p;
}

void CDateTime::GetCode(int& code, int& month, int& day, int& hour, int& minute,
                        int& second) const {
  const CodedParts parts = Unpack(packed_);
  code = SaturateInt(parts.code);
  month = parts.month;
  day = parts.day;
  hour = parts.hour;
  minute = parts.minute;
  second = parts.second;
}

int CDateTime::GetYear() const {
  bool ad = false;
  return YearOfCode(Unpack(packed_).code, ad);
}

int CDateTime::GetMinute() const { return Unpack(packed_).minute; }

int CDateTime::GetSecond() const { return Unpack(packed_).second; }

bool CDateTime::IsAD() const { return Unpack(packed_).code > kCodeOfYearZero; }

void CDateTime::SetNow() {
  const platform::LocalTime now = platform::LocalNow();
  const int second = now.second + (now.millisecond >= 500 ? 1 : 0);
  Set(now.year, now.month, now.day, now.hour, now.minute, second, true, true);
}

void CDateTime::AddSpan(int years, int months, int days, int hours, int minutes, int seconds) {
  if (years == 0 && months == 0 && days == 0 && hours == 0 && minutes == 0 && seconds == 0) {
    return;
  }
  CodedParts parts = Unpack(packed_);
  std::int64_t monthIndex = parts.month - 1 + std::int64_t{months};
  const std::int64_t yearDelta = years + FloorDivMod(monthIndex, 12);
  parts.month = static_cast<int>(monthIndex) + 1;
  if (yearDelta != 0) {
    parts.code += yearDelta;
    FloorDivMod(parts.code, kYearCodes);
  }

  std::int64_t second = parts.second + std::int64_t{seconds};
  std::int64_t minute = parts.minute + std::int64_t{minutes} + FloorDivMod(second, 60);
  std::int64_t hour = parts.hour + std::int64_t{hours} + FloorDivMod(minute, 60);
  const std::int64_t dayDelta = days + FloorDivMod(hour, 24);

  bool ad = false;
  int year = YearOfCode(parts.code, ad);
  if (dayDelta != 0) {
    if (ad) {
      SkipReformGap(year, parts.month, parts.day, dayDelta > 0);
    }
    calendar_detail::ShiftDays(year, ad, parts.month, parts.day, dayDelta);
  }
  Set(year, parts.month, parts.day, static_cast<int>(hour), static_cast<int>(minute),
      static_cast<int>(second), ad, true);
}

void CDateTime::AddDays(double days) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = false;
  Get(year, month, day, hour, minute, second, ad);
  AddDaysToParts(day, hour, minute, second, ad, days, year, month);
  Set(year, month, day, hour, minute, second, ad, true);
}

void CDateTime::SubtractDays(double days) { AddDays(-days); }

CDateTime CDateTime::MinusDays(double days) const {
  CDateTime copy(*this);
  copy.SubtractDays(days);
  return copy;
}

CDateTime AddDaysToDateTime(const CDateTime& value, double days) {
  CDateTime copy(value);
  copy.AddDays(days);
  return copy;
}

int CDateTime::DayOfWeek(bool forceJulian) const {
  const CodedParts parts = Unpack(packed_);
  bool ad = false;
  const int year = YearOfCode(parts.code, ad);
  const std::int64_t astronomical = parts.code - kCodeOfYearZero;
  bool gregorian = false;
  if (!forceJulian && ad) {
    bool exists = true;
    gregorian = IsGregorianDate(parts.day, parts.month, year, exists);
    if (!exists) {
      return 4;
    }
  }
  const std::int64_t dayNumber =
      gregorian ? calendar_detail::GregorianDayNumber(astronomical, parts.month, parts.day)
                : calendar_detail::JulianDayNumber(astronomical, parts.month, parts.day);
  return static_cast<int>(calendar_detail::FloorMod(dayNumber + 1, 7));
}

double CDateTime::DaysSince(const CDateTime& other) const {
  if (packed_ == other.packed_) {
    return 0.0;
  }
  return calendar_detail::DaysBetween(Unpack(other.packed_), Unpack(packed_));
}

double CDateTime::MinutesBetween(const CDateTime& other) const {
  if (packed_ == other.packed_) {
    return 0.0;
  }
  return calendar_detail::MinutesBetween(Unpack(other.packed_), Unpack(packed_));
}

CDateTime CDateTime::JulianToGregorian() const {
  if (packed_ < kJulianReformLabel) {
    return *this;
  }
  const CodedParts parts = Unpack(packed_);
  std::int64_t code = 0;
  int month = 0, day = 0;
  calendar_detail::CodeFromDayNumber(
      calendar_detail::JulianDayNumber(parts.code - kCodeOfYearZero, parts.month, parts.day), code,
      month, day);
  return FromCode(code, month, day, parts, true);
}

CDateTime CDateTime::GregorianToJulian() const {
  if (packed_ < kFirstGregorianDay) {
    return *this;
  }
  const CodedParts parts = Unpack(packed_);
  std::int64_t astronomical = 0;
  int month = 0, day = 0;
  calendar_detail::JulianFromDayNumber(
      calendar_detail::CodeDayNumber(parts.code, parts.month, parts.day), astronomical, month, day);
  // A label this calendar lacks (5..14 October 1582, 29 February 1700 ...) is kept as it is.
  const int year = SaturateInt(astronomical);
  bool exists = true;
  const bool gregorian = IsGregorianDate(day, month, year, exists);
  const bool known =
      exists && day <= DaysInMonth(month, year, true, IsLeapYear(year, gregorian, true), true);
  return FromCode(astronomical + kCodeOfYearZero, month, day, parts, known || year > 5399);
}

double CDateTime::ToOleDate() const {
  const CodedParts parts = Unpack(packed_);
  bool ad = false;
  const int year = YearOfCode(parts.code, ad);
  const bool leap = calendar_detail::GregorianLeap(year);
  if (year < 100 || year > 9999 || parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      parts.day > DaysInMonth(parts.month, year, false, leap, true) || parts.hour > 23 ||
      parts.minute > 59 || parts.second > 59) {
    return 0.0;
  }
  const auto days = static_cast<double>(
      calendar_detail::GregorianDayNumber(year, parts.month, parts.day) - kOleEpoch);
  const double time = (parts.hour * 3600 + parts.minute * 60 + parts.second) / 86400.0;
  return days < 0 ? days - time : days + time;
}
