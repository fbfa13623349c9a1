#include "astro/ephemeris/RiseTimes.h"

#include <swephexp.h>

#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/ephemeris/JulianDays.h"
#include "astro/ephemeris/MoonComputation.h"

CDateTime SunRiseAsDateTime(double julianDayUT, double longitude, double latitude, double height) {
  double place[3] = {longitude, latitude, height};
  double rise = 0.0;
  char error[AS_MAXCH] = "";
  const int32_t result = CallEphemeris(error, [&] {
    return swe_rise_trans(julianDayUT, SE_SUN, nullptr, SEFLG_SWIEPH, SE_CALC_RISE, place, 0.0,
                          26.0, &rise, error);
  });
  if (result != 0) {
    return JulianDayToDateTime(julianDayUT);
  }
  return JulianDayToDateTime(rise);
}

CDateTime MoonRiseAsDateTime(double julianDayUT, double longitude, double latitude, double height) {
  const double rise = MoonRise(julianDayUT, longitude, latitude, height);
  return JulianDayToDateTime(rise != 0.0 ? rise : julianDayUT);
}
