#pragma once

#include <cstdint>

// Angle helpers of the expression language; angles in radians.

// Radians of degrees, minutes and seconds of arc; with negative degrees the minutes and seconds
// are subtracted (RAD(-10, 30, 0) is -10.5 degrees).
double RadiansFromDms(double degrees, double minutes, double seconds);
// Whole degrees (0..359) of an angle folded into 0..2 pi (negative angles counted from 2 pi).
int64_t AngleDegreesOf(double radians);
// Minutes of arc (0..59) of the folded angle.
int64_t AngleMinutesOf(double radians);
// Seconds of arc (0 <= s < 60) of the folded angle.
double AngleSecondsOf(double radians);
