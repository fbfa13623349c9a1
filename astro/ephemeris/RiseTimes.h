#pragma once

#include "core/time/CDateTime.h"

// Sunrise and moonrise as moments (Universal Time, converted by JulianDayToDateTime). Julian
// days in Universal Time; longitude east and latitude north positive, degrees; height in metres.

// The next sunrise from `julianDayUT`; the moment of `julianDayUT` itself when there is none.
CDateTime SunRiseAsDateTime(double julianDayUT, double longitude, double latitude, double height);
// The next moonrise from `julianDayUT`; the moment of `julianDayUT` itself when there is none.
CDateTime MoonRiseAsDateTime(double julianDayUT, double longitude, double latitude, double height);
