#pragma once

#include <cstdint>

// Seconds on the Julian-day scale (0 = Julian date 0.0, noon), used as a sort key. Years are
// astronomical (0 = 1 BC, negative before it); Julian calendar before 1582-10-15, Gregorian from
// it.

// Seconds of the moment; corrected parts (year above 30130, month, day beyond its month or
// below 1, a day of 5..14 October 1582, hour, minute, second out of range) clear `valid`.
// Moments before Julian date 0 give 0. Fits 40 bits up to the start of year 30130.
std::uint64_t JulianSeconds(int day, int hour, int minute, int second, bool& valid, int year,
                            int month);
// Inverse of JulianSeconds (astronomical year).
void PartsFromJulianSeconds(std::uint64_t seconds, int& year, int& month, int& day, int& hour,
                            int& minute, int& second);
// True from 1582-10-15 on.
bool IsGregorianDay(int year, int month, int day);
// Gregorian rule after 1582, divisible by 4 up to 1582 (zero and negative years included).
bool IsLeapYearAstro(int year);
// Days of the month by IsLeapYearAstro, without the October 1582 rule.
int DaysInMonthAstro(int month, int year);
// Three hours, in seconds.
int ThreeHoursInSeconds();
