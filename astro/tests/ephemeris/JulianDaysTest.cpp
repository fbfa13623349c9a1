/*
 * Checks the conversions between Julian days and calendar moments in both directions, first on
 * dates picked at the edges of the calendars, then on a seeded random run. The random run also
 * puts each moment through a whole chart computation and checks that the results stay in range.
 * The picked dates cover what random ones rarely hit: the calendar change of 1582, the start of
 * 1780 and the last second of a day.
 */
#include <gtest/gtest.h>
#include <swephexp.h>

#include <random>

#include "astro/ephemeris/ChartComputation.h"
#include "astro/ephemeris/JulianDays.h"
#include "astro/ephemeris/SkyComputation.h"
#include "astro/tests/ChartFixture.h"

namespace {

using charttest::ChartTest;
using charttest::Moment;

class JulianDaysTest : public ChartTest {};

TEST_F(JulianDaysTest, Text) {
  struct Case {
    double julianDay;
    const char* text;
  };
  // Fractions of a second are cut, not rounded: 59.9 s reads as 59, and 23:59:59.99 does not carry
  // into the next day. Years are astronomical, so 0 and -1 are written as such.
  const Case cases[] = {
      {2451545.0, "2000-01-01 12:00:00"},
      {2299159.5, "1582-10-14 00:00:00"},
      {2451545.0 + 59.9 / 86400.0, "2000-01-01 12:00:59"},
      {2451544.5 + (23 * 3600 + 59 * 60 + 59.99) / 86400.0, "2000-01-01 23:59:59"},
      {swe_julday(-1, 7, 4, 6.0, SE_GREG_CAL), "-001-07-04 06:00:00"},
      {swe_julday(0, 3, 1, 0.0, SE_GREG_CAL), "0000-03-01 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(JulianDayText(c.julianDay), c.text) << c.julianDay;
  EXPECT_EQ(JulianDayText(1721000.0).substr(0, 4), "-001");
}

TEST_F(JulianDaysTest, DateTimeIsTheInverseOfLocalToJulianDay) {
  // The moments of 1780 and 1779 lie one second apart, on either side of the limit before which
  // the equation of time enters the conversion.
  const CDateTime cases[] = {
      Moment(2000, 1, 1, 12),
      Moment(2000, 7, 15, 23, 59, 59),
      Moment(1900, 2, 28, 0, 0, 1),
      Moment(1780, 1, 1, 0, 0, 0),
      Moment(1779, 12, 31, 23, 59, 59),
      Moment(1700, 3, 1, 6, 30, 36),
      Moment(1600, 11, 3, 17, 45, 12),
      Moment(1582, 10, 15, 0, 0, 0),
      Moment(1582, 10, 4, 12, 30, 36),
      Moment(1582, 10, 4, 23, 59, 59),
      Moment(500, 2, 29, 8, 0, 0),
      Moment(1, 1, 1, 0, 0, 0),
      Moment(1, 12, 31, 23, 59, 59, false),
      Moment(500, 6, 21, 4, 17, 33, false),
      Moment(3000, 1, 1, 0, 0, 0, false),
  };
  for (const CDateTime& moment : cases) {
    EXPECT_EQ(JulianDayToDateTime(LocalToJulianDay(moment)), moment) << moment.GetRaw();
  }
  // From 1780 on no equation of time applies.
  EXPECT_EQ(JulianDayToDateTime(2451545.0), Moment(2000, 1, 1, 12));
  EXPECT_EQ(JulianDayToDateTime(2451545.0 + 59.9 / 86400.0), Moment(2000, 1, 1, 12, 0, 59));
}

// 500 moments between 3000 BCE and 3000 CE: the conversion goes there and back to the second,
// and every computation of a chart returns.
TEST_F(JulianDaysTest, RandomMomentsRoundTripAndCompute) {
  std::mt19937 random(15);
  std::uniform_int_distribution<int> years(-2999, 3000);
  std::uniform_int_distribution<int> months(1, 12);
  // Day 28 exists in each month, so no draw can give an invalid date.
  std::uniform_int_distribution<int> days(1, 28);
  std::uniform_int_distribution<int> seconds(0, 86399);
  for (int i = 0; i < 500; ++i) {
    const int astronomical = years(random);
    const bool ad = astronomical > 0;
    const int second = seconds(random);
    int day = days(random);
    const int month = months(random);
    // Astronomical year 0 is 1 BCE: 0 becomes 1 and -2999 becomes 3000, both with `ad` false.
    const int year = ad ? astronomical : 1 - astronomical;
    // 5 to 14 October 1582 fall in the gap between the two calendars and could not come back
    // unchanged.
    if (ad && year == 1582 && month == 10 && day > 4 && day < 15) day = 15;
    const CDateTime moment =
        Moment(year, month, day, second / 3600, second / 60 % 60, second % 60, ad);
    const double julianDay = LocalToJulianDay(moment);
    ASSERT_EQ(JulianDayToDateTime(julianDay), moment) << moment.GetRaw();
    // The remainders of `i` sweep -12 to 12, -70 to 69 and -180 to 179 without using up random
    // draws.
    CChart chart = ChartAt(moment, (i % 25) - 12.0, (i % 140) - 70.0, (i % 360) - 180.0);
    ComputeChart(chart, true);
    EXPECT_LE(chart.FormulaStart, chart.LocalMoment) << moment.GetRaw();
    EXPECT_GE(chart.FormulaEnd, chart.LocalMoment) << moment.GetRaw();
    EXPECT_GE(chart.LunarDay, 1) << moment.GetRaw();
    EXPECT_LE(chart.LunarDay, 31) << moment.GetRaw();
    EXPECT_LE(chart.MoonQuarter, 3) << moment.GetRaw();
    EXPECT_LT(chart.FortuneSign, 12) << moment.GetRaw();
    // For every tenth chart the bounds are found again by the hourly method and must still enclose
    // the moment.
    if (i % 10 == 0) {
      chart.FormulaTimeByHours();
      EXPECT_LE(chart.FormulaStart, chart.LocalMoment) << moment.GetRaw();
      EXPECT_GE(chart.FormulaEnd, chart.LocalMoment) << moment.GetRaw();
    }
  }
}

}  // namespace
