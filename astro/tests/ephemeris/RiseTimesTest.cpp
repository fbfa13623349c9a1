/*
 * Compares the next sunrise and moonrise with PyEphem for six places and dates, then checks what
 * the functions return when there is no rise to find. One script covers all the places, and its
 * output is read back in pairs, the Sun before the Moon. The second test expects the starting
 * moment itself as the answer, both where the body stays up or down and where the date is too far
 * off.
 */
#include <gtest/gtest.h>
#include <swephexp.h>

#include <sstream>
#include <string>
#include <vector>

#include "astro/ephemeris/JulianDays.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/ephemeris/RiseTimes.h"
#include "astro/ephemeris/SkyComputation.h"
#include "astro/tests/ChartFixture.h"

namespace {

using charttest::kMinute;

class RiseTimesTest : public charttest::EphemPeerTest {};

// Latitude comes before longitude here, but the rise functions take longitude first. Both are
// doubles, so a swap would compile without a warning.
struct Place {
  double julianDay;
  double latitude;
  double longitude;
};

TEST_F(RiseTimesTest, NextRisesEqualEphem) {
  const Place places[] = {
      {2451545.0, 55.75, 37.6166},                                 // Moscow
      {swe_julday(2010, 6, 21, 0.0, SE_GREG_CAL), 59.94, 30.31},   // St Petersburg
      {swe_julday(1995, 3, 3, 18.0, SE_GREG_CAL), 43.12, 131.9},   // Vladivostok
      {swe_julday(2021, 9, 9, 7.5, SE_GREG_CAL), -33.87, 151.21},  // Sydney
      {swe_julday(1985, 12, 1, 12.0, SE_GREG_CAL), 40.71, -74.0},  // New York
      {swe_julday(1700, 5, 5, 0.0, SE_JUL_CAL), 55.75, 37.6166},   // Moscow, 1700
  };
  std::ostringstream script;
  // The default six digits would round a Julian day by whole days.
  script.precision(12);
  for (const Place& p : places) {
    script << "print(rise(ephem.Sun(), " << p.julianDay << ", " << p.latitude << ", " << p.longitude
           << "), rise(ephem.Moon(), " << p.julianDay << ", " << p.latitude << ", " << p.longitude
           << "))\n";
  }
  const std::vector<double> peer = charttest::EphemNumbers(script.str());
  ASSERT_EQ(peer.size(), 2 * std::size(places));
  for (size_t i = 0; i < std::size(places); ++i) {
    const Place& p = places[i];
    const CDateTime sun = SunRiseAsDateTime(p.julianDay, p.longitude, p.latitude, 0.0);
    const CDateTime moon = MoonRiseAsDateTime(p.julianDay, p.longitude, p.latitude, 0.0);
    // `LocalToJulianDay` undoes the conversion to a calendar moment, including the equation of
    // time for the year 1700.
    EXPECT_NEAR(LocalToJulianDay(sun), peer[2 * i], 2 * kMinute) << i;
    EXPECT_NEAR(LocalToJulianDay(moon), peer[2 * i + 1], 2 * kMinute) << i;
  }
}

TEST_F(RiseTimesTest, NoRiseGivesTheMomentItself) {
  // At 78 N the Sun stays above the horizon around the June solstice, so it has no rise to find.
  const double june = swe_julday(2000, 6, 21, 10.25, SE_GREG_CAL);
  EXPECT_EQ(SunRiseAsDateTime(june, 15.6, 78.0, 0.0), JulianDayToDateTime(june));
  double newMoon = 0.0;
  for (double day = 2451545.0; day < 2451545.0 + 400.0 && newMoon == 0.0; day += 29.5) {
    const double candidate = FindNewMoon(day);
    // `MoonRise` reports a missing rise as 0.0, while `MoonRiseAsDateTime` below gives back the
    // moment it was asked about.
    if (MoonRise(candidate, 15.6, 78.0, 0.0) == 0.0) newMoon = candidate;
  }
  ASSERT_NE(newMoon, 0.0);
  EXPECT_EQ(MoonRiseAsDateTime(newMoon, 15.6, 78.0, 0.0), JulianDayToDateTime(newMoon));
  // At this latitude the Sun rises daily, so here it is the distant year that leaves the search
  // without a result.
  const double far = swe_julday(7000, 1, 1, 0.0, SE_GREG_CAL);
  EXPECT_EQ(SunRiseAsDateTime(far, 37.6, 55.75, 0.0), JulianDayToDateTime(far));
  EXPECT_EQ(MoonRiseAsDateTime(far, 37.6, 55.75, 0.0), JulianDayToDateTime(far));
}

}  // namespace
