#include "astro/ephemeris/JulianDays.h"

#include <swephexp.h>

#include <cmath>
#include <cstdio>

namespace {

// 1582-10-15 00:00, the first day of the Gregorian calendar.
constexpr double kReformDay = 2299160.5;
// Float noise of a Julian day near the present is below 0.1 ms; a moment this close below a
// whole second counts as that second.
constexpr double kSecondTolerance = 0.001 / 86400.0;
// Rounds of the inverse of the equation of time; each shrinks the error some thousand times.
constexpr int kEquationRounds = 4;

// 1780-01-01 00:00: moments before it carry the equation of time.
double EquationLimit() {
  static const double limit = swe_julday(1780, 1, 1, 0.0, SE_GREG_CAL);
  return limit;
}

double EquationOfTime(double julianDay) {
  double equation = 0.0;
  char error[AS_MAXCH] = "";
  swe_time_equ(julianDay, &equation, error);
  return equation;
}

}  // namespace

CDateTime JulianDayToDateTime(double julianDay) {
  double plain = julianDay;
  if (julianDay < EquationLimit()) {
    for (int round = 0; round < kEquationRounds; ++round) {
      const double next = julianDay - EquationOfTime(plain);
      const bool stable = std::fabs(next - plain) < kSecondTolerance / 10.0;
      plain = next;
      if (stable) break;
    }
  }
  int year = 0;
  int month = 0;
  int day = 0;
  double hours = 0.0;
  swe_revjul(plain + kSecondTolerance, plain < kReformDay ? SE_JUL_CAL : SE_GREG_CAL, &year, &month,
             &day, &hours);
  int seconds = static_cast<int>(std::floor(hours * 3600.0));
  seconds = seconds < 0 ? 0 : (seconds > 86399 ? 86399 : seconds);
  const bool ad = year > 0;
  CDateTime moment(0);
  moment.Set(ad ? year : 1 - year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60, ad,
             false);
  return moment;
}

std::string JulianDayText(double julianDay) {
  int year = 0;
  int month = 0;
  int day = 0;
  double hours = 0.0;
  swe_revjul(julianDay, SE_GREG_CAL, &year, &month, &day, &hours);
  const int hour = static_cast<int>(hours);
  const double minutes = (hours - hour) * 60.0;
  const int minute = static_cast<int>(minutes);
  const int second = static_cast<int>((minutes - minute) * 60.0);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return text;
}
