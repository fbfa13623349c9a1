/*
 * Gets ten longitudes from the Swiss Ephemeris and compares the Moon's distance from each other
 * body with the major angles. MoonExactAspectNow joins the two steps and judges the array only if
 * it was filled completely.
 */
#include "astro/aspects/AspectExact.h"

#include <swephexp.h>

#include <cmath>

#include "astro/aspects/AspectTables.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/ephemeris/SkyComputation.h"

namespace {

constexpr int kFlags = SEFLG_SWIEPH | SEFLG_SPEED;

}  // namespace

bool MoonInExactAspect(const AspectLongitudes& longitudes) {
  for (int body = 0; body < 10; ++body) {
    if (body == 1) {
      continue;
    }
    double d = std::fabs(longitudes[1] - longitudes[body]);
    // Takes the shorter way round the circle: 359.995 and 0 differ by 359.995, which becomes 0.005
    // and so counts as a conjunction.
    if (d > 180.0) {
      d = 360.0 - d;
    }
    for (const AspectDef& aspect : MajorAspectTable) {
      if (std::fabs(d - aspect.Angle) <= kExactAspectTolerance) {
        return true;
      }
    }
  }
  return false;
}

bool ComputeAspectLongitudes(const CDateTime& moment, AspectLongitudes& longitudes) {
  const double julianDay = LocalToJulianDay(moment);
  const double julianDayET = julianDay + swe_deltat(julianDay);
  double values[6] = {};
  char error[AS_MAXCH] = "";
  if (CallEphemeris(error, [&] { return swe_calc(julianDayET, SE_MOON, kFlags, values, error); }) <
      0) {
    return false;
  }
  longitudes[1] = values[0];
  for (int body = 0; body < 10; ++body) {
    if (body == 1) {
      continue;
    }
    // The loop index doubles as the library's planet number, 0 for the Sun to 9 for Pluto.
    if (CallEphemeris(error, [&] { return swe_calc(julianDayET, body, kFlags, values, error); }) <
        0) {
      return false;
    }
    longitudes[body] = values[0];
  }
  return true;
}

bool MoonExactAspectNow(const CDateTime& moment) {
  AspectLongitudes longitudes{};
  return ComputeAspectLongitudes(moment, longitudes) && MoonInExactAspect(longitudes);
}
