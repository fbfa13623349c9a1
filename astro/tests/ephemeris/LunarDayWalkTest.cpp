// The lunar day from a few moonrises and the new moon by Newton steps give what the walk from
// the new moon rise by rise and the bisection give, over seeded moments and places.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

#include "astro/ephemeris/JulianDays.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/ephemeris/SkyComputation.h"
#include "astro/tests/ChartFixture.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
// The bounds are whole seconds: a new moon a fraction of a second apart may round either way.
constexpr double kBoundTolerance = 1.001 * kSecond;
constexpr int kCases = 20000;
// The cases are shared out among shards that the test runner can run side by side.
constexpr int kShards = 8;

struct Place {
  double latitude;
  double longitude;
};

// Whether the day at `moment` and its bounds are the walk's; tells what differs where not.
testing::AssertionResult SameAsTheWalk(const Place& place, double moment) {
  CDateTime start(0);
  CDateTime end(0);
  CDateTime walkStart(0);
  CDateTime walkEnd(0);
  const int day = LunarDayNumber(place.latitude, place.longitude, moment, start, end);
  const int walked =
      LunarDayNumberByWalk(place.latitude, place.longitude, moment, walkStart, walkEnd);
  const double startApart = LocalToJulianDay(start) - LocalToJulianDay(walkStart);
  const double endApart = LocalToJulianDay(end) - LocalToJulianDay(walkEnd);
  if (day == walked && std::fabs(startApart) <= kBoundTolerance &&
      std::fabs(endApart) <= kBoundTolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "moment " << std::setprecision(12) << moment << " at " << place.latitude << " "
         << place.longitude << ": day " << day << " / " << walked << ", seconds apart: start "
         << startApart / kSecond << ", end " << endApart / kSecond;
}

class LunarDayWalkTest : public charttest::ChartTest, public testing::WithParamInterface<int> {};

TEST_P(LunarDayWalkTest, FewRisesGiveTheWalksDayAndBounds) {
  const int shard = GetParam();
  std::mt19937_64 random(37);
  std::uniform_real_distribution<double> days(swe_julday(1850, 1, 1, 0.0, SE_GREG_CAL),
                                              swe_julday(2150, 1, 1, 0.0, SE_GREG_CAL));
  std::uniform_real_distribution<double> latitudes(-66.0, 70.0);
  std::uniform_real_distribution<double> longitudes(-180.0, 180.0);
  int mismatches = 0;
  for (int i = 0; i < kCases && mismatches < 10; ++i) {
    const double moment = days(random);
    // Every fifth place lies beyond 58 degrees, where the walk is kept.
    const double latitude = i % 5 == 0 ? (i % 10 == 0 ? 66.0 : -66.0) + (i % 7) - 2.0
                                       : latitudes(random);
    const double longitude = longitudes(random);
    if (i % kShards != shard) continue;
    const double newMoon = FindNewMoon(moment);
    const double halved = FindNewMoonByHalving(moment);
    const bool sameNewMoon = std::fabs(newMoon - halved) <= kSecond;
    const testing::AssertionResult same = SameAsTheWalk({latitude, longitude}, moment);
    if (!sameNewMoon || !same) ++mismatches;
    EXPECT_TRUE(sameNewMoon) << "moment " << std::setprecision(12) << moment
                             << ": new moons seconds apart " << (newMoon - halved) / kSecond;
    EXPECT_TRUE(same);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, LunarDayWalkTest, testing::Range(0, kShards));

class LunarDayNearRiseTest : public charttest::ChartTest {};

constexpr Place kPlaces[] = {{55.75, 37.62}, {-33.9, 151.2}, {57.9, 10.0}, {-57.9, -70.0},
                             {0.5, -60.0}};
constexpr double kNewMoonSearches[] = {2451930.0, 2456480.0, 2465500.0};

TEST_F(LunarDayNearRiseTest, MomentsAMinuteOrMoreFromARiseGetTheWalksDay) {
  constexpr double kOffsets[] = {-45 * charttest::kMinute, -5 * charttest::kMinute,
                                 -61 * kSecond,            61 * kSecond,
                                 5 * charttest::kMinute,   45 * charttest::kMinute};
  for (const Place& place : kPlaces) {
    for (const double search : kNewMoonSearches) {
      const double newMoon = FindNewMoon(search);
      // The rises of the lunar month, one a day after the last, as the walk finds them.
      std::vector<double> rises = {MoonRise(newMoon, place.longitude, place.latitude, 0.0)};
      while (rises.size() < 28) {
        rises.push_back(MoonRise(rises.back() + 1.0, place.longitude, place.latitude, 0.0));
      }
      for (const size_t index : {0u, 1u, 14u, 27u}) {
        for (const double offset : kOffsets) {
          EXPECT_TRUE(SameAsTheWalk(place, rises[index] + offset));
        }
      }
    }
  }
}

TEST_F(LunarDayNearRiseTest, ANewMoonMinutesFromARiseGivesTheWalksDays) {
  // The Moon's hour angle gains about this much a day, degrees: moving the place east by it
  // brings the Moon's rises a day earlier.
  constexpr double kHourAngleGain = 347.8;
  constexpr double kRiseOffsets[] = {-20 * charttest::kMinute, -3 * charttest::kMinute,
                                     3 * charttest::kMinute, 20 * charttest::kMinute};
  constexpr double kAfterNewMoon[] = {2 * charttest::kHour, 1.5, 10.0};
  for (const Place& near : kPlaces) {
    for (const double search : kNewMoonSearches) {
      const double newMoon = FindNewMoon(search);
      for (const double riseOffset : kRiseOffsets) {
        // Moved east until the first rise after the new moon comes `riseOffset` after it (a rise
        // before the new moon when negative), found again after each move.
        Place place = near;
        for (int step = 0; step < 4; ++step) {
          const double rise = MoonRise(newMoon - 0.5, place.longitude, place.latitude, 0.0);
          if (rise == 0.0) break;
          place.longitude = std::remainder(
              place.longitude + (rise - newMoon - riseOffset) * kHourAngleGain, 360.0);
        }
        const double rise = MoonRise(newMoon - 0.5, place.longitude, place.latitude, 0.0);
        ASSERT_NEAR(rise - newMoon, riseOffset, charttest::kMinute) << place.longitude;
        for (const double after : kAfterNewMoon) {
          EXPECT_TRUE(SameAsTheWalk(place, newMoon + after));
        }
      }
    }
  }
}

}  // namespace
