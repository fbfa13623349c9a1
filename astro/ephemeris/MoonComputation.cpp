#include "astro/ephemeris/MoonComputation.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>

#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/ephemeris/JulianDays.h"

namespace {

constexpr int kPositionFlags = SEFLG_SWIEPH | SEFLG_SPEED;
constexpr int kPhenomenaFlags = SEFLG_SWIEPH;
constexpr double kSecond = 1.0 / 86400.0;
constexpr int kNewMoonSteps = 200;
constexpr int kMoonRises = 64;
constexpr double kDefaultLongitude = 37.0 + 37.0 / 60.0;
constexpr double kDefaultLatitude = 55.75;
constexpr double kRiseTemperature = 26.0;  // degrees Celsius

// Longitude of `body` at `julianDayET` (terrestrial time); false when the library fails.
bool BodyLongitude(double julianDayET, int body, double& longitude) {
  double values[6] = {};
  char error[AS_MAXCH] = "";
  if (swe_calc(julianDayET, body, kPositionFlags, values, error) < 0) {
    RewriteDamagedEphemerisFile(error);
    return false;
  }
  longitude = values[0];
  return true;
}

// Phase angle and illuminated fraction of the Moon; false when the library fails.
bool MoonPhenomena(double julianDayUT, double& angle, double& fraction) {
  double attributes[20] = {};
  char error[AS_MAXCH] = "";
  if (swe_pheno(julianDayUT + swe_deltat(julianDayUT), SE_MOON, kPhenomenaFlags, attributes,
                error) < 0) {
    RewriteDamagedEphemerisFile(error);
    return false;
  }
  angle = attributes[0];
  fraction = attributes[1];
  return true;
}

}  // namespace

int MoonPhaseQuarter(double julianDayUT) {
  double angle = 0.0;
  double fraction = 0.0;
  double later = 0.0;
  double unused = 0.0;
  if (!MoonPhenomena(julianDayUT, angle, fraction) ||
      !MoonPhenomena(julianDayUT + 0.04, later, unused)) {
    return 0;
  }
  const bool rising = later > angle;
  if (angle < 5.0 || fraction >= 0.5) return rising ? 2 : 1;
  return rising ? 3 : 0;
}

double MoonSunElongation(double julianDayUT) {
  const double julianDayET = julianDayUT + swe_deltat(julianDayUT);
  double moon = 0.0;
  double sun = 0.0;
  if (!BodyLongitude(julianDayET, SE_MOON, moon) || !BodyLongitude(julianDayET, SE_SUN, sun)) {
    return 0.0;
  }
  double elongation = std::fmod(moon - sun, 360.0);
  if (elongation < 0.0) elongation += 360.0;
  return elongation >= 360.0 ? 0.0 : elongation;
}

double FindNewMoon(double julianDayUT) {
  return FindNewMoonBetween(julianDayUT - 1.0 - MoonSunElongation(julianDayUT) * 0.1, julianDayUT);
}

double FindNewMoonBetween(double lower, double upper) {
  double atLower = MoonSunElongation(lower);
  double atUpper = MoonSunElongation(upper);
  for (int step = 0; step < kNewMoonSteps && upper - lower > kSecond; ++step) {
    const double middle = (lower + upper) / 2.0;
    const double atMiddle = MoonSunElongation(middle);
    if (atMiddle <= atLower) {
      upper = middle;
      atUpper = atMiddle;
    } else if (atUpper > atMiddle) {
      const double length = upper - lower;
      lower = upper;
      atLower = atUpper;
      upper += length;
      atUpper = MoonSunElongation(upper);
    } else if (atUpper < atMiddle) {
      lower = middle;
      atLower = atMiddle;
    } else {
      upper = middle;
      atUpper = atMiddle;
    }
  }
  return (lower + upper) / 2.0;
}

double MoonRise(double julianDayUT, double longitude, double latitude, double height) {
  double place[3] = {longitude, latitude, height};
  double rise = 0.0;
  char error[AS_MAXCH] = "";
  const int32_t result = swe_rise_trans(julianDayUT, SE_MOON, nullptr, kPhenomenaFlags,
                                        SE_CALC_RISE, place, 0.0, kRiseTemperature, &rise, error);
  if (result != 0) {
    if (result < 0) RewriteDamagedEphemerisFile(error);
    return 0.0;
  }
  return rise;
}

int LunarDayNumber(double latitude, double longitude, double julianDayUT, CDateTime& start,
                   CDateTime& end) {
  const double newMoon = FindNewMoon(julianDayUT);
  double rise = MoonRise(newMoon, longitude, latitude, 0.0);
  if (rise == 0.0) {
    longitude = kDefaultLongitude;
    latitude = kDefaultLatitude;
    rise = MoonRise(newMoon, longitude, latitude, 0.0);
  }
  int day = 1;
  double from = newMoon;
  double to = rise;
  for (int count = 0; rise != 0.0 && julianDayUT > to && count < kMoonRises; ++count) {
    from = to;
    const double next = MoonRise(to + (day == 1 ? kSecond : 1.0), longitude, latitude, 0.0);
    to = next;
    if (next == 0.0) break;
    ++day;
    if (next < julianDayUT) continue;
    if (day > 28) to = std::min(next, FindNewMoonBetween(from, julianDayUT + 1.0));
    break;
  }
  start = JulianDayToDateTime(from);
  end = JulianDayToDateTime(to);
  return day;
}
