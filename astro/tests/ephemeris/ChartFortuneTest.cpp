/*
 * Checks the Fortune sign and position that ComputeHousesAndRises writes into a chart against
 * values worked out directly with the Swiss Ephemeris. Each case states whether the day or the
 * night rule applies; ExpectFortune runs the computation, compares it with that rule and also
 * requires the opposite rule to give another answer, so a case cannot pass under both.
 * DayByDateBounds and SunAltitude check the stated day or night on their own, by sunrise and
 * sunset or by the Sun's height.
 */
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <numbers>

#include "astro/ephemeris/ChartComputation.h"
#include "astro/tests/ChartFixture.h"

namespace {

using charttest::ChartTest;
using charttest::kHour;
using charttest::Moment;

class ChartFortuneTest : public ChartTest {};

// The sign counts from 0 to 11; the position is measured from the start of that sign, so it stays
// below pi/6.
struct Expected {
  int sign;
  double radians;
};

// Fortune by the rule of day or of night, from the library's Ascendant, Sun and Moon.
Expected FortuneBy(bool day, double julianDay, double latitude, double longitude) {
  double cusps[13] = {};
  double angles[10] = {};
  swe_houses(julianDay, latitude, longitude, 'P', cusps, angles);
  double sun[6] = {};
  double moon[6] = {};
  char error[AS_MAXCH] = "";
  swe_calc_ut(julianDay, SE_SUN, SEFLG_SWIEPH | SEFLG_SPEED, sun, error);
  swe_calc_ut(julianDay, SE_MOON, SEFLG_SWIEPH | SEFLG_SPEED, moon, error);
  double x = day ? angles[0] + moon[0] - sun[0] : angles[0] - moon[0] + sun[0];
  // The three angles lie in 0 to 360, so x may be as low as -360; adding 720 first keeps fmod from
  // returning a negative. Ascendant 10, Moon 20 and Sun 300 by day give -270, then 450, then 90:
  // sign 3, position 0.
  x = std::fmod(x + 720.0, 360.0);
  const int sign = static_cast<int>(x / 30.0);
  return {sign, (x - 30.0 * sign) * std::numbers::pi / 180.0};
}

// Day or night as the original rule decides it: the sunrise searched from the whole part of
// JD - 0.5, the sunset from half a day later, and day between the two.
bool DayByDateBounds(double julianDay, double latitude, double longitude) {
  // The library wants longitude before latitude, the reverse of this function's parameters, then
  // the height in metres.
  double place[3] = {longitude, latitude, 100.0};
  double rise = 0.0;
  double set = 0.0;
  char error[AS_MAXCH] = "";
  // Julian days turn at noon, so this start is a noon UT. JD 2451545.479 (23:30 UT on 1 January
  // 2000) gives 2451544, noon on 31 December.
  const double from = std::floor(julianDay - 0.5);
  swe_rise_trans(from, SE_SUN, nullptr, 0x102, SE_CALC_RISE, place, 0.0, 20.0, &rise, error);
  swe_rise_trans(from + 0.5, SE_SUN, nullptr, 0x102, SE_CALC_SET, place, 0.0, 20.0, &set, error);
  return rise <= julianDay && julianDay <= set;
}

double SunAltitude(double julianDay, double latitude, double longitude) {
  double place[3] = {longitude, latitude, 100.0};
  double sun[6] = {};
  char error[AS_MAXCH] = "";
  swe_calc_ut(julianDay, SE_SUN, SEFLG_SWIEPH | SEFLG_SPEED, sun, error);
  double horizon[3] = {};
  swe_azalt(julianDay, SE_ECL2HOR, place, 0.0, 20.0, sun, horizon);
  // Index 1 is the true altitude in degrees, without refraction.
  return horizon[1];
}

// Zone hours and longitude are positive to the east, latitude to the north.
struct Case {
  const char* name;
  CDateTime local;
  double zoneHours;
  double latitude;
  double longitude;
  bool day;
};

void ExpectFortune(const Case& c) {
  CChart chart = ChartTest::ChartAt(c.local, c.zoneHours, c.latitude, c.longitude);
  // Non-zero starting values, so fields the computation leaves untouched do not pass as a computed
  // zero.
  chart.FortuneSign = 11;
  chart.FortunePos = 0.5;
  // A failed ASSERT leaves only this helper; the calling test goes on with its next case.
  ASSERT_TRUE(ComputeHousesAndRises(chart)) << c.name;
  const Expected expected = FortuneBy(c.day, chart.JulianDayUT, c.latitude, c.longitude);
  EXPECT_EQ(chart.FortuneSign, expected.sign) << c.name;
  EXPECT_NEAR(chart.FortunePos, expected.radians, 1e-9) << c.name;
  const Expected other = FortuneBy(!c.day, chart.JulianDayUT, c.latitude, c.longitude);
  // A difference of one sign counts 30 while the radians differ by less than 0.53, so the sum is
  // near zero only when both rules agree on sign and position.
  EXPECT_GT(std::fabs(30.0 * (other.sign - expected.sign) + (other.radians - expected.radians)),
            1e-6)
      << c.name;
}

TEST_F(ChartFortuneTest, UsualCasesKeepTheRuleOfTheDateBounds) {
  const Case cases[] = {
      {"Moscow, 12:00 with sunset near 17:00", Moment(2000, 2, 5, 12, 0), 3.0, 55.75, 37.6166,
       true},
      {"Moscow, 20:00 in February", Moment(2000, 2, 5, 20, 0), 3.0, 55.75, 37.6166, false},
      {"Moscow, 06:00 in July", Moment(2010, 7, 1, 6, 0), 4.0, 55.75, 37.6166, true},
      {"Moscow, 02:00 in July", Moment(2010, 7, 1, 2, 0), 4.0, 55.75, 37.6166, false},
      {"Paris, 15:30", Moment(1985, 10, 12, 15, 30), 1.0, 48.85, 2.35, true},
      {"Cairo, 23:00", Moment(1970, 3, 3, 23, 0), 2.0, 30.05, 31.25, false},
      {"Buenos Aires, 09:00", Moment(1999, 12, 1, 9, 0), -3.0, -34.6, -58.4, true},
  };
  for (const Case& c : cases) {
    ExpectFortune(c);
    CChart chart = ChartAt(c.local, c.zoneHours, c.latitude, c.longitude);
    EXPECT_EQ(DayByDateBounds(chart.JulianDayUT, c.latitude, c.longitude), c.day) << c.name;
  }
  // The first case is a day whose sunset comes at about 17:00 local time.
  double place[3] = {37.6166, 55.75, 100.0};
  double set = 0.0;
  char error[AS_MAXCH] = "";
  // 21:00 UT on 4 February is midnight of 5 February in a zone three hours ahead.
  const double midnight = swe_julday(2000, 2, 4, 21.0, SE_GREG_CAL);
  ASSERT_EQ(
      swe_rise_trans(midnight, SE_SUN, nullptr, 0x102, SE_CALC_SET, place, 0.0, 20.0, &set, error),
      0);
  EXPECT_NEAR(set, midnight + 17 * kHour, 0.25 * kHour);
}

// The sunrise search starts at noon UT on 31 December and the sunset search at the following
// midnight, so both find events of the previous local day. 23:30 UT on 1 January lies after that
// sunset, although the Sun is up.
TEST_F(ChartFortuneTest, FarEastMorningIsDay) {
  // Vladivostok, 09:30 local time on 2 January 2000 (23:30 UT the day before).
  const Case c{"Vladivostok", Moment(2000, 1, 2, 9, 30), 10.0, 43.1167, 131.9, true};
  ExpectFortune(c);
  const CChart chart = ChartAt(c.local, c.zoneHours, c.latitude, c.longitude);
  EXPECT_NEAR(chart.JulianDayUT, swe_julday(2000, 1, 1, 23.5, SE_GREG_CAL), 1e-9);
  EXPECT_NEAR(SunAltitude(chart.JulianDayUT, c.latitude, c.longitude), 6.0, 1.0);
  // The bounds of the date would call it night.
  EXPECT_FALSE(DayByDateBounds(chart.JulianDayUT, c.latitude, c.longitude));
}

TEST_F(ChartFortuneTest, PolarNightAndDayUseTheAscendant) {
  const Case cases[] = {
      {"70 N, December noon", Moment(2000, 12, 21, 12, 0), 3.0, 70.0, 30.0, false},
      {"70 N, December midnight", Moment(2000, 12, 22, 0, 0), 3.0, 70.0, 30.0, false},
      {"70 N, June midnight", Moment(2000, 6, 21, 0, 0), 3.0, 70.0, 30.0, true},
      {"70 S, June", Moment(2005, 6, 21, 13, 0), 0.0, -70.0, 0.0, false},
  };
  for (const Case& c : cases) {
    const CChart chart = ChartAt(c.local, c.zoneHours, c.latitude, c.longitude);
    double cusps[13] = {};
    double angles[10] = {};
    // Placidus cusps do not exist inside the polar circles, so the library returns ERR; it still
    // fills the angles, and FortuneBy can use the Ascendant.
    EXPECT_EQ(swe_houses(chart.JulianDayUT, c.latitude, c.longitude, 'P', cusps, angles), ERR)
        << c.name;
    EXPECT_EQ(SunAltitude(chart.JulianDayUT, c.latitude, c.longitude) > 0.0, c.day) << c.name;
    ExpectFortune(c);
  }
}

// When the computation returns false, both fields must be cleared, so that no Fortune from earlier
// values remains in the chart.
TEST_F(ChartFortuneTest, FailureGivesSignAndPositionZero) {
  CChart chart = ChartAt(Moment(7000, 6, 1, 12));
  chart.FortuneSign = 4;
  chart.FortunePos = 0.1;
  EXPECT_FALSE(ComputeHousesAndRises(chart));
  EXPECT_EQ(chart.FortuneSign, 0);
  EXPECT_EQ(chart.FortunePos, 0.0);
}

}  // namespace
