#pragma once

#include <string>

#include "core/time/CDateTime.h"

// The moment of a Julian day, the exact inverse of LocalToJulianDay: the Julian calendar before
// 1582-10-15, the Gregorian one from then on, and before 1780 the day whose Julian day plus its
// equation of time is `julianDay`. Whole seconds (the part below a millisecond of float noise
// is cut off).
CDateTime JulianDayToDateTime(double julianDay);
// "%04d-%02d-%02d %02d:%02d:%02d" of a Julian day in the proleptic Gregorian calendar with the
// astronomical year (0 for 1 BCE); minute and second are cut off, not rounded.
std::string JulianDayText(double julianDay);
