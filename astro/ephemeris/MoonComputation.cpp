#include "astro/ephemeris/MoonComputation.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <numbers>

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
constexpr double kHour = 1.0 / 24.0;
// A moment this close to a rise, days, is left to the walk: rises searched from different
// starts differ by up to half a second.
constexpr double kNearRise = 60.0 * kSecond;
// The Moon's mean gain on the Sun and on the equinox, degrees a day; the Earth's turn against
// the stars, degrees a day of Universal Time.
constexpr double kMeanElongationSpeed = 12.190749;
constexpr double kMeanRightAscensionSpeed = 13.176358;
constexpr double kSiderealTurn = 360.98564736629;
// Newton steps of the new moon, and the step below which it has settled, days.
constexpr int kNewtonSteps = 10;
constexpr double kSettled = kSecond / 1000.0;
// Up to this latitude, degrees, the Moon rises once in each turn of its hour angle, always
// more than a day after the last rise, at hour angles less than half a turn apart.
constexpr double kCountableLatitude = 58.0;
// Longest time between two moonrises up to that latitude, with room, days.
constexpr double kLongestRiseGap = 26.0 / 24.0;
// How far from an integer a count of hour-angle turns between two rises may lie.
constexpr double kTurnTolerance = 0.4;
// Altitude of the Moon's centre when its upper limb rises through the refraction, degrees: the
// mean parallax less the semidiameter and the refraction at the horizon.
constexpr double kRiseAltitude = 0.125;
// How far from a whole turn the rise condition's phase may lie at a rise, turns, and how close to
// a whole turn it may not lie at the new moon (about half an hour of time).
constexpr double kRisePhaseTolerance = 0.05;
constexpr double kNearTurn = 0.02;

// Longitude of `body` at `julianDayET` (terrestrial time) and its speed, degrees and degrees a
// day; false when the library fails.
bool BodyLongitude(double julianDayET, int body, double& longitude, double& speed) {
  double values[6] = {};
  char error[AS_MAXCH] = "";
  if (CallEphemeris(error, [&] {
        return swe_calc(julianDayET, body, kPositionFlags, values, error);
      }) < 0) {
    return false;
  }
  longitude = values[0];
  speed = values[3];
  return true;
}

bool BodyLongitude(double julianDayET, int body, double& longitude) {
  double speed = 0.0;
  return BodyLongitude(julianDayET, body, longitude, speed);
}

// The Moon's geocentric right ascension and declination at `julianDayUT`, degrees; false when
// the library fails.
bool MoonEquatorial(double julianDayUT, double& rightAscension, double& declination) {
  double values[6] = {};
  char error[AS_MAXCH] = "";
  if (CallEphemeris(error, [&] {
        return swe_calc(julianDayUT + swe_deltat(julianDayUT), SE_MOON,
                        SEFLG_SWIEPH | SEFLG_EQUATORIAL, values, error);
      }) < 0) {
    return false;
  }
  rightAscension = values[0];
  declination = values[1];
  return true;
}

bool MoonRightAscension(double julianDayUT, double& rightAscension) {
  double declination = 0.0;
  return MoonEquatorial(julianDayUT, rightAscension, declination);
}

// Moon minus Sun longitude from -180 to 180 degrees and its speed, degrees a day.
bool SignedElongation(double julianDayUT, double& elongation, double& speed) {
  const double julianDayET = julianDayUT + swe_deltat(julianDayUT);
  double moon = 0.0;
  double sun = 0.0;
  double moonSpeed = 0.0;
  double sunSpeed = 0.0;
  if (!BodyLongitude(julianDayET, SE_MOON, moon, moonSpeed) ||
      !BodyLongitude(julianDayET, SE_SUN, sun, sunSpeed)) {
    return false;
  }
  elongation = std::remainder(moon - sun, 360.0);
  speed = moonSpeed - sunSpeed;
  return true;
}

// Right ascension gained from `earlier` to `later` (days apart), degrees, unwrapped by the
// Moon's mean motion.
double RightAscensionMoved(double earlier, double later, double elapsed) {
  const double moved = std::fmod(later - earlier + 720.0, 360.0);
  return moved + 360.0 * std::round((elapsed * kMeanRightAscensionSpeed - moved) / 360.0);
}

// Half the arc above the horizon of a body of `declination` at `latitude` (degrees, at most
// 58 north or south), as the hour angle of its rise, degrees.
double RiseHourAngle(double latitude, double declination) {
  constexpr double kRadians = std::numbers::pi / 180.0;
  const double phi = latitude * kRadians;
  const double delta = declination * kRadians;
  const double cosine = (std::sin(kRiseAltitude * kRadians) - std::sin(phi) * std::sin(delta)) /
                        (std::cos(phi) * std::cos(delta));
  return std::acos(std::clamp(cosine, -1.0, 1.0)) / kRadians;
}

// Moonrises after `newMoon` up to the rise at `rise`, counted from the phase of the rise
// condition (hour angle plus the rise's half arc, a whole turn at each rise) at the new moon and
// at the rise; false when the new moon lies close to a rise or the rise's phase is not whole.
bool RisesSinceNewMoon(double newMoon, double rise, double latitude, double longitude,
                       int& count) {
  double atNewMoon = 0.0;
  double declinationAtNewMoon = 0.0;
  double atRise = 0.0;
  double declinationAtRise = 0.0;
  if (!MoonEquatorial(newMoon, atNewMoon, declinationAtNewMoon) ||
      !MoonEquatorial(rise, atRise, declinationAtRise)) {
    return false;
  }
  const double halfArcAtNewMoon = RiseHourAngle(latitude, declinationAtNewMoon);
  const double phase =
      (swe_sidtime(newMoon) * 15.0 + longitude - atNewMoon + halfArcAtNewMoon) / 360.0;
  const double elapsed = rise - newMoon;
  const double gained = elapsed * kSiderealTurn - RightAscensionMoved(atNewMoon, atRise, elapsed) +
                        RiseHourAngle(latitude, declinationAtRise) - halfArcAtNewMoon;
  const double atTheRise = phase + gained / 360.0;
  const double whole = std::round(atTheRise);
  const double sinceTurn = phase - std::floor(phase);
  if (std::fabs(atTheRise - whole) > kRisePhaseTolerance || sinceTurn < kNearTurn ||
      sinceTurn > 1.0 - kNearTurn) {
    return false;
  }
  count = int(whole - std::floor(phase));
  return count >= 1;
}

// Turns of the Moon's hour angle from the rise at `first` to the rise at `later`: the count of
// moonrises between them; false when the turns are too far from a whole number to tell.
bool HourAngleTurns(double first, double later, int& turns) {
  double atFirst = 0.0;
  double atLater = 0.0;
  if (!MoonRightAscension(first, atFirst) || !MoonRightAscension(later, atLater)) return false;
  const double elapsed = later - first;
  const double exact =
      (elapsed * kSiderealTurn - RightAscensionMoved(atFirst, atLater, elapsed)) / 360.0;
  turns = int(std::lround(exact));
  return std::fabs(exact - turns) <= kTurnTolerance;
}

// The walk of LunarDayNumberByWalk from `newMoon`.
int WalkLunarDay(double latitude, double longitude, double julianDayUT, double newMoon,
                 CDateTime& start, CDateTime& end) {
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

// Phase angle and illuminated fraction of the Moon; false when the library fails.
bool MoonPhenomena(double julianDayUT, double& angle, double& fraction) {
  double attributes[20] = {};
  char error[AS_MAXCH] = "";
  if (CallEphemeris(error, [&] {
        return swe_pheno(julianDayUT + swe_deltat(julianDayUT), SE_MOON, kPhenomenaFlags,
                         attributes, error);
      }) < 0) {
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
    return -1;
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
  double elongation = 0.0;
  double speed = 0.0;
  if (!SignedElongation(julianDayUT, elongation, speed)) return FindNewMoonByHalving(julianDayUT);
  const double since = (elongation < 0.0 ? elongation + 360.0 : elongation);
  double moment = julianDayUT - since / kMeanElongationSpeed;
  for (int step = 0; step < kNewtonSteps; ++step) {
    if (!SignedElongation(moment, elongation, speed) || speed <= 0.0) break;
    const double change = elongation / speed;
    moment -= change;
    if (std::fabs(change) >= kSettled) continue;
    // The conjunction before the moment, no further back than the bisection looks.
    if (moment <= julianDayUT && moment > julianDayUT - 1.0 - since * 0.1) return moment;
    break;
  }
  return FindNewMoonByHalving(julianDayUT);
}

double FindNewMoonByHalving(double julianDayUT) {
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
  const int32_t result = CallEphemeris(error, [&] {
    return swe_rise_trans(julianDayUT, SE_MOON, nullptr, kPhenomenaFlags, SE_CALC_RISE, place,
                          0.0, kRiseTemperature, &rise, error);
  });
  if (result != 0) {
    return 0.0;
  }
  return rise;
}

int LunarDayNumber(double latitude, double longitude, double julianDayUT, CDateTime& start,
                   CDateTime& end) {
  const double newMoon = FindNewMoon(julianDayUT);
  if (!(std::fabs(latitude) <= kCountableLatitude)) {
    return WalkLunarDay(latitude, longitude, julianDayUT, newMoon, start, end);
  }
  // The last rise before the moment and the next: one or two rises after a search start more
  // than the longest gap back.
  double from = MoonRise(julianDayUT - kLongestRiseGap, longitude, latitude, 0.0);
  double to = from == 0.0 ? 0.0 : MoonRise(from + 1.0, longitude, latitude, 0.0);
  if (to != 0.0 && to < julianDayUT) {
    from = to;
    to = MoonRise(from + 1.0, longitude, latitude, 0.0);
  }
  if (from == 0.0 || to == 0.0 || julianDayUT - from < kNearRise ||
      to - julianDayUT < kNearRise) {
    return WalkLunarDay(latitude, longitude, julianDayUT, newMoon, start, end);
  }
  int day = 0;
  int rises = 0;
  if (from < newMoon - kHour) {
    day = 1;  // the first rise after the new moon is still to come
  } else if (from > newMoon + kHour &&
             RisesSinceNewMoon(newMoon, from, latitude, longitude, rises)) {
    day = rises + 1;
  } else {
    const double first = MoonRise(newMoon, longitude, latitude, 0.0);
    int turns = 0;
    if (first != 0.0 && julianDayUT <= first) {
      to = first;
      day = 1;
    } else if (first == 0.0 || from < first - kHour || !HourAngleTurns(first, from, turns)) {
      return WalkLunarDay(latitude, longitude, julianDayUT, newMoon, start, end);
    } else {
      day = turns + 2;
    }
  }
  if (day == 1) from = newMoon;
  if (day > 28) to = std::min(to, FindNewMoonBetween(from, julianDayUT + 1.0));
  start = JulianDayToDateTime(from);
  end = JulianDayToDateTime(to);
  return day;
}

int LunarDayNumberByWalk(double latitude, double longitude, double julianDayUT, CDateTime& start,
                         CDateTime& end) {
  return WalkLunarDay(latitude, longitude, julianDayUT, FindNewMoonByHalving(julianDayUT), start,
                      end);
}
