#pragma once

#include <cstdint>

// Calendar rules on unpacked date parts. Years are counted from 1 within their era (`ad` true
// for the common era); AD dates before 5 October 1582 and all BC dates are Julian, AD dates
// from 15 October 1582 Gregorian, and 5..14 October 1582 do not exist.

// Leap year: the Gregorian rule when `gregorian`, else the Julian one (BC year n is leap when
// n - 1 is divisible by 4, so 1 BC is leap).
bool IsLeapYear(int year, bool gregorian, bool ad);
// True from 1582-10-15, false before 1582-10-05; for 5..14 October 1582 clears `exists` and
// returns false. For AD dates.
bool IsGregorianDate(int day, int month, int year, bool& exists);
// Days of the month: February 28 + leap; AD October 1582 has 21 unless `plain`.
int DaysInMonth(int month, int year, bool ad, bool leap, bool plain);
// Days of the year: 355 for AD 1582, else 365 or 366.
int DaysInYear(int year, bool ad);
// Days of the years 1 .. year - 1 of the same era.
int DaysInYearsBefore(int year, bool ad);
// Zero-based day of the year (AD 1582 skips the gap; its days all give the index of the 15th).
int DayOfYear(int day, int month, int year, bool ad, bool leap);
// Inverse of DayOfYear: sets `month` and returns the day; beyond the year's end month and day 0.
int DateFromDayOfYear(int dayOfYear, int& month, int year, bool ad, bool leap);
// For 5..14 October 1582 moves `day` to 15 (forward) or 4 (backward) and returns true.
bool SkipReformGap(int year, int month, int& day, bool forward);
// Clamps `value` into [low, high]; false when that changed it.
bool ClampPart(int& value, int low, int high);
// Corrects parts before packing (time, month, year 1..5399, day within its month and out of the
// 1582 gap); false when anything was corrected.
bool ValidateDateParts(int& year, int& month, int& day, int& hour, int& minute, int& second,
                       bool& ad);
// Adds a signed fractional number of days to unpacked parts (not validated).
void AddDaysToParts(int& day, int& hour, int& minute, int& second, bool& ad, double days, int& year,
                    int& month);
// Second date minus first, in days; 0 when either lies in the 1582 gap.
double DaySpan(int year1, int month1, int day1, int hour1, int minute1, int second1, bool ad1,
               int year2, int month2, int day2, int hour2, int minute2, int second2, bool ad2);
// Brings `value` into 0 .. base - 1 and returns the carry (floor division).
std::int64_t FloorDivMod(std::int64_t& value, std::int64_t base);
// Year number of a year code; `ad` set when the code is above 8000.
std::int64_t YearFromCode(std::int64_t code, bool& ad);
