/*
 * Computes the signs, positions and directions of a chart's bodies with the Swiss Ephemeris, and
 * the period around the chart's moment in which they stay the same. ComputeChart is the main path:
 * it fills the bodies, sorts out failures, then takes the period from the century tables or,
 * outside them, from a search that recomputes a scratch copy at other moments. Positions and error
 * texts pass through the chart's work area, which the next library call overwrites, so results are
 * copied out at once. ComputeFortune adds a point derived from the Ascendant, the Sun and the
 * Moon, with the formula chosen by day or night.
 */
#include "astro/ephemeris/ChartComputation.h"

#include <swephexp.h>

#include <cmath>
#include <mutex>
#include <numbers>

#include "astro/chart/AstroOptions.h"
#include "astro/chart/AstroTables.h"
#include "astro/sky/CenturyTableRange.h"
#include "astro/ephemeris/ChartLock.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/ephemeris/SkyComputation.h"

namespace {

constexpr int kPositionFlags = SEFLG_SWIEPH | SEFLG_SPEED;
constexpr double kChironFirstDay = 1958470.5;
constexpr double kChironLastDay = 3419437.5;
constexpr double kHalfDay = 0.5;
// In half-day steps this reaches 60 days past the first guess.
constexpr int kSearchSteps = 120;
constexpr double kBisectionLimit = 0.001;  // days
constexpr double kFortuneHeight = 100.0;   // metres
constexpr double kFortuneTemperature = 20.0;
constexpr int32_t kNoSunEvent = -2;  // swe_rise_trans: the Sun does not rise or set

// Whether `planet` at `julianDayUT` has the sign and the direction it has in `chart`.
bool BodyMatches(const CChart& chart, int planet, double julianDayUT, CChart& scratch) {
  // `scratch` lends its work area alone; the result goes to a local record, so its planets stay as
  // they were.
  PlanetRec body;
  ComputeBodyState(scratch, EphemerisBodyNumber(planet), julianDayUT, body);
  const PlanetRec& own = chart.Planets[planet];
  return body.Sign == own.Sign && body.Retrograde == own.Retrograde;
}

// Days from the chart's moment to the nearest change of its signs or directions, backwards
// (direction -1) or forwards (+1), from the Moon's speed and position in its sign; 0 when no
// change comes within the cap.
double DaysToChange(const CChart& chart, double direction, double moonSpeed, double moonDegrees) {
  CChart scratch(chart);
  // The first guess is the Moon's time to the edge of its sign plus half a day. At 10 degrees and
  // 12.5 degrees a day that is 0.8 + 0.5 = 1.3 days back, or 1.6 + 0.5 = 2.1 days forward. The
  // speed must be above 0, which the caller checks.
  double days = (direction < 0 ? moonDegrees : 30.0 - moonDegrees) / moonSpeed + kHalfDay;
  uint32_t changes = 0;
  for (int step = 0;; ++step) {
    scratch.JulianDayUT = chart.JulianDayUT + direction * days;
    ComputeChart(scratch, false);
    changes = SkyStateChanges(chart, scratch);
    if (changes != 0) break;
    if (step == kSearchSteps) return 0.0;
    days += kHalfDay;
  }
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    if ((changes & (1u << planet)) == 0) continue;
    if (BodyMatches(chart, planet, chart.JulianDayUT + direction * days, scratch)) break;
    double lower = 0.0;
    double middle = days;
    // Bisection: at `lower` the body still has the chart's sign and direction, at `days` it no
    // longer has. Starting from 2.1 days, 12 halvings bring the gap under the limit.
    while (days - lower > kBisectionLimit) {
      middle = (lower + days) / 2.0;
      if (BodyMatches(chart, planet, chart.JulianDayUT + direction * middle, scratch)) {
        lower = middle;
      } else {
        days = middle;
      }
    }
    days = middle;
  }
  return days;
}

// Bounds of the unchanged period by the search on computed charts.
void SearchFormulaPeriod(CChart& chart, bool moonComputed) {
  const PlanetRec& moon = chart.Planets[kMoon];
  double before = 0.0;
  double after = 0.0;
  // A Moon that could not be computed has speed 0, which would be a division by zero in the first
  // guess; both bounds then fall on the chart's own moment.
  if (moonComputed && moon.Speed > 0.0) {
    before = DaysToChange(chart, -1.0, moon.Speed, moon.PosDeg);
    after = DaysToChange(chart, 1.0, moon.Speed, moon.PosDeg);
  }
  // A result of 0 means that no change was found within the cap, and the bound stays at the moment
  // itself.
  chart.FormulaStart = before > 0.0 ? chart.LocalMoment.MinusDays(before) : chart.LocalMoment;
  chart.FormulaEnd = after > 0.0 ? AddDaysToDateTime(chart.LocalMoment, after) : chart.LocalMoment;
}

// Longitude, latitude and distance of `body` on the chart's work area; false when the
// library fails.
bool EclipticPosition(CChart& chart, int body, double julianDayUT, double position[3]) {
  CChart::EphemerisWork& work = chart.Work;
  if (CallEphemeris(work.ErrorText.data(), [&] {
        return swe_calc_ut(julianDayUT, body, kPositionFlags, work.Result.data(),
                           work.ErrorText.data());
      }) < 0) {
    return false;
  }
  // Copied out because the caller asks for the Sun and then the Moon on the same work area.
  for (int i = 0; i < 3; ++i) position[i] = work.Result[i];
  return true;
}

// Next sunrise or sunset (`event`) from `julianDayUT`: 1 found, 0 none, -1 the library failed.
int NextSunEvent(CChart& chart, double julianDayUT, double place[3], int event, double& when) {
  char* error = chart.Work.ErrorText.data();
  const int32_t result = CallEphemeris(error, [&] {
    return swe_rise_trans(julianDayUT, SE_SUN, nullptr, kPositionFlags, event, place, 0.0,
                          kFortuneTemperature, &when, error);
  });
  if (result < 0 && result != kNoSunEvent) {
    return -1;
  }
  return result == 0 ? 1 : 0;
}

// 1 by day, 0 by night, -1 when the library failed.
int DayAt(CChart& chart, double julianDayUT, double latitude, double longitude,
          const double sun[3]) {
  // The library wants longitude before latitude, the reverse of this function's parameters.
  double place[3] = {longitude, latitude, kFortuneHeight};
  double rise = 0.0;
  double set = 0.0;
  const int hasRise = NextSunEvent(chart, julianDayUT, place, SE_CALC_RISE, rise);
  const int hasSet = NextSunEvent(chart, julianDayUT, place, SE_CALC_SET, set);
  if (hasRise < 0 || hasSet < 0) return -1;
  // Both times are the next ones from this moment, so a sunset that comes before the sunrise means
  // the Sun is up now: sunset in 6 hours and sunrise in 14 gives day.
  if (hasRise && hasSet) return set < rise ? 1 : 0;
  // With one event alone, a coming sunset means the Sun is up and a coming sunrise that it is
  // down.
  if (hasRise || hasSet) return hasSet;
  // With neither event, as in polar day or night, the Sun's altitude above the horizon decides.
  double ecliptic[3] = {sun[0], sun[1], sun[2]};
  double horizon[3] = {};
  swe_azalt(julianDayUT, SE_ECL2HOR, place, 0.0, kFortuneTemperature, ecliptic, horizon);
  return horizon[1] > 0.0 ? 1 : 0;
}

}  // namespace

bool EphemerisCovers(int ephemerisBody, double julianDayUT) {
  return ephemerisBody != SE_CHIRON ||
         (julianDayUT >= kChironFirstDay && julianDayUT <= kChironLastDay);
}

bool ComputeBodyPosition(CChart::EphemerisWork& work, int ephemerisBody, double julianDayUT,
                         int& sign, double& degrees, double& speed, double& radians) {
  // Cleared before anything can fail, so a body that is not computed reads as sign 0, degree 0 and
  // speed 0.
  sign = 0;
  degrees = 0.0;
  speed = 0.0;
  radians = 0.0;
  if (!EphemerisCovers(ephemerisBody, julianDayUT)) return false;
  if (CallEphemeris(work.ErrorText.data(), [&] {
        return swe_calc_ut(julianDayUT, ephemerisBody, kPositionFlags, work.Result.data(),
                           work.ErrorText.data());
      }) < 0) {
    return false;
  }
  const double longitude = work.Result[0];
  sign = LongitudeSign(longitude);
  // Longitude 95.5 in sign 3 leaves 5.5 degrees.
  degrees = longitude - 30.0 * sign;
  radians = degrees * std::numbers::pi / 180.0;
  speed = work.Result[3];
  return true;
}

bool ComputeBodyState(CChart& chart, int ephemerisBody, double julianDayUT, PlanetRec& body) {
  int sign = 0;
  const bool computed = ComputeBodyPosition(chart.Work, ephemerisBody, julianDayUT, sign,
                                            body.PosDeg, body.Speed, body.PosRad);
  body.Sign = static_cast<uint8_t>(sign);
  // A speed of exactly 0 counts as direct, and so does a body that could not be computed.
  body.Retrograde = body.Speed < 0.0;
  return computed;
}

void ComputeChart(CChart& chart, bool full) {
  // The period search calls this function again on the same thread while the lock is held, so the
  // lock must be recursive.
  std::lock_guard lock(ChartLock());
  const bool fullCalc = full && EngineOptions().FullCalc;
  if (fullCalc) {
    chart.MoonQuarter = MoonPhaseQuarter(chart.JulianDayUT);
    chart.UpdateLunarDay();
    ComputeHousesAndRises(chart);
  }
  bool moonComputed = false;
  bool damaged = false;
  chart.UncomputedBodies = 0;
  chart.PeriodUncomputed = false;
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    if (!IsFormulaBody(planet, chart.Type)) continue;
    PlanetRec& body = chart.Planets[planet];
    const int number = EphemerisBodyNumber(planet);
    const bool computed = ComputeBodyState(chart, number, chart.JulianDayUT, body);
    // Follows `full` alone, not the FullCalc option; the scratch charts of the search skip it.
    if (computed && full) body.Dignity = BodyDignity(planet, body.Sign);
    if (planet == kMoon) moonComputed = computed;
    // A date outside the body's own range is an expected gap, not a failure, and sets no bit.
    if (computed || !EphemerisCovers(number, chart.JulianDayUT)) continue;
    // A body the library refuses for its own range stays at 0, as outside it.
    const EphemerisFailure failure = EphemerisFailureOf(chart.Work.ErrorText.data());
    if (failure == EphemerisFailure::kNone) continue;
    chart.UncomputedBodies |= 1u << planet;
    damaged |= failure == EphemerisFailure::kDamagedFile;
  }
  // One damaged file is enough to clear this, since the missing bodies can then not be put down to
  // the date alone.
  chart.BeyondEphemerisFiles = chart.UncomputedBodies != 0 && !damaged;
  const double offset = chart.EffectiveZoneOffset();
  // The tables are asked in universal time, and the bounds they give are moved back by the same
  // offset to local time.
  const CDateTime universal = chart.LocalMoment.MinusDays(offset);
  // Joins the two eras into one count without a gap: year 1 AD gives 8001, year 1 before it 8000,
  // year 5 before it 7996.
  const int code = universal.IsAD() ? 8000 + universal.GetYear() : 8001 - universal.GetYear();
  if (CenturyTablesHoldYear(code)) {
    SkyState state;
    CDateTime start(0);
    CDateTime end(0);
    chart.SkyStateIndex = CenturySkyStateAt(universal, state, start, end);
    chart.FormulaStart = AddDaysToDateTime(start, offset);
    chart.FormulaEnd = AddDaysToDateTime(end, offset);
    // The tables have given the period, so no search is needed. This path is taken for `full`
    // false as well, so the bounds are written then too.
    return;
  }
  chart.SkyStateIndex = -1;
  // Also ends the calls made by the search, which pass `full` as false, so the recursion goes one
  // level deep.
  if (!fullCalc) return;
  // The search visits other dates, where a file may fail although the chart's own moment was
  // computed. A changed count after it marks the period as uncertain.
  const uint64_t failures = EphemerisFileFailures();
  SearchFormulaPeriod(chart, moonComputed);
  chart.PeriodUncomputed = chart.UncomputedBodies != 0 || EphemerisFileFailures() != failures;
}

bool ComputeFortune(CChart& chart, double julianDayUT, double latitude, double longitude,
                    uint8_t& sign, double& radians) {
  sign = 0;
  radians = 0.0;
  double sun[3] = {};
  double moon[3] = {};
  if (!EclipticPosition(chart, SE_SUN, julianDayUT, sun) ||
      !EclipticPosition(chart, SE_MOON, julianDayUT, moon)) {
    return false;
  }
  const int day = DayAt(chart, julianDayUT, latitude, longitude, sun);
  if (day < 0) return false;
  // Above the polar circle the house system fails, but the Ascendant is filled all the same.
  double cusps[13] = {};
  double angles[10] = {};
  swe_houses(julianDayUT, latitude, longitude, 'P', cusps, angles);
  const double ascendant = angles[0];
  // By day, Ascendant 100, Moon 50 and Sun 200 give -50, which becomes 310: sign 10, 10 degrees.
  // By night the same values give 250: sign 8, 10 degrees.
  double fortune = day ? ascendant + moon[0] - sun[0] : ascendant - moon[0] + sun[0];
  fortune = std::fmod(fortune, 360.0);
  if (fortune < 0.0) fortune += 360.0;
  // A tiny negative value plus 360 can round to exactly 360, which would give sign 12.
  if (fortune >= 360.0) fortune -= 360.0;
  const int whole = static_cast<int>(fortune / 30.0);
  sign = static_cast<uint8_t>(whole);
  radians = (fortune - 30.0 * whole) * std::numbers::pi / 180.0;
  return true;
}

bool ComputeHousesAndRises(CChart& chart) {
  // On failure both fields become 0. ComputeChart does not look at the result, so such a chart
  // carries sign 0 and position 0.
  return ComputeFortune(chart, chart.JulianDayUT, chart.Latitude, chart.Longitude,
                        chart.FortuneSign, chart.FortunePos);
}

uint32_t SkyStateChanges(const CChart& a, const CChart& b) {
  uint32_t changes = 0;
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    if (!IsFormulaBody(planet, a.Type)) continue;
    const PlanetRec& left = a.Planets[planet];
    const PlanetRec& right = b.Planets[planet];
    // Bit n stands for body n: changes in bodies 1 and 3 give 2 + 8 = 10. The type of `a` picks
    // the bodies for both charts, so both should be of one type.
    if (left.Sign != right.Sign || left.Retrograde != right.Retrograde) changes |= 1u << planet;
  }
  return changes;
}
