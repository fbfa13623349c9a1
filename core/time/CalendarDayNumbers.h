#pragma once

#include <cstdint>

// Day-number arithmetic behind the calendar functions: Julian day numbers (the day that begins
// at noon of Julian date n has number n) for the Julian, the Gregorian and the historical
// calendar. Internal to core's date code.
namespace calendar_detail {

// Year code of 1 BC (astronomical year 0); AD year n has code 8000 + n, BC year n 8001 - n.
inline constexpr std::int64_t kCodeOfYearZero = 8000;

// The parts of a packed date-time with the raw year code (AD year n = 8000 + n).
struct CodedParts {
  std::int64_t code = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Floor division and its non-negative remainder; `base` must be positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t base);
std::int64_t FloorMod(std::int64_t value, std::int64_t base);

// Narrows to int, saturating.
int SaturateInt(std::int64_t value);

// Zero-based day of the year without the 1582 reform rule; months outside 1..12 give 365 + leap.
int PlainDayOfYear(int day, int month, bool leap);
// Inverse of PlainDayOfYear: sets `month`, returns the day; beyond the year's end both are 0.
int PlainDateFromDayOfYear(int dayOfYear, int& month, bool leap);

// Leap years of the astronomical year `year` (0 = 1 BC).
bool JulianLeap(std::int64_t year);
bool GregorianLeap(std::int64_t year);

// Day number of a Julian or proleptic Gregorian label (astronomical year).
std::int64_t JulianDayNumber(std::int64_t year, int month, int day);
std::int64_t GregorianDayNumber(std::int64_t year, int month, int day);
// Label of a day number in the Julian or proleptic Gregorian calendar.
void JulianFromDayNumber(std::int64_t dayNumber, std::int64_t& year, int& month, int& day);
void GregorianFromDayNumber(std::int64_t dayNumber, std::int64_t& year, int& month, int& day);

// The historical calendar by year code: leap flag, first day, day number of a date (the days of
// the 1582 gap count as the 15th) and the date of a day number.
bool CodeIsLeap(std::int64_t code);
std::int64_t CodeYearStart(std::int64_t code);
std::int64_t CodeDayNumber(std::int64_t code, int month, int day);
void CodeFromDayNumber(std::int64_t dayNumber, std::int64_t& code, int& month, int& day);

// Moves a date of the historical calendar by whole days (year given by number and era).
void ShiftDays(int& year, bool& ad, int& month, int& day, std::int64_t days);

// `to` minus `from`, in days with the time of day as a fraction.
double DaysBetween(const CodedParts& from, const CodedParts& to);
// `to` minus `from`, in minutes.
double MinutesBetween(const CodedParts& from, const CodedParts& to);

}  // namespace calendar_detail
