#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/time/CalendarParts.h"

// A calendar date with a time of day packed into one signed 64-bit value.
//
// Bits 0-5 second, 6-11 minute, 12-16 hour (0..24), 17-21 day, 22-25 month and 26-63 the year
// code: AD year n is 8000 + n, BC year n is 8001 - n (no year 0; code - 8000 is the
// astronomical year). Comparing the values as signed integers orders them in time. Dates follow
// the Julian calendar up to 4 October 1582 and the Gregorian one from 15 October 1582.
class CDateTime {
 public:
  // The local time now (the platform clock).
  CDateTime();
  // A value taken as it stands from its packed form (0: no date).
  explicit constexpr CDateTime(std::int64_t packed) : packed_(packed) {}

  // The packed form, as written to files, streams and messages.
  constexpr std::int64_t GetRaw() const { return packed_; }
  // Replaces the packed form.
  constexpr void SetRaw(std::int64_t packed) { packed_ = packed; }

  // Packs the parts (year counted from 1 in its era); with `validate` corrects them first with
  // ValidateDateParts and returns its verdict, else returns true.
  bool Set(int year, int month, int day, int hour, int minute, int second, bool ad, bool validate);
  // A moment broken into its parts; the year is the positive year number of its era.
  struct Parts {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool ad = true;  // common era

    // Any of hour, minute and second is not 0.
    bool HasTime() const { return hour != 0 || minute != 0 || second != 0; }
  };

  // Unpacks; the year is the positive year number of its era.
  void Get(int& year, int& month, int& day, int& hour, int& minute, int& second, bool& ad) const;
  // Get into one value.
  Parts GetParts() const;
  // Unpacks with the raw year code instead of year and era.
  void GetCode(int& code, int& month, int& day, int& hour, int& minute, int& second) const;
  // The year number within its era.
  int GetYear() const;
  // Minute of the hour, 0..59.
  int GetMinute() const;
  // Second of the minute, 0..59.
  int GetSecond() const;
  // True for the common era (year code 8001 or more).
  bool IsAD() const;

  // Comparisons in time: the packed values compared as signed 64-bit integers.
  bool Equals(const CDateTime& other) const { return packed_ == other.packed_; }
  bool IsAfter(const CDateTime& other) const { return packed_ > other.packed_; }
  bool IsBefore(const CDateTime& other) const { return packed_ < other.packed_; }
  bool IsNotBefore(const CDateTime& other) const { return packed_ >= other.packed_; }
  bool IsNotAfter(const CDateTime& other) const { return packed_ <= other.packed_; }
  friend constexpr bool operator==(const CDateTime&, const CDateTime&) = default;
  friend constexpr auto operator<=>(const CDateTime&, const CDateTime&) = default;

  // The local time now, AD, validated; milliseconds of 500 or more round the second up.
  void SetNow();

  // Adds a signed span in place with carries (years, months, days, hours, minutes, seconds),
  // then validates; an all-zero span changes nothing.
  void AddSpan(int years, int months, int days, int hours, int minutes, int seconds);
  // Adds a signed, fractional number of days in place.
  void AddDays(double days);
  // Subtracts a fractional number of days in place.
  void SubtractDays(double days);
  // A copy earlier by a fractional number of days.
  CDateTime MinusDays(double days) const;

  // Day of the week, 0 Sunday .. 6 Saturday; `forceJulian` reads the label as a Julian date.
  // A day inside the October 1582 gap gives 4 unless forced.
  int DayOfWeek(bool forceJulian) const;
  // This minus `other`, in days (the time of day as a fraction).
  double DaysSince(const CDateTime& other) const;
  // This minus `other`, in minutes.
  double MinutesBetween(const CDateTime& other) const;

  // The date whose Julian-calendar label this value holds, as a date of this calendar.
  CDateTime JulianToGregorian() const;
  // The Julian-calendar label of this date (packed without validation where this calendar has
  // no such day).
  CDateTime GregorianToJulian() const;

  // Automation date: days since 1899-12-30 of the proleptic Gregorian label (era ignored),
  // 0.0 outside years 100..9999 or for parts that calendar does not have.
  double ToOleDate() const;

  // Texts of the value (core/time/CDateTimeFormat.cpp). Dates read "dd.mm.yyyy" with " до н.э."
  // after the year before the common era.
  // The date; with `withTime` and a time other than 00:00:00 followed by " hh:mm:ss", or
  // " hh:mm" without `withSeconds`.
  std::u16string Format(bool withTime, bool withSeconds) const;
  // The date followed by ", hh:mm:ss" unless the time is 00:00:00.
  std::u16string FormatWithComma() const;
  // FormatWithComma in code page 1251.
  std::string FormatWithCommaA() const;
  // "hh:mm:ss", or "hh:mm" without `withSeconds`.
  std::u16string FormatTime(bool withSeconds) const;
  // The date in digits or in words ("1 февраля 2000 г.").
  std::u16string FormatDate(bool digits) const;
  // A text made from a pattern of % codes (%d %m %Y %H %M %S %a %B %x %X %c ...).
  std::u16string FormatPattern(std::u16string_view pattern) const;
  // Replaces `text` with the span from this value to `other` in words (style 0 full, 1 short,
  // 2 shortest); 1 when `other` is later, -1 when it is earlier, 0 when equal (empty text).
  int FormatSpan(const CDateTime& other, std::u16string& text, int style, bool english) const;
  // Sets the value (validated) from a date text with an optional time after it; parts not
  // read give 1 January of 1 BC and 00:00:00.
  void ParseText(std::u16string_view text);
  // ParseText on a code page 1251 text; double quotes are plain characters.
  void ParseTextA(std::string_view text);

 private:
  std::int64_t packed_;
};

// A copy later by a fractional number of days.
CDateTime AddDaysToDateTime(const CDateTime& value, double days);
