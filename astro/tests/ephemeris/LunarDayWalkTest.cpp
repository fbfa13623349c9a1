// The lunar day from a few moonrises and the new moon by Newton steps give what the walk from
// the new moon rise by rise and the bisection give, over seeded moments and places.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <iomanip>
#include <random>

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
    CDateTime start(0);
    CDateTime end(0);
    CDateTime walkStart(0);
    CDateTime walkEnd(0);
    const int day = LunarDayNumber(latitude, longitude, moment, start, end);
    const int walked = LunarDayNumberByWalk(latitude, longitude, moment, walkStart, walkEnd);
    const bool same = std::fabs(newMoon - halved) <= kSecond && day == walked &&
                      std::fabs(LocalToJulianDay(start) - LocalToJulianDay(walkStart)) <= kBoundTolerance &&
                      std::fabs(LocalToJulianDay(end) - LocalToJulianDay(walkEnd)) <= kBoundTolerance;
    if (!same) ++mismatches;
    EXPECT_TRUE(same) << "moment " << std::setprecision(12) << moment << " at " << latitude
                      << " " << longitude << ": day " << day << " / " << walked
                      << ", seconds apart: new moon " << (newMoon - halved) / kSecond << ", start "
                      << (LocalToJulianDay(start) - LocalToJulianDay(walkStart)) / kSecond
                      << ", end " << (LocalToJulianDay(end) - LocalToJulianDay(walkEnd)) / kSecond;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, LunarDayWalkTest, testing::Range(0, kShards));

}  // namespace
