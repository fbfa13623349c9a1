/*
 * Checks the Moon's quarters, the new moon search and the lunar day against PyEphem. The tests
 * build small Python scripts, run them through `EphemNumbers` and read the printed numbers back as
 * one flat list with a fixed stride per moment. Cases without a peer compare the code with itself:
 * a place without moonrise against the default place, and a chart's bounds against the UT bounds
 * moved by its zone offset. Two minutes is the tolerance for times from the two sources.
 */
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "astro/ephemeris/ChartComputation.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/ephemeris/SkyComputation.h"
#include "astro/tests/ChartFixture.h"

namespace {

using charttest::kHour;
using charttest::kMinute;
using charttest::Moment;

// The same place as the fallback inside `kLunarDayPeer`. `LunarDayNumber` is expected to fall back
// to it too, which the test without a moonrise relies on.
constexpr double kMoscowLatitude = 55.75;
constexpr double kMoscowLongitude = 37.0 + 37.0 / 60.0;

class MoonComputationTest : public charttest::EphemPeerTest {};

// Writes the days as a Python list; the comma after the last one is legal there. Twelve digits
// leave five decimals after a seven-digit Julian day, about a second, while the stream's default
// of six would lose whole days.
std::string JulianDayList(const std::vector<double>& days) {
  std::ostringstream list;
  list.precision(12);
  list << "[";
  for (double day : days) list << day << ",";
  list << "]";
  return list.str();
}

TEST_F(MoonComputationTest, QuarterAroundFullAndNewMoons) {
  const std::vector<double> from = {2451545.0, 2456413.5, 2447049.5, 2460634.5, 2433000.5};
  // Per start: the next full moon, the next new moon and the new moon before it.
  const std::vector<double> peer = charttest::EphemNumbers(
      "for j in " + JulianDayList(from) +
      ":\n"
      "    print(jd(ephem.next_full_moon(date(j))), jd(ephem.next_new_moon(date(j))),"
      " jd(ephem.previous_new_moon(date(j))))\n");
  ASSERT_EQ(peer.size(), 3 * from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    const double full = peer[3 * i];
    const double fresh = peer[3 * i + 1];
    // Quarters count from the new moon: 0 follows it, 1 ends at the full moon, 2 follows that and
    // 3 ends at the next new moon. An hour on either side is well beyond the two minutes by which
    // the sources may differ.
    EXPECT_EQ(MoonPhaseQuarter(full + kHour), 2) << full;
    EXPECT_EQ(MoonPhaseQuarter(full - kHour), 1) << full;
    EXPECT_EQ(MoonPhaseQuarter(fresh + kHour), 0) << fresh;
    EXPECT_EQ(MoonPhaseQuarter(fresh - kHour), 3) << fresh;
    // Half way to the quarters.
    EXPECT_EQ(MoonPhaseQuarter(std::min(full, fresh) + 3.7), full < fresh ? 2 : 0) << full;
    // A quarter lasts about 7.4 days, so 3.7 days is its middle. With the full moon first, the
    // span between the two runs through quarters 2 and 3; with the new moon first, through 0 and
    // 1.
    EXPECT_EQ(MoonPhaseQuarter(std::max(full, fresh) - 3.7), full < fresh ? 3 : 1) << full;
    EXPECT_NEAR(FindNewMoon(from[i]), peer[3 * i + 2], 2 * kMinute) << from[i];
    // The search goes backwards, and three hours after a new moon it must already find that one,
    // not the one a month earlier.
    EXPECT_NEAR(FindNewMoon(fresh + 3 * kHour), fresh, 2 * kMinute) << fresh;
  }
}

// The lunar day recomputed with python3-ephem: the last new moon, then the moonrises.
constexpr const char* kLunarDayPeer = R"(
def lunar_day(lat, lon, j):
    n = jd(ephem.previous_new_moon(date(j)))
    moon = ephem.Moon()
    r = rise(moon, n, lat, lon)
    if r == 0:
        lat, lon = 55.75, 37 + 37 / 60.0
        r = rise(moon, n, lat, lon)
    if r == 0:
        return 1, n, 0
    i, start, end = 1, n, r
    count = 0
    while j > end and count < 64:
        count += 1
        start = end
        nxt = rise(moon, end + (1 / 86400.0 if i == 1 else 1.0), lat, lon)
        end = nxt
        if nxt == 0:
            break
        i += 1
        if nxt < j:
            continue
        if i > 28:
            end = min(nxt, jd(ephem.next_new_moon(date(start))))
        break
    return i, start, end
)";

TEST_F(MoonComputationTest, LunarDayAtMoscowEqualsEphem) {
  const std::vector<double> days = {
      2451545.0,                                  // 2000-01-01 12:00
      swe_julday(2005, 6, 15, 3.0, SE_GREG_CAL),  //
      swe_julday(2010, 3, 20, 20.0, SE_GREG_CAL),
      swe_julday(2015, 9, 28, 2.0, SE_GREG_CAL),  // by a full moon
      swe_julday(2020, 12, 14, 15.0, SE_GREG_CAL),
      swe_julday(2024, 2, 9, 20.0, SE_GREG_CAL),  // three hours before a new moon
      swe_julday(1961, 4, 12, 6.12, SE_GREG_CAL),
      swe_julday(1987, 11, 1, 0.0, SE_GREG_CAL),
  };
  // The loop is appended to the Python function, and `print(*...)` unpacks its tuple, so each
  // moment yields three numbers: day, start, end.
  const std::vector<double> peer =
      charttest::EphemNumbers(std::string(kLunarDayPeer) + "for j in " + JulianDayList(days) +
                              ":\n    print(*lunar_day(55.75, 37 + 37 / 60.0, j))\n");
  ASSERT_EQ(peer.size(), 3 * days.size());
  for (size_t i = 0; i < days.size(); ++i) {
    CDateTime start(0);
    CDateTime end(0);
    const int number = LunarDayNumber(kMoscowLatitude, kMoscowLongitude, days[i], start, end);
    EXPECT_EQ(number, static_cast<int>(peer[3 * i])) << days[i];
    // The bounds come back in UT, and for these years `LocalToJulianDay` adds no equation of time,
    // so they compare directly with the peer.
    EXPECT_NEAR(LocalToJulianDay(start), peer[3 * i + 1], 2 * kMinute) << days[i];
    EXPECT_NEAR(LocalToJulianDay(end), peer[3 * i + 2], 2 * kMinute) << days[i];
    EXPECT_LE(LocalToJulianDay(start), days[i]);
    EXPECT_GE(LocalToJulianDay(end), days[i]);
  }
}

TEST_F(MoonComputationTest, NoMoonriseFallsBackToTheDefaultPlace) {
  constexpr double kNorth = 78.0;
  constexpr double kEast = 15.6;
  // A new moon after which the Moon does not rise at 78 N.
  double newMoon = 0.0;
  // Steps of 29.5 days, about a lunar month, try up to 14 successive new moons. `MoonRise` returns
  // 0.0 when there is no rise, and the first such new moon ends the loop.
  for (double day = 2451545.0; day < 2451545.0 + 400.0 && newMoon == 0.0; day += 29.5) {
    const double candidate = FindNewMoon(day);
    if (MoonRise(candidate, kEast, kNorth, 0.0) == 0.0) newMoon = candidate;
  }
  ASSERT_NE(newMoon, 0.0);
  // Two days leave room for a moonrise at the default place after the new moon, so the number must
  // reach at least 2. A result of 1 would mean that no rise was counted.
  const double moment = newMoon + 2.0;
  CDateTime start(0);
  CDateTime end(0);
  const int number = LunarDayNumber(kNorth, kEast, moment, start, end);
  CDateTime defaultStart(0);
  CDateTime defaultEnd(0);
  const int byDefault =
      LunarDayNumber(kMoscowLatitude, kMoscowLongitude, moment, defaultStart, defaultEnd);
  EXPECT_EQ(number, byDefault);
  EXPECT_EQ(start, defaultStart);
  EXPECT_EQ(end, defaultEnd);
  EXPECT_GE(number, 2);
}

TEST_F(MoonComputationTest, LunarDayBoundsAreLocalByTheEffectiveOffset) {
  const charttest::ScopedZoneGroup group;
  for (const charttest::ZoneCase& c : charttest::ZoneCases()) {
    CChart chart;
    chart.Latitude = kMoscowLatitude;
    chart.Longitude = kMoscowLongitude;
    chart.ZoneMode = c.zoneMode;
    chart.SetMoment(c.local, c.storedHours * kHour);
    // The offset in force can differ from the stored one, depending on the zone mode; the bounds
    // below must follow the one in force.
    EXPECT_DOUBLE_EQ(chart.EffectiveZoneOffset(), c.effectiveHours * kHour);
    chart.UpdateLunarDay();
    CDateTime start(0);
    CDateTime end(0);
    // Computed anew from the chart's own UT, so that the chart's bounds may differ from these by
    // the zone shift alone.
    const int number =
        LunarDayNumber(kMoscowLatitude, kMoscowLongitude, chart.JulianDayUT, start, end);
    EXPECT_EQ(chart.LunarDay, number);
    EXPECT_EQ(chart.LunarDayStart, AddDaysToDateTime(start, c.effectiveHours * kHour));
    EXPECT_EQ(chart.LunarDayEnd, AddDaysToDateTime(end, c.effectiveHours * kHour));
    EXPECT_LE(chart.LunarDayStart, chart.LocalMoment);
    EXPECT_GE(chart.LunarDayEnd, chart.LocalMoment);
  }
}

TEST_F(MoonComputationTest, LunarDayEstimateFromTheElongation) {
  const std::vector<double> peer = charttest::EphemNumbers(
      "j = 2451545.0\n"
      "print(jd(ephem.next_new_moon(date(j))), jd(ephem.next_full_moon(date(j))))\n");
  ASSERT_EQ(peer.size(), 2u);
  // Searched from an hour after the peer's new moon to get the code's own value; the checks a few
  // minutes around it then do not depend on the gap between the sources.
  const double newMoon = FindNewMoon(peer[0] + kHour);
  CChart chart;
  // The Moon gains about 12.2 degrees a day on the Sun.
  EXPECT_EQ(chart.LunarDayEstimate(newMoon - 1.0 / 12.2), 29);
  // 1 / 12.2 of a day, about two hours, before the new moon the Moon is one degree short of the
  // Sun, which reads as 359 and not -1. The tolerance allows for the Moon's changing speed.
  EXPECT_NEAR(MoonSunElongation(newMoon - 1.0 / 12.2), 359.0, 0.2);
  EXPECT_EQ(chart.LunarDayEstimate(newMoon + kMinute), 1);
  EXPECT_NEAR(MoonSunElongation(peer[1]), 180.0, 0.05);
  EXPECT_EQ(chart.LunarDayEstimate(peer[1]), 15);
  CChart far;
  // In the year 7000 no estimate is given: 0 is not a lunar day.
  EXPECT_EQ(far.LunarDayEstimate(swe_julday(7000, 1, 1, 0.0, SE_GREG_CAL)), 0);
}

}  // namespace
