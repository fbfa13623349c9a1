#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "astro/aspects/AspectExact.h"
#include "astro/tests/EphemerisFixture.h"

namespace {

using datafiletest::kSystemEpheDir;

CDateTime Utc(int year, int month, int day, int hour, int minute) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, 0, true, false);
  return value;
}

// Longitudes far from every major angle of one another: the Moon at 10, the others spread.
AspectLongitudes Quiet() {
  return {47.0, 10.0, 82.0, 115.0, 155.0, 210.0, 235.0, 262.0, 297.0, 335.0};
}

TEST(MoonInExactAspectTest, ComparesTheSeparationWithTheMajorAngles) {
  struct Case {
    int body;
    double moon;
    double other;
    bool exact;
  };
  const Case cases[] = {
      {6, 10.005, 100.0, true},                                // d = 89.995
      {0, 180.009, 0.0, true},                                 // d taken as 179.991
      {0, 0.0, 180.009, true},     {5, 359.995, 0.004, true},  // conjunction across 0
      {3, 10.0, 70.0078125, true},                             // within the tolerance
      {2, 130.0, 10.0, true},                                  // trine
      {9, 10.0, 60.0, false},                                  // 50 degrees: no major angle
      {6, 10.0, 100.011, false},                               // 0.011 off the square
      {6, 10.0, 99.989, false},    {0, 10.0, 190.011, false}, {7, 10.0, 70.011, false},
      {8, 10.0, 130.011, false},   {4, 10.0, 10.011, false},
  };
  for (const Case& c : cases) {
    AspectLongitudes longitudes = Quiet();
    longitudes[1] = c.moon;
    longitudes[c.body] = c.other;
    if (c.moon > 300.0) {
      for (int b = 0; b < 10; ++b) {
        if (b != 1 && b != c.body) {
          longitudes[b] = std::fmod(longitudes[b] + 7.0, 360.0);
        }
      }
    }
    EXPECT_EQ(MoonInExactAspect(longitudes), c.exact) << c.body << " " << c.moon << " " << c.other;
  }
  EXPECT_FALSE(MoonInExactAspect(Quiet()));
}

TEST(MoonInExactAspectTest, OnlyTheSunAndBodiesTwoToNineCount) {
  for (int body = 0; body < 10; ++body) {
    AspectLongitudes longitudes = Quiet();
    if (body != 1) {
      longitudes[body] = longitudes[1] + 90.0;
    }
    // The Moon's own entry never counts, though it is 0 degrees from itself.
    EXPECT_EQ(MoonInExactAspect(longitudes), body != 1) << body;
  }
}

using MoonExactAspectNowTest = datafiletest::EphemerisFolderTest;

// Moon minus Saturn in degrees from swetest at a UT minute; NaN when swetest is missing.
double SwetestSeparation(const CDateTime& moment) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
  moment.Get(year, month, day, hour, minute, second, ad);
  char command[256];
  std::snprintf(command, sizeof command,
                "/usr/bin/swetest -b%d.%d.%d -ut%d:%02d -p16 -fl -head -edir%s 2>/dev/null", day,
                month, year, hour, minute, kSystemEpheDir);
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) {
    return NAN;
  }
  double moon = NAN;
  double saturn = NAN;
  const int read = std::fscanf(pipe, "%lf %lf", &moon, &saturn);
  pclose(pipe);
  return read == 2 ? moon - saturn : NAN;
}

TEST_F(MoonExactAspectNowTest, SquareOfMoonAndSaturnFoundWithSwetest) {
  // swetest: the Moon stands 89.994 degrees from Saturn on 21 January 2000 at 20:44 UT, 90.004
  // at 20:45.
  const CDateTime exact = Utc(2000, 1, 21, 20, 45);
  const CDateTime later = Utc(2000, 1, 21, 20, 55);
  const double separation = SwetestSeparation(exact);
  if (!std::isnan(separation)) {
    EXPECT_NEAR(std::fabs(separation), 90.0, 0.01);
    EXPECT_GT(std::fabs(std::fabs(SwetestSeparation(later)) - 90.0), 0.01);
  }
  EXPECT_TRUE(MoonExactAspectNow(exact));
  EXPECT_TRUE(MoonExactAspectNow(Utc(2000, 1, 21, 20, 44)));
  EXPECT_FALSE(MoonExactAspectNow(later));
  AspectLongitudes longitudes{};
  ASSERT_TRUE(ComputeAspectLongitudes(exact, longitudes));
  EXPECT_NEAR(longitudes[1] - longitudes[6], 90.0, 0.01);
}

TEST_F(MoonExactAspectNowTest, FailingEphemerisGivesFalse) {
  // No ephemeris file covers 7000 CE.
  AspectLongitudes longitudes{};
  EXPECT_FALSE(ComputeAspectLongitudes(Utc(7000, 6, 1, 0, 0), longitudes));
  EXPECT_FALSE(MoonExactAspectNow(Utc(7000, 6, 1, 0, 0)));
}

}  // namespace
