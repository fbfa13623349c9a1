/*
 * Derives Universal Time, the lunar day and the formula period from the chart's moment. SetMoment
 * stores its inputs and refreshes JulianDayUT, from which the lunar day and the period searches
 * start. Results found in Universal Time are moved back by the effective zone offset. A change in
 * the ephemeris file failure count between two readings marks a result as not computed.
 */
#include <swephexp.h>

#include "astro/chart/CChart.h"
#include "astro/ephemeris/ChartComputation.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/ephemeris/SkyComputation.h"

namespace {

constexpr double kHour = 1.0 / 24.0;
constexpr int kHourSteps = 24 * 60;

// Days from the chart's moment to the last whole hour (backwards with direction -1, forwards
// with +1) at which its state still holds; 0 when none holds or no change comes within the cap.
double HoursUnchanged(const CChart& chart, double direction) {
  // A separate chart takes the trial positions, so the searched chart stays the fixed reference.
  CChart scratch;
  double julianDay = chart.JulianDayUT;
  double held = 0.0;
  double offset = 0.0;
  for (int step = 0; step < kHourSteps; ++step) {
    julianDay += direction * kHour;
    offset += kHour;
    scratch.JulianDayUT = julianDay;
    ComputeChart(scratch, false);
    // A change first seen at the third hour returns two hours, the last step that still matched.
    if (!chart.SameSkyState(scratch)) return held;
    held = offset;
  }
  // After 1440 steps, or 60 days, without a change the search gives up.
  return 0.0;
}

// `moment` later by `days`; a shift of 0 leaves it as it is, also beyond the years that the
// date arithmetic keeps.
CDateTime ShiftedMoment(const CDateTime& moment, double days) {
  return days != 0.0 ? AddDaysToDateTime(moment, days) : moment;
}

}  // namespace

void CChart::SetMoment(const CDateTime& local, double zoneOffset) {
  LocalMoment = local;
  ZoneOffset = zoneOffset;
  UpdateJulianDay();
}

void CChart::UpdateJulianDay() {
  // Local time less an eastern offset gives Universal Time: 12:00 at +3 hours is 09:00. Call this
  // again after changing the moment or zone fields directly.
  JulianDayUT = LocalToJulianDay(ShiftedMoment(LocalMoment, -EffectiveZoneOffset()));
}

void CChart::UpdateLunarDay() {
  CDateTime start(0);
  CDateTime end(0);
  const uint64_t failures = EphemerisFileFailures();
  LunarDay = LunarDayNumber(Latitude, Longitude, JulianDayUT, start, end);
  // Leaves before the offset is applied, so the zero bounds stay exactly zero.
  if (EphemerisFileFailures() != failures) {
    LunarDay = 0;
    LunarDayStart = CDateTime(0);
    LunarDayEnd = CDateTime(0);
    return;
  }
  const double offset = EffectiveZoneOffset();
  LunarDayStart = AddDaysToDateTime(start, offset);
  LunarDayEnd = AddDaysToDateTime(end, offset);
}

int CChart::LunarDayEstimate(double julianDayUT) {
  // swe_calc expects ephemeris time, hence the added delta T.
  const double julianDayET = julianDayUT + swe_deltat(julianDayUT);
  double longitudes[2] = {};
  const int bodies[2] = {SE_SUN, SE_MOON};
  for (int i = 0; i < 2; ++i) {
    if (CallEphemeris(Work.ErrorText.data(), [&] {
          return swe_calc(julianDayET, bodies[i], SEFLG_SWIEPH | SEFLG_SPEED, Work.Result.data(),
                          Work.ErrorText.data());
        }) < 0) {
      return 0;
    }
    // Saved at once, because the Moon's call overwrites the same Work.Result.
    longitudes[i] = Work.Result[0];
  }
  double estimate = (longitudes[1] - longitudes[0]) * (29.0 / 360.0);
  // Sun at 350 and Moon at 10 degrees give about -27.39, then 1.61 after the wrap, and so day 2.
  if (estimate < 0.0) estimate += 29.0;
  return static_cast<int>(estimate + 1.0);
}

void CChart::FormulaTimeByHours() {
  int sign = 0;
  double degrees = 0.0;
  double speed = 0.0;
  double radians = 0.0;
  const uint64_t failures = EphemerisFileFailures();
  // The Moon is tried first, and when it fails the hourly searches are skipped and both bounds
  // fall on the moment.
  if (!ComputeBodyPosition(Work, EphemerisBodyNumber(kMoon), JulianDayUT, sign, degrees, speed,
                           radians)) {
    FormulaStart = LocalMoment;
    FormulaEnd = LocalMoment;
    PeriodUncomputed = EphemerisFileFailures() != failures;
    return;
  }
  FormulaStart = ShiftedMoment(LocalMoment, -HoursUnchanged(*this, -1.0));
  FormulaEnd = ShiftedMoment(LocalMoment, HoursUnchanged(*this, 1.0));
  // Compared with the count taken before the Moon's call, so a file failure in either search sets
  // the flag.
  PeriodUncomputed = EphemerisFileFailures() != failures;
}
