// The record view's tables filled from a hand-made chart.
#include <gtest/gtest.h>

#include <numbers>

#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "astro/viewdata/InfoTexts.h"
#include "core/text/Format.h"
#include "platform/Clock.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/views/RecordTables.h"

namespace {

// Checks the text, fonts and colours that FillRecordTables puts into the five tables of a record
// view. The fixture sizes the tables once, fills a chart with plain numbers and pins the clock, so
// a test alters a few chart fields, calls Fill and reads cells back by row and column. The tables
// keep their contents between two calls of Fill, and several tests use this to see which cells a
// later call rewrites, clears or leaves. The helpers at the top build dates, angles and cell texts
// from literals.
CDateTime Moment(int year, int month, int day, int hour, int minute = 0, bool ad = true) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, minute, 0, ad, false);
  return moment;
}

// Chart positions are held in radians while the tables show degrees, so the tests state angles in
// degrees and convert them here.
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

std::u16string Text(const CTableWindow& table, int row, int column) {
  return table.GetCellText(row, column);
}

// Fixture with a chart born on 14 May 1950 at 10:00, zone +3:00. The body values follow from the
// body's index, so an expected cell can be worked out from the row: body 4 has sign 4, stands at
// 4.5 degrees and has orbit 4 % 3 = 1.
class RecordTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Sizes and labels the tables before a test can call Fill; the colour given here is what the
    // lunar day table reports as its background.
    SetUpRecordTables(tables, 0xC0C0C0);
    chart.LocalMoment = Moment(1950, 5, 14, 10);
    chart.ZoneOffset = 3.0 / 24;
    chart.FormulaStart = Moment(1950, 5, 13, 22, 15);
    chart.FormulaEnd = Moment(1950, 5, 15, 4, 5);
    chart.LunarDay = 27;
    chart.LunarDayStart = Moment(1950, 5, 13, 3, 7);
    chart.LunarDayEnd = Moment(1950, 5, 14, 4, 1);
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      PlanetRec& body = chart.Planets[planet];
      body.Sign = static_cast<uint8_t>(planet % 12);
      body.PosRad = Radians(planet + 0.5);  // rounds away from zero
      // With no score anywhere the sums start at zero, so a test sets just the scores it needs.
      body.Dignity = 0;
      body.Orbit = planet % 3;
    }
    chart.FortuneSign = 5;
    chart.FortunePos = Radians(17.2);
  }

  // Both flags default to true, which is a freshly computed chart with its lunar day and formula
  // span; the date cell test passes the other combinations.
  void Fill(bool recompute = true, bool fullCalc = true) {
    FillRecordTables(tables, chart, recompute, fullCalc);
  }

  // The five tables must be declared before the bundle that is built from them, since members are
  // initialised in the order of declaration.
  CTableWindow angles, scores, years, period, lunarDay;
  RecordTables tables{angles, scores, years, period, lunarDay};
  CChart chart;
  // Pins today to 1 June 2000, so the age shown for the fixture's birth date is 50 whatever day
  // the tests run.
  platform::ScopedClock clock{platform::LocalTime{2000, 6, 1, 12, 0, 0, 0, 4}};
};

// Fill is not called here, so whatever is checked comes from SetUpRecordTables alone.
TEST_F(RecordTablesTest, SetUpGivesTheSizesFlagsAndFixedTexts) {
  struct Case {
    const CTableWindow* table;
    int rows, columns;
    bool headerRow, headerColumn, lines;
    size_t fonts;
  };
  const Case kCases[] = {{&lunarDay, 1, 6, false, false, false, 2},
                         {&period, 2, 2, false, true, true, 1},
                         {&angles, 16, 5, true, false, true, 2},
                         {&scores, 7, 3, true, true, true, 1},
                         {&years, 7, 4, false, false, true, 2}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.table->Rows(), c.rows);
    EXPECT_EQ(c.table->Columns(), c.columns);
    EXPECT_EQ(c.table->HeaderRow(), c.headerRow);
    EXPECT_EQ(c.table->HeaderColumn(), c.headerColumn);
    EXPECT_EQ(c.table->GridLines(), c.lines);
    EXPECT_EQ(c.table->Fonts().size(), c.fonts);
  }
  EXPECT_EQ(lunarDay.Background(), 0xC0C0C0u);
  EXPECT_FALSE(lunarDay.Proportional());
  EXPECT_EQ(angles.Fonts()[1].Face, u"Velmora");
  EXPECT_EQ(angles.Fonts()[1].Size, 12);
  EXPECT_TRUE(years.Fonts()[1].Bold);
  EXPECT_EQ(Text(lunarDay, 0, 4), u"Лунный день:");
  EXPECT_EQ(Text(period, 1, 0), u"ф-лы");
  EXPECT_EQ(Text(angles, 0, 4), u"Ор");
  EXPECT_EQ(Text(scores, 5, 0), u"Внеш");
  EXPECT_EQ(Text(scores, 6, 2), u"100");
  EXPECT_EQ(Text(years, 1, 0), u"ГР");
  // The ages step by seven years and run on into the second pair of columns: row 0 there is 42 and
  // row 6 is 42 + 6 * 7 = 84.
  EXPECT_EQ(Text(years, 6, 2), u"84");
  EXPECT_EQ(years.CellAt(6, 2).Font, 1);
}

// Mars is given a backward motion and a score of 4, Venus a score with direct motion, and Selene
// no sign, so one filling shows the different forms of a row. Row 0 holds the headings, hence the
// planet's index plus one.
TEST_F(RecordTablesTest, AnglesShowGlyphSignDegreeScoreAndOrbit) {
  chart.Planets[kMars].Retrograde = true;
  chart.Planets[kMars].Dignity = 4;
  chart.Planets[kVenus].Dignity = 6;
  chart.Planets[kSelene].Sign = kNoSign;
  Fill();
  const int mars = kMars + 1;
  EXPECT_EQ(Text(angles, mars, 0), std::u16string(1, PlanetGlyphCode(kMars)));
  EXPECT_EQ(angles.CellAt(mars, 0).Font, 1);
  EXPECT_EQ(angles.CellAt(mars, 0).Grid.TextColor, kRetrogradeColour);
  EXPECT_EQ(angles.CellAt(mars, 0).Grid.FillColor, kGlyphBackground);
  EXPECT_EQ(angles.CellAt(kVenus + 1, 0).Grid.TextColor, kDirectColour);
  // Sign glyphs lie in a row from code 0x91, so sign 4 is the character 0x91 + 4.
  EXPECT_EQ(Text(angles, mars, 1), std::u16string(1, char16_t(0x91 + 4)));
  EXPECT_EQ(Text(angles, mars, 2), u"4°");  // the whole part of 4.5
  EXPECT_EQ(Text(angles, mars, 3), u"4R");
  // The score cell has two characters for a score of one digit: R follows it for a retrograde
  // body, a blank for a direct one.
  EXPECT_EQ(Text(angles, kVenus + 1, 3), u"6 ");
  EXPECT_EQ(Text(angles, mars, 4), u"1");
  EXPECT_EQ(Text(angles, kSelene + 1, 1), u"");
  EXPECT_EQ(Text(angles, kChiron + 1, 2), u"13°");
  // The Fortune.
  EXPECT_EQ(Text(angles, 15, 0), std::u16string(1, char16_t(0xF0)));
  // The Fortune's glyph is drawn with the two colours swapped: the background colour of the
  // planets' glyphs is its text colour, and their direct colour fills the cell.
  EXPECT_EQ(angles.CellAt(15, 0).Grid.TextColor, kGlyphBackground);
  EXPECT_EQ(angles.CellAt(15, 0).Grid.FillColor, kDirectColour);
  EXPECT_EQ(Text(angles, 15, 1), std::u16string(1, char16_t(0x91 + 5)));
  EXPECT_EQ(Text(angles, 15, 2), u"17°");
  EXPECT_EQ(Text(angles, 15, 3), u"0");
  EXPECT_EQ(Text(angles, 15, 4), u"0");
}

// Cuts the degree instead of rounding it: 29°59' must read 29, as 30 would already belong to the
// next sign. Mars at exactly 13 goes through radians and back and must not drop to 12.
TEST_F(RecordTablesTest, TheDegreeIsTheWholePartAsInTheBodysText) {
  struct Case {
    int planet;
    double degrees;
    const char16_t* shown;
  };
  const Case kCases[] = {{kVenus, 29 + 33 / 60.0, u"29"}, {kSun, 29 + 59 / 60.0, u"29"},
                         {kMoon, 12 + 53 / 60.0, u"12"}, {kMars, 13.0, u"13"}};
  for (const Case& c : kCases) {
    chart.Planets[c.planet].PosRad = Radians(c.degrees);
    // The table is checked with the radians set above and the status text with both fields set, so
    // the two must name the same angle for the comparison to mean anything.
    chart.Planets[c.planet].PosDeg = c.degrees;
  }
  chart.FortunePos = Radians(29 + 59 / 60.0);
  Fill();
  for (const Case& c : kCases) {
    EXPECT_EQ(Text(angles, c.planet + 1, 2), std::u16string(c.shown) + u"°") << c.degrees;
    const std::u16string info = PlanetStatusText(chart, c.planet, false);
    EXPECT_NE(info.find(u"угол - " + std::u16string(c.shown) + u"°"), std::u16string::npos)
        << c.degrees;
  }
  EXPECT_EQ(Text(angles, 15, 2), u"29°");
}

// Rows 1 to 3 split the total by groups of planets and rows 4 and 5 split it again by centre and
// outer orbits. Three bodies with a score of 1 give 1 + 1 + 1 = 3 and 2 + 1 = 3, so the shares are
// 33,3 and 66,7, padded with a blank to five characters.
TEST_F(RecordTablesTest, ScoresAreSummedByGroupWithCommaShares) {
  // Sun 1 (centre), Jupiter 1 (orbit 2), Pluto 1 (centre); Lilith's score never counts.
  chart.Planets[kSun].Dignity = 1;
  chart.Planets[kJupiter].Dignity = 1;
  chart.Planets[kPluto].Dignity = 1;
  chart.Planets[kPluto].Orbit = 0;
  chart.Planets[kLilith].Dignity = 5;
  Fill();
  const char16_t* kExpected[][2] = {
      {u"1", u" 33,3"}, {u"1", u" 33,3"}, {u"1", u" 33,3"}, {u"2", u" 66,7"}, {u"1", u" 33,3"}};
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(Text(scores, row, 1), kExpected[row - 1][0]) << row;
    EXPECT_EQ(Text(scores, row, 2), kExpected[row - 1][1]) << row;
  }
  EXPECT_EQ(Text(scores, 6, 1), u"3");
  EXPECT_EQ(Text(scores, 6, 2), u"100");
}

// A total of zero leaves nothing to divide by, so the shares read 0. The cells meant are the five
// rows of two and the total, 5 * 2 + 1 = 11.
TEST_F(RecordTablesTest, AllScoresZeroShowZeroInTheElevenCells) {
  Fill();
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(Text(scores, row, 1), u"0");
    EXPECT_EQ(Text(scores, row, 2), u"0");
  }
  EXPECT_EQ(Text(scores, 6, 1), u"0");
}

// The first filling writes the rows of the three outer planets, the second one must skip them
// although their chart values have changed. Uranus still reads 6 and not 3, Neptune keeps the
// glyph of sign 8, and the total is the Sun's 2, not 2 + 3 * 3 = 11.
TEST_F(RecordTablesTest, SeptenerLeavesUranusToPlutoAsTheyWereAndOutOfTheSums) {
  chart.Planets[kUranus].Dignity = 6;
  chart.Planets[kSun].Dignity = 2;
  Fill();
  EXPECT_EQ(Text(angles, kUranus + 1, 3), u"6 ");
  chart.Type = kFormulaSeptener;
  for (int planet : {kUranus, kNeptune, kPluto}) {
    chart.Planets[planet].Sign = 0;
    chart.Planets[planet].Dignity = 3;
  }
  Fill();
  EXPECT_EQ(Text(angles, kUranus + 1, 3), u"6 ");
  EXPECT_EQ(Text(angles, kNeptune + 1, 1), std::u16string(1, char16_t(0x91 + 8)));
  EXPECT_EQ(Text(scores, 6, 1), u"2");
  EXPECT_EQ(Text(scores, 3, 1), u"0");
}

// Goes through three of the flag combinations on the same tables. The lunar day follows fullCalc,
// while the formula span needs both flags.
TEST_F(RecordTablesTest, DateCellsFollowRecomputeAndFullCalc) {
  Fill();
  // 1950-05-14 10:00 local, a Sunday.
  EXPECT_EQ(Text(lunarDay, 0, 1), YearRulerGlyph(1950, true));
  EXPECT_EQ(lunarDay.CellAt(0, 1).Font, 1);
  EXPECT_FALSE(Text(lunarDay, 0, 3).empty());
  EXPECT_EQ(Text(lunarDay, 0, 5), u"27 (с 13.05 03:07 по 14.05 04:01)");
  EXPECT_EQ(Text(period, 0, 1), u"13.05 22:15:00");
  EXPECT_EQ(Text(period, 1, 1), u"15.05 04:05:00");
  EXPECT_EQ(Text(years, 0, 1), u"50");
  EXPECT_EQ(Text(years, 1, 1), u"1950");
  // Row 1 is the birth year and the rows below add seven years at a time: 1950 + 7 = 1957, and row
  // 6 gives 1950 + 35 = 1985. The last column goes on from 1950 + 42 = 1992 to 1950 + 84 = 2034.
  EXPECT_EQ(Text(years, 2, 1), u"1957");
  EXPECT_EQ(Text(years, 6, 1), u"1985");
  EXPECT_EQ(Text(years, 0, 3), u"1992");
  EXPECT_EQ(Text(years, 6, 3), u"2034");
  EXPECT_EQ(years.CellAt(6, 3).Font, 0);

  // Without the full calculation the lunar day and the span written by the first filling must be
  // cleared, not left standing.
  Fill(true, false);
  EXPECT_FALSE(Text(lunarDay, 0, 1).empty());
  EXPECT_EQ(Text(lunarDay, 0, 5), u"");
  EXPECT_EQ(Text(period, 0, 1), u"");
  EXPECT_EQ(Text(period, 1, 1), u"");

  // Bodies moved by hand: the span of the computed formula goes, the moment's cells stay.
  Fill(false, true);
  EXPECT_EQ(Text(lunarDay, 0, 1), YearRulerGlyph(1950, true));
  EXPECT_EQ(Text(lunarDay, 0, 5), u"27 (с 13.05 03:07 по 14.05 04:01)");
  EXPECT_EQ(Text(period, 0, 1), u"");
  EXPECT_EQ(Text(period, 1, 1), u"");
  EXPECT_EQ(Text(years, 1, 1), u"1950");
  EXPECT_EQ(Text(years, 6, 3), u"2034");
}

TEST_F(RecordTablesTest, RulersAndYearsAreThoseOfTheLocalBirthDate) {
  // Both are the day before or after in universal time.
  struct Case {
    CDateTime local;
    double zoneHours;
    PlanetId yearRuler, dayRuler;
    const char16_t *year, *seventh;
  };
  // Midnight on 1 January 2000 at +3 is 21:00 on 31 December 1999 in universal time, another day
  // and another year. 22:56 on 20 July 1969 at -4 is 02:56 on the 21st. The rulers must come from
  // the local side.
  const Case kCases[] = {
      {Moment(2000, 1, 1, 0, 0), 3, kSaturn, kSaturn, u"2000", u"2007"},   // a Saturday
      {Moment(1969, 7, 20, 22, 56), -4, kVenus, kSun, u"1969", u"1976"},  // a Sunday
  };
  for (const Case& c : kCases) {
    chart.LocalMoment = c.local;
    chart.ZoneMode = 0;
    chart.ZoneOffset = c.zoneHours / 24;
    Fill();
    EXPECT_EQ(Text(lunarDay, 0, 1), std::u16string(1, PlanetGlyphCode(c.yearRuler)));
    EXPECT_EQ(Text(lunarDay, 0, 3), std::u16string(1, PlanetGlyphCode(c.dayRuler)));
    // As the group table shows them.
    EXPECT_EQ(Text(lunarDay, 0, 1), chart.YearRulerGlyphText());
    EXPECT_EQ(Text(lunarDay, 0, 3), chart.WeekdayGlyphText());
    EXPECT_EQ(Text(years, 1, 1), c.year);
    EXPECT_EQ(Text(years, 2, 1), c.seventh);
  }
}

// A year counts once its birthday has come: on 1 May 2000 the age is 49, on 14 May it is 50. There
// is no year zero, so from March of 1 BC to July of 2000 is 2000 years, and 1999 while it is still
// February.
TEST_F(RecordTablesTest, AgeCountsFullYearsInBothEras) {
  struct Case {
    CDateTime birth;
    platform::LocalTime now;
    const char16_t* age;
  };
  const Case kCases[] = {
      {Moment(1950, 5, 14, 10), {2000, 5, 1, 12, 0, 0, 0, 1}, u"49"},
      {Moment(1950, 5, 14, 10), {2000, 5, 14, 12, 0, 0, 0, 0}, u"50"},
      {Moment(1950, 5, 14, 10), {2000, 6, 1, 12, 0, 0, 0, 4}, u"50"},
      {Moment(1, 3, 1, 10, 0, false), {2000, 7, 1, 12, 0, 0, 0, 6}, u"2000"},
      {Moment(1, 3, 1, 10, 0, false), {2000, 2, 1, 12, 0, 0, 0, 2}, u"1999"},
  };
  for (const Case& c : kCases) {
    // Replaces the fixture's clock for one pass of the loop.
    platform::ScopedClock now(c.now);
    chart.LocalMoment = c.birth;
    Fill();
    EXPECT_EQ(Text(years, 0, 1), c.age);
  }
  // Reads the cells left by the last case, the birth in 1 BC.
  EXPECT_EQ(Text(years, 1, 1), u"1");  // the year number without its era
  EXPECT_EQ(Text(years, 2, 1), u"7");  // 1 BC + 7 years
}

}  // namespace

// A chart whose bodies the ephemeris could not compute shows no place for them: a dash for the
// degree and a searched formula span, no sign, score or orbit (no orbit for any body), and no
// Fortune, sums or lunar day, while the rulers, the years and a span of the tables stay.
TEST_F(RecordTablesTest, BodiesThatCouldNotBeComputedShowNoPlace) {
  struct Case {
    const char* name;
    uint32_t uncomputed;
  };
  // One bit stands for one body, at the body's index; shifting 1 by the body count and taking 1
  // away sets the bits of all of them.
  const Case cases[] = {{"every body", (1u << kFormulaBodyCount) - 1},
                        {"the Sun and Mercury", (1u << kSun) | (1u << kMercury)}};
  // Each case starts from this copy, so the mask, the zeroed positions and the sky state index of
  // the case before do not carry over.
  const CChart sound = chart;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart = sound;
    Fill();  // cells of an earlier sound chart
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      if ((c.uncomputed & (1u << planet)) == 0) continue;
      chart.Planets[planet].Sign = 0;  // as the failed computation leaves them
      chart.Planets[planet].PosRad = 0.0;
    }
    chart.FortuneSign = 0;
    chart.FortunePos = 0.0;
    chart.UncomputedBodies = c.uncomputed;
    Fill();
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      const int row = planet + 1;
      EXPECT_EQ(Text(angles, row, 0), std::u16string(1, PlanetGlyphCode(planet))) << planet;
      if ((c.uncomputed & (1u << planet)) == 0) {
        // A body left out of the mask keeps its angle of index plus 0.5, whose whole part is the
        // index itself.
        EXPECT_EQ(Text(angles, row, 2), FormatText(u"%d°", planet)) << planet;
        EXPECT_EQ(Text(angles, row, 4), u"") << planet;
        continue;
      }
      EXPECT_EQ(Text(angles, row, 1), u"") << planet;
      EXPECT_EQ(Text(angles, row, 2), u"—") << planet;
      EXPECT_EQ(Text(angles, row, 3), u"") << planet;
      EXPECT_EQ(Text(angles, row, 4), u"") << planet;
    }
    EXPECT_EQ(Text(angles, 15, 1), u"");
    EXPECT_EQ(Text(angles, 15, 2), u"—");
    // No score nor share, not even the total's 100 %.
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(Text(scores, row, 1), u"—") << row;
      EXPECT_EQ(Text(scores, row, 2), u"—") << row;
    }
    EXPECT_EQ(Text(lunarDay, 0, 5), u"");
    EXPECT_NE(Text(lunarDay, 0, 1), u"");
    EXPECT_EQ(Text(period, 0, 1), u"—");
    EXPECT_EQ(Text(period, 1, 1), u"—");
    EXPECT_EQ(Text(years, 1, 1), u"1950");
    // A span from the century tables stays.
    chart.SkyStateIndex = 3;
    Fill();
    EXPECT_EQ(Text(period, 0, 1), u"13.05 22:15:00");
  }
  // The total's 100 was written at set-up and then replaced by a dash, so a filling with a sound
  // chart has to write it again.
  chart = sound;
  Fill();
  EXPECT_EQ(Text(scores, 6, 2), u"100");
}

// A lunar day or a searched period that could not be computed shows a dash, never a value,
// while the bodies of the chart are shown.
TEST_F(RecordTablesTest, ALunarDayOrPeriodThatCouldNotBeComputedShowsADash) {
  Fill();
  // Makes sure that there was a value and no dash before, so the dashes below come from the second
  // filling.
  ASSERT_NE(Text(lunarDay, 0, 5), u"");
  ASSERT_NE(Text(period, 0, 1), u"—");
  // A lunar day of 0 stands for one that was not computed. Its cell gets a dash here, while
  // uncomputed bodies leave the same cell blank.
  chart.LunarDay = 0;
  chart.PeriodUncomputed = true;
  Fill();
  EXPECT_EQ(Text(lunarDay, 0, 5), u"—");
  EXPECT_EQ(Text(period, 0, 1), u"—");
  EXPECT_EQ(Text(period, 1, 1), u"—");
  EXPECT_EQ(Text(angles, 1, 2), u"0°");
}
