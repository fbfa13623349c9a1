/*
 * Checks the chart object: its defaults, lookup of bodies by id, the largest orbit, the reset of
 * its bodies, and copying. FilledChart builds a chart whose fields differ from the defaults, and
 * ExpectSameChart compares two charts field by field; the copy tests rest on this pair. A field
 * added to the chart needs a non-default value in the first and a comparison in the second,
 * otherwise a copy that skips it still passes.
 */
#include <gtest/gtest.h>

#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"

namespace {

// The names are in body id order, since the default check reads them by index.
const char16_t* const kEnglish[15] = {u"Sun",     u"Moon",   u"Mercury", u"Venus",   u"Mars",
                                      u"Jupiter", u"Saturn", u"Uranus",  u"Neptune", u"Pluto",
                                      u"Knot",    u"Lilith", u"Selene",  u"Chiron",  u"Fortune"};

// A chart with every chart field, some bodies and the work area set away from the defaults.
// The moments are packed by hand: 1980-05-17 14:30, 05-16 01:00, 05-19 03:00, 05-17 06:00
// and 05-18 07:00.
CChart FilledChart() {
  CChart chart;
  chart.Work.ErrorText[0] = 'e';
  // The first and last characters are both set, so a copy of the error text that stops at a zero
  // would lose the 'z'.
  chart.Work.ErrorText[255] = 'z';
  chart.Work.Result = {1, 2, 3, 4, 5, 6};
  chart.Name = u"Иванов Иван";
  // The value is the sum of (8000 + 1980) << 26, 5 << 22, 17 << 17, 14 << 12 and 30 << 6, that is
  // year, month, day, hour and minute; the seconds in the lowest bits are 0.
  chart.LocalMoment.SetRaw(0x9BF162E780);
  chart.JulianDayUT = 2444377.0;
  chart.ZoneOffset = 0.125;
  chart.ZoneMode = -1;
  chart.Latitude = 55.75;
  chart.Longitude = 37.62;
  chart.Place = u"Москва";
  chart.Sex = 2;
  chart.LevelCount = 6;
  chart.FormulaStart.SetRaw(0x9BF1601000);
  chart.FormulaEnd.SetRaw(0x9BF1663000);
  chart.SkyStateIndex = 4711;
  chart.LunarDayStart.SetRaw(0x9BF1626000);
  chart.LunarDayEnd.SetRaw(0x9BF1647000);
  chart.LunarDay = 3;
  chart.MoonQuarter = 1;
  chart.FortuneSign = kLibra;
  chart.FortunePos = 0.3;
  chart.TailText = u"tail";
  chart.TailPositions = u"positions";
  chart.TailFlag = true;
  chart.Type = kFormulaSeptener;
  chart.Planets[3].Sign = kGemini;
  // Filled so that a copy made member by member cannot leave the spare values out unnoticed.
  chart.Planets[3].Spare = {9, 8, 7, 6};
  chart.Planets[14].PosDeg = 12.5;
  return chart;
}

void ExpectSameChart(const CChart& a, const CChart& b) {
  EXPECT_EQ(a.Work.ErrorText, b.Work.ErrorText);
  EXPECT_EQ(a.Work.Result, b.Work.Result);
  // Only four fields of each body are compared: the ones FilledChart changes, and the English
  // name.
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(a.Planets[i].Sign, b.Planets[i].Sign) << i;
    EXPECT_EQ(a.Planets[i].PosDeg, b.Planets[i].PosDeg) << i;
    EXPECT_EQ(a.Planets[i].Spare, b.Planets[i].Spare) << i;
    EXPECT_EQ(a.Planets[i].EnglishName, b.Planets[i].EnglishName) << i;
  }
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.LocalMoment, b.LocalMoment);
  EXPECT_EQ(a.JulianDayUT, b.JulianDayUT);
  EXPECT_EQ(a.ZoneOffset, b.ZoneOffset);
  EXPECT_EQ(a.ZoneMode, b.ZoneMode);
  EXPECT_EQ(a.Latitude, b.Latitude);
  EXPECT_EQ(a.Longitude, b.Longitude);
  EXPECT_EQ(a.Place, b.Place);
  EXPECT_EQ(a.Sex, b.Sex);
  EXPECT_EQ(a.LevelCount, b.LevelCount);
  EXPECT_EQ(a.FormulaStart, b.FormulaStart);
  EXPECT_EQ(a.FormulaEnd, b.FormulaEnd);
  EXPECT_EQ(a.SkyStateIndex, b.SkyStateIndex);
  EXPECT_EQ(a.LunarDayStart, b.LunarDayStart);
  EXPECT_EQ(a.LunarDayEnd, b.LunarDayEnd);
  EXPECT_EQ(a.LunarDay, b.LunarDay);
  EXPECT_EQ(a.MoonQuarter, b.MoonQuarter);
  EXPECT_EQ(a.FortuneSign, b.FortuneSign);
  EXPECT_EQ(a.FortunePos, b.FortunePos);
  EXPECT_EQ(a.TailText, b.TailText);
  EXPECT_EQ(a.TailPositions, b.TailPositions);
  EXPECT_EQ(a.TailFlag, b.TailFlag);
  EXPECT_EQ(a.Type, b.Type);
}

TEST(CChart, NewChart) {
  const CChart chart;
  EXPECT_EQ(chart.Type, kFormulaOwnership);
  EXPECT_EQ(chart.LevelCount, 10);
  int year, month, day, hour, minute, second;
  bool ad;
  // Get returns the parts through its reference arguments, so all of the variables must be
  // declared beforehand.
  chart.LocalMoment.Get(year, month, day, hour, minute, second, ad);
  EXPECT_EQ(year, 1899);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 30);
  EXPECT_EQ(hour * 3600 + minute * 60 + second, 0);
  EXPECT_TRUE(ad);
  // Year code 8000 + 1899 from bit 26, month from bit 22, day from bit 17.
  EXPECT_EQ(chart.LocalMoment.GetRaw(), (int64_t(9899) << 26) | (12 << 22) | (30 << 17));
  // 30 December 1899 at midnight is day zero of OLE dates, which makes an unset moment convert to
  // exactly 0.0.
  EXPECT_EQ(chart.LocalMoment.ToOleDate(), 0.0);
  EXPECT_EQ(chart.FormulaStart, chart.LocalMoment);
  EXPECT_EQ(chart.FormulaEnd, chart.LocalMoment);
  // The lunar day bounds start as raw zero, unlike the formula bounds, which start at the OLE day
  // zero. Code that tests for "not set" must treat the two kinds differently.
  EXPECT_EQ(chart.LunarDayStart.GetRaw(), 0);
  EXPECT_EQ(chart.LunarDayEnd.GetRaw(), 0);
  EXPECT_EQ(chart.SkyStateIndex, -1);
  EXPECT_EQ(chart.JulianDayUT, 0.0);
  EXPECT_EQ(chart.ZoneOffset, 0.0);
  EXPECT_EQ(chart.ZoneMode, 0);
  EXPECT_EQ(chart.Sex, 0);
  EXPECT_EQ(chart.FortuneSign, 0);
  EXPECT_EQ(chart.FortunePos, 0.0);
  EXPECT_FALSE(chart.TailFlag);
  EXPECT_TRUE(chart.Name.empty() && chart.Place.empty() && chart.TailText.empty() &&
              chart.TailPositions.empty());
  for (char c : chart.Work.ErrorText) EXPECT_EQ(c, 0);
  for (double v : chart.Work.Result) EXPECT_EQ(v, 0.0);
  for (int i = 0; i < 15; ++i) {
    const PlanetRec& body = chart.Planets[i];
    EXPECT_EQ(body.EnglishName, kEnglish[i]);
    // The unset values are not zero, because 0 is a valid orbit (the centre), a valid body (the
    // Sun) and a valid sign (Aries).
    EXPECT_EQ(body.Orbit, -1) << i;
    EXPECT_EQ(body.Ruler, kNoPlanet) << i;
    EXPECT_EQ(body.Sign, kNoSign) << i;
    EXPECT_EQ(body.ChainEnd, kNoPlanet) << i;
    EXPECT_EQ(body.Digit, 0) << i;
    EXPECT_EQ(body.CentreGroup, 0) << i;
  }
}

TEST(CChart, PlanetById) {
  CChart chart;
  // Any id outside 0 to 14 lands on slot 14, including the "no planet" value 127. Writing through
  // such a lookup therefore changes Fortune's record.
  struct Case {
    int id;
    int index;
  } cases[] = {{0, 0}, {7, 7}, {13, 13}, {14, 14}, {127, 14}, {15, 14}, {-1, 14}, {255, 14}};
  for (const auto& c : cases) {
    // Comparing addresses proves that the lookup returns the chart's own record and not a copy, so
    // writes through it reach the chart.
    EXPECT_EQ(&chart.Planet(c.id), &chart.Planets[c.index]) << c.id;
    EXPECT_EQ(&std::as_const(chart).Planet(c.id), &chart.Planets[c.index]) << c.id;
  }
}

TEST(CChart, MaxOrbit) {
  CChart chart;
  // All orbits are still -1 here, yet the result is 0, so callers never see a negative level from
  // an unfilled chart.
  EXPECT_EQ(chart.MaxOrbit(), 0);
  chart.Planets[kUranus].Orbit = 5;
  chart.Planets[kSun].Orbit = 2;
  chart.Planets[kFortune].Orbit = 9;  // Fortune takes no part in the formula
  EXPECT_EQ(chart.MaxOrbit(), 5);
  chart.Type = kFormulaSeptener;
  // The Septener formula leaves out Uranus, so its orbit 5 no longer counts and the Sun's 2 is the
  // largest.
  EXPECT_EQ(chart.MaxOrbit(), 2);
  chart.Type = kFormulaExile;
  chart.Planets[kChiron].Orbit = 6;
  // Chiron takes part under the exile formula, and its 6 beats the 5 of Uranus.
  EXPECT_EQ(chart.MaxOrbit(), 6);
}

TEST(CChart, ResetPlanetsResetsAllFifteen) {
  CChart chart = FilledChart();
  // Every orbit is moved off its default first, so a reset that misses one of the fifteen bodies
  // shows up.
  for (PlanetRec& body : chart.Planets) body.Orbit = 4;
  chart.ResetPlanets();
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(chart.Planets[i].Orbit, -1) << i;
    EXPECT_EQ(chart.Planets[i].Sign, kNoSign) << i;
  }
  EXPECT_EQ(chart.Planets[14].PosDeg, 12.5);  // kept by the reset
}

TEST(CChart, SelfAssignmentChangesNothing) {
  CChart chart = FilledChart();
  // The reference is built separately, as comparing the chart with itself could not reveal lost
  // data. An assignment that cleared its target before reading the source would empty the texts
  // here.
  const CChart before = FilledChart();
  CChart& self = chart;
  chart.Assign(self);
  ExpectSameChart(chart, before);
}

TEST(CChart, CopiesCopyEveryFieldAndOwnTheirBodies) {
  const CChart source = FilledChart();
  CChart byCopyConstruct = CChart::CopyConstruct(source);
  CChart byAssign;
  byAssign.Assign(source);
  // Each copy is compared before it is changed. The changes then have to leave the source
  // untouched, or the body records would be shared between charts.
  for (CChart* copy : {&byCopyConstruct, &byAssign}) {
    ExpectSameChart(*copy, source);
    copy->Planets[3].Sign = kAries;
    copy->Planets[3].EnglishName = u"changed";
    // Id 127 resolves to slot 14, which is why the source is checked at Planets[14] below.
    copy->Planet(127).Orbit = 3;
    EXPECT_EQ(source.Planets[3].Sign, kGemini);
    EXPECT_EQ(source.Planets[3].EnglishName, u"Venus");
    EXPECT_EQ(source.Planets[14].Orbit, -1);
  }
}

}  // namespace
