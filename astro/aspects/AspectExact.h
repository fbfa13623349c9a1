#pragma once

#include <array>

#include "core/time/CDateTime.h"

// Deviation from a major angle within which the Moon's aspect counts as exact, degrees.
inline constexpr double kExactAspectTolerance = 0.01;

// Longitudes of the bodies 0 (Sun) to 9 (Pluto), degrees.
using AspectLongitudes = std::array<double, 10>;

// True when the Moon (entry 1) stands within kExactAspectTolerance (inclusive) of the angle of
// a MajorAspectTable entry to the Sun or one of the bodies 2..9; the separation d is the
// absolute difference of the longitudes, 360 - d above 180.
bool MoonInExactAspect(const AspectLongitudes& longitudes);
// Longitudes of the bodies 0..9 at `moment` taken as Universal Time (LocalToJulianDay, plus
// delta T): the Moon first, then the Sun and the bodies 2..9. False when a computation fails.
bool ComputeAspectLongitudes(const CDateTime& moment, AspectLongitudes& longitudes);
// Whether the Moon stands in an exact major aspect to the Sun or a planet at `moment` (UT);
// false when the ephemeris fails.
bool MoonExactAspectNow(const CDateTime& moment);
