#include "astro/ephemeris/SkyComputation.h"

#include <swephexp.h>

#include <cmath>

#include "astro/ephemeris/EphemerisFiles.h"
#include "core/time/CalendarParts.h"

namespace {

// Ephemeris body numbers of the bodies 0..13.
constexpr int kEphemerisBodies[SkyState::kBodies] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 56, 15};
constexpr int kChiron = 13;
constexpr double kChironFirstDay = 1958470.5;
constexpr double kChironLastDay = 3419437.5;
constexpr int kFlags = SEFLG_SWIEPH | SEFLG_SPEED;

double JulianDayOf(const CDateTime& moment, bool withSeconds) {
  const CDateTime::Parts p = moment.GetParts();
  bool exists = true;
  const int gregorian =
      p.ad && IsGregorianDate(p.day, p.month, p.year, exists) ? SE_GREG_CAL : SE_JUL_CAL;
  const double hours = p.hour + p.minute / 60.0 + (withSeconds ? p.second / 3600.0 : 0.0);
  double julianDay = swe_julday(p.ad ? p.year : 1 - p.year, p.month, p.day, hours, gregorian);
  if (!p.ad || p.year < 1780) {
    double equation = 0.0;
    char error[AS_MAXCH] = "";
    swe_time_equ(julianDay, &equation, error);
    julianDay += equation;
  }
  return julianDay;
}

}  // namespace

double LocalToJulianDay(const CDateTime& moment) { return JulianDayOf(moment, true); }

int EphemerisBodyNumber(int body) {
  return body >= 0 && body < SkyState::kBodies ? kEphemerisBodies[body] : -1;
}

int LongitudeSign(double longitude) {
  const double whole = std::floor(longitude);
  for (int i = 0; i < 12; ++i) {
    if (whole < 30.0 * (i + 1)) return i;
  }
  return 0;
}

double MinuteToJulianDay(const CDateTime& moment) { return JulianDayOf(moment, false); }

bool ComputeSkyBody(int body, double julianDayUT, int& sign, bool& retrograde) {
  sign = 0;
  retrograde = false;
  if (body < 0 || body >= SkyState::kBodies) {
    return false;
  }
  if (body == kChiron && !(julianDayUT > kChironFirstDay && julianDayUT < kChironLastDay)) {
    return false;
  }
  double values[6] = {};
  char error[AS_MAXCH] = "";
  const double julianDayET = julianDayUT + swe_deltat(julianDayUT);
  if (CallEphemeris(error, [&] {
        return swe_calc(julianDayET, kEphemerisBodies[body], kFlags, values, error);
      }) < 0) {
    return false;
  }
  sign = LongitudeSign(values[0]);
  retrograde = values[3] < 0.0;
  return true;
}

void ComputeSkyState(SkyState& state, double julianDayUT) {
  for (int body = 0; body < SkyState::kBodies; ++body) {
    int sign = 0;
    bool retrograde = false;
    ComputeSkyBody(body, julianDayUT, sign, retrograde);
    state.SetSign(body, sign);
    state.SetRetrograde(body, retrograde);
  }
}

void ComputeSkyStateFromSeconds(SkyState& state, uint64_t seconds) {
  ComputeSkyState(state, static_cast<double>(seconds) / 86400.0);
}

void ComputeSkyStateAt(SkyState& state, const CDateTime& moment) {
  ComputeSkyState(state, MinuteToJulianDay(moment));
}
