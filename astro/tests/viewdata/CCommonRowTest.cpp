/*
 * Checks how common rows sort by column, the age calculation behind one of those columns, and the
 * making of a row from a chart. Each sort case fills two rows so that the first must come before
 * the second, and one test body then tries the comparison in both directions. The cases cover
 * columns 0 to 22, and a separate test shows that numbers outside that range give no order. Tests
 * that depend on age fix the clock at 14 May 2030.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "astro/viewdata/CCommonRow.h"
#include "core/time/DateTexts.h"
#include "platform/Clock.h"

namespace {

platform::LocalTime Clock(int year, int month, int day) {
  platform::LocalTime now;
  now.year = year;
  now.month = month;
  now.day = day;
  now.hour = 12;
  return now;
}

// Years before the era are passed as positive numbers with ad set to false, so 10 BC is year 10,
// not -10 or -9.
CDateTime Moment(int year, int month, int day, int hour = 12, bool ad = true) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, 0, 0, ad, false);
  return moment;
}

struct AgeCase {
  const char* name;
  CDateTime birth;
  double zoneOffset;  // days
  int expected;
};

class AgeYearsTable : public testing::TestWithParam<AgeCase> {};

TEST_P(AgeYearsTable, CountsFullYearsToTheClock) {
  // AgeYears takes today from the clock, so the expected ages in the table hold only for this
  // date.
  platform::ScopedClock clock(Clock(2030, 5, 14));
  CChart chart;
  chart.LocalMoment = GetParam().birth;
  chart.ZoneOffset = GetParam().zoneOffset;
  EXPECT_EQ(chart.AgeYears(), GetParam().expected) << GetParam().name;
}

// A positive offset lies east and is subtracted to get UT. In the west case, 23:00 on 14 May plus
// three hours is 02:00 on 15 May, so the birthday is still ahead and the age is 29. There is no
// year zero: 10 BC to 2030 is 10 + 2030 - 1 = 2039. A birth later this year counts as 0, while one
// next year gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, AgeYearsTable,
    testing::Values(AgeCase{"birthday tomorrow", Moment(2000, 5, 15), 0.0, 29},
                    AgeCase{"birthday today", Moment(2000, 5, 14), 0.0, 30},
                    AgeCase{"birthday passed", Moment(2000, 1, 31), 0.0, 30},
                    // 02:00 at UT+3 is 23:00 of the day before in UT.
                    AgeCase{"zone moves the birthday", Moment(2000, 5, 15, 2), 0.125, 30},
                    AgeCase{"zone west", Moment(2000, 5, 14, 23), -0.125, 29},
                    AgeCase{"across the era", Moment(10, 5, 1, 12, false), 0.0, 2039},
                    AgeCase{"1 BC to now", Moment(1, 5, 14, 12, false), 0.0, 2030},
                    AgeCase{"this year, ahead", Moment(2030, 6, 1), 0.0, 0},
                    AgeCase{"next year", Moment(2031, 1, 1), 0.0, -1}));

// Two rows where `less` comes first in one column.
struct ColumnCase {
  int column;
  std::function<void(CCommonRow& less, CCommonRow& more)> fill;
};

class LessByColumnTable : public testing::TestWithParam<ColumnCase> {};

TEST_P(LessByColumnTable, ComparesTheColumnsKey) {
  platform::ScopedClock clock(Clock(2030, 5, 14));
  CCommonRow less;
  CCommonRow more;
  GetParam().fill(less, more);
  // Together the three checks ask for a strict order, as std::sort needs: a row is never less than
  // itself, and two rows are never each less than the other.
  EXPECT_TRUE(less.LessByColumn(more, GetParam().column));
  EXPECT_FALSE(more.LessByColumn(less, GetParam().column));
  EXPECT_FALSE(less.LessByColumn(less, GetParam().column));
}

std::vector<ColumnCase> ColumnCases() {
  std::vector<ColumnCase> cases = {
      {0, [](CCommonRow& a, CCommonRow& b) { a.Centre = 1, b.Centre = 2; }},
      {1, [](CCommonRow& a, CCommonRow& b) { a.Orbit = -3, b.Orbit = 0; }},
      {2, [](CCommonRow& a, CCommonRow& b) { a.Fictitious = 4, b.Fictitious = 9; }},
      // Without letter case: "анна" before "БОРИС" although "а" is above "Б" in UTF-16.
      {3, [](CCommonRow& a, CCommonRow& b) { a.Chart.Name = u"анна", b.Chart.Name = u"БОРИС"; }},
      {4,
       [](CCommonRow& a, CCommonRow& b) {
         a.Chart.LocalMoment = Moment(1999, 12, 31), b.Chart.LocalMoment = Moment(2000, 1, 1);
       }},
      // Younger first: the later birth has the smaller age.
      {5,
       [](CCommonRow& a, CCommonRow& b) {
         a.Chart.LocalMoment = Moment(2010, 1, 1), b.Chart.LocalMoment = Moment(1990, 1, 1);
       }},
      // The lunar day counts, not the Moon's quarter.
      {8,
       [](CCommonRow& a, CCommonRow& b) {
         // The quarters run against the lunar days, 3 against 0, so sorting by quarter would fail.
         a.Chart.LunarDay = 3, a.Chart.MoonQuarter = 3;
         b.Chart.LunarDay = 12, b.Chart.MoonQuarter = 0;
       }},
  };
  // Glyph columns: order the two rows by the glyphs' first characters.
  for (int column : {6, 7}) {
    // The column is captured by value because the function is stored and runs after this loop has
    // ended, when a reference would dangle.
    cases.push_back({column, [column](CCommonRow& a, CCommonRow& b) {
                       auto glyph = [column](int year) {
                         return column == 6 ? YearRulerGlyph(year, true)
                                            : WeekdayGlyphText(year, 5, 14, true);
                       };
                       int first = 2000, second = 2001;
                       // The glyph order of the two years is looked up, not assumed. After the
                       // swap, first holds the year whose glyph has the lower character.
                       if (glyph(second).front() < glyph(first).front()) std::swap(first, second);
                       a.Chart.LocalMoment = Moment(first, 5, 14);
                       b.Chart.LocalMoment = Moment(second, 5, 14);
                     }});
  }
  for (int column = 9; column <= 22; ++column) {
    // Columns 9 to 22 stand for bodies 0 to 13.
    const int planet = column - 9;
    cases.push_back({column, [planet](CCommonRow& a, CCommonRow& b) {
                       // Levels for bodies 0..9 (level 4 is Jupiter's own orbit, counted
                       // as the centre), rulers for the others.
                       const int low = planet == kJupiter ? 4 : 0;
                       a.Chart.Planet(planet).Orbit = low;
                       // For body 7, level 6 equals planet - 1, the relation that makes level 4
                       // Jupiter's own orbit. It would count as the centre and sort low, so 7 is
                       // used instead.
                       b.Chart.Planet(planet).Orbit = planet - 1 == 6 ? 7 : 6;
                       // Up to Pluto the rulers are set against the levels, so a comparison by
                       // ruler would fail there. The later bodies get rulers in the expected
                       // order, Moon before Mars.
                       a.Chart.Planet(planet).Ruler = planet <= kPluto ? kPluto : kMoon;
                       b.Chart.Planet(planet).Ruler = planet <= kPluto ? kSun : kMars;
                     }});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LessByColumnTable, testing::ValuesIn(ColumnCases()),
                         [](const testing::TestParamInfo<ColumnCase>& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores. This works while each column appears once and none is
                           // negative.
                           return "Column" + std::to_string(info.param.column);
                         });

TEST(CCommonRow, OtherColumnsNeverOrder) {
  CCommonRow a;
  CCommonRow b;
  // The centres differ, so falling back to column 0 for an unknown column would be noticed.
  a.Centre = 1;
  b.Centre = 2;
  for (int column : {-1, 23, 24, 100}) {
    EXPECT_FALSE(a.LessByColumn(b, column)) << column;
    EXPECT_FALSE(b.LessByColumn(a, column)) << column;
  }
}

TEST(CCommonRow, FromChartCopiesTheChartWithZeroCounters) {
  CChart chart;
  chart.Name = u"Вера";
  // Setting a planet as well as the name shows that the nested data is carried over too.
  chart.Planet(kMars).Orbit = 3;
  const CCommonRow row = CCommonRow::FromChart(chart);
  EXPECT_EQ(row.Chart.Name, u"Вера");
  EXPECT_EQ(row.Chart.Planet(kMars).Orbit, 3);
  EXPECT_EQ(row.Index, 0);
  EXPECT_EQ(row.Centre + row.Orbit + row.Fictitious, 0);
  EXPECT_EQ(row.Checked, 0);
}

}  // namespace
