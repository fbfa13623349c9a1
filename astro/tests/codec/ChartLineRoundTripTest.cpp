/*
 * Checks that a chart written as a line of text reads back with the same fields and is then
 * written again as the same line. Charts come from the engine through ComputedChart, from
 * FixtureChart with some fields changed, and from loops that step through angle codes or dates.
 * Both tables of whole charts end in ExpectRoundTrip, which asks WithinFormat whether the chart
 * fits, then encodes, decodes, compares and encodes again. Several other tests look at single
 * characters by index, so they also fix the layout of the line. The fixture empties the atlas zone
 * groups before each test, so zone results do not depend on groups loaded earlier.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "astro/chart/AstroTables.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/formula/CChartDoc.h"
#include "astro/ephemeris/ChartComputation.h"
#include "astro/codec/ChartLineCodec.h"
#include "astro/chart/CodeAlphabet.h"
#include "astro/atlas/ZoneRules.h"
#include "astro/tests/ChartFixture.h"
#include "astro/tests/ChartLineExpect.h"
#include "astro/tests/ChartLineFixture.h"
#include "core/text/CodePage1251.h"
#include "tests/support/TempHome.h"

namespace {

using chartline::At;
using chartline::ExpectLineFields;
using chartline::FixtureChart;
using chartline::kThird;
using chartline::Utf8;

// True when every field lies within what the line holds: cells up to 100, orbits up to 10,
// centre group 4 only with a dignity up to 2, chain ends of bodies 0..9 below 10.
bool WithinFormat(const CChart& chart) {
  // The width has to reach the lowest body: with LevelCount 5 and a body in row 8 it becomes 9,
  // and that body in column 3 takes cell 3 * 9 + 8 = 35. With a width of 5 it would get 23, the
  // same as column 4, row 3.
  int width = chart.LevelCount;
  for (int i = 0; i < kFormulaBodyCount; ++i) width = std::max(width, chart.Planets[i].Row + 1);
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    const PlanetRec& body = chart.Planets[i];
    if (body.Column * width + body.Row > 100 || body.Orbit > 10 || body.Orbit < 0) return false;
    // In orbit 0 the centre group and the dignity share one number. Group 4 with dignity 2 gives
    // 28 + 70 + 2 = 100 and just fits; dignity 3 would give 101.
    if (body.Orbit == 0 && body.CentreGroup * 7 + 70 + body.Dignity > 100) return false;
    if (i < 10 && body.ChainEnd > 9) return false;
  }
  return true;
}

// The place as the line holds it: ";" turned into ":".
std::u16string LinePlace(std::u16string place) {
  // Semicolons separate the fields of the line, so one inside the place would split it. The
  // expected "New York; NY" therefore becomes "New York: NY".
  std::replace(place.begin(), place.end(), u';', u':');
  return place;
}

// Writes, reads back and writes again, in both forms; the read chart must carry every field
// and the second line must equal the first.
void ExpectRoundTrip(const CChart& chart) {
  // A chart that does not fit would fail the comparison without telling anything about the codec.
  // The assertion leaves only this function; the caller goes on with its next case.
  ASSERT_TRUE(WithinFormat(chart));
  for (bool base : {false, true}) {
    SCOPED_TRACE(base ? "base record" : "chart line");
    const std::u16string line = chart.EncodeText(base);
    CChart read;
    read.DecodeText(line, base);
    ExpectLineFields(chart, read, !base, LinePlace(chart.Place));
    EXPECT_EQ(Utf8(read.EncodeText(base)), Utf8(line));
  }
}

class ChartLineRoundTripTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The case with ZoneMode 12 relies on this: it needs a group number for which no group exists.
    AtlasZoneGroups().clear();
  }
};

struct Computed {
  const char* name;
  CDateTime local;
  // Negative to the west. ComputedChart divides by 24 because SetMoment takes the offset as a
  // fraction of a day.
  double zoneHours;
  // Becomes ZoneMode. Under -1 the summer hour is added by rule, so the July and the December row
  // can both state 3 hours.
  int mode;
  double latitude, longitude;
  const char16_t* person;
  int sex;
  const char16_t* place;
};

// A chart computed by the engine and laid out as a formula, with digits and a tail.
CChart ComputedChart(const Computed& c) {
  CChartDoc doc;
  doc.ResetFormula(false);
  CChart& chart = doc.Chart;
  chart.Latitude = c.latitude;
  chart.Longitude = c.longitude;
  chart.ZoneMode = c.mode;
  chart.SetMoment(c.local, c.zoneHours / 24.0);
  ComputeChart(chart, true);
  doc.BuildFormula();
  // Ten bodies in a row get ten different digits, 1, 4, 7, 0, 3, 6, 9, 2, 5, 8, so a digit read
  // into a neighbour shows up.
  for (int i = 0; i < kFormulaBodyCount; ++i) chart.Planets[i].Digit = (i * 3 + 1) % 10;
  chart.Name = c.person;
  chart.Sex = c.sex;
  chart.Place = c.place;
  chart.TailFlag = c.sex == 2;
  chart.TailText = u"QF0A0A0ACS0B0B0B";
  // The reference points into doc, which ends here; returning by value copies the chart out first.
  return chart;
}

TEST_F(ChartLineRoundTripTest, ComputedChartsRoundTrip) {
  const Computed cases[] = {
      {"Moscow", At(1985, 3, 14, 7, 30), 3, 0, 55.75, 37.6167, u"Иван Петров", 1, u"Москва"},
      {"summer rule", At(1990, 7, 15, 22, 5), 3, -1, 59.9333, 30.3167, u"Анна", 2,
       u"Санкт-Петербург"},
      {"winter rule", At(1990, 12, 1, 3, 0), 3, -1, 59.9333, 30.3167, u"Анна", 2,
       u"Санкт-Петербург"},
      {"New York", At(1969, 7, 20, 16, 17), -5, 0, 40.7167, -74.0, u"Neil", 1, u"New York; NY"},
      {"Sydney", At(2001, 1, 1, 0, 0), 11, 0, -33.8667, 151.2167, u"", 0, u"Sydney"},
      {"Kathmandu", At(1955, 10, 3, 12, 45), 5.75, 0, 27.7167, 85.3167, u"Ш", 2, u""},
      {"Honolulu", At(2024, 2, 29, 23, 59), -10.5, 0, 21.3, -157.85, u"Kai", 1, u"Honolulu"},
      {"before the era", At(44, 3, 15, 11, 0, false), 1, 0, 41.9, 12.5, u"Гай Юлий", 1, u"Рим"},
      {"long name", At(1800, 6, 1, 12, 0), 2, 0, 50.45, 30.5167,
       u"Очень длинное имя для проверки того, что сто знаков имени переживают запись и чтение "
       u"строки!!!!!!!!!",
       1, u"Киев"},
  };
  for (const Computed& c : cases) {
    SCOPED_TRACE(c.name);
    const CChart chart = ComputedChart(c);
    // A chart the engine left at zero would still round-trip, and the case would prove nothing
    // about computed values.
    EXPECT_NE(chart.Planets[kSun].PosRad, 0.0);
    ExpectRoundTrip(chart);
  }
}

TEST_F(ChartLineRoundTripTest, NameIsCutAtOneHundredCharacters) {
  CChart chart = FixtureChart();
  chart.Name = std::u16string(130, u'ё');
  CChart read;
  read.DecodeText(chart.EncodeText(false), false);
  EXPECT_EQ(Utf8(read.Name), Utf8(std::u16string(100, u'ё')));
  // Cutting the name from 130 characters to 100 must not disturb the other fields, so the place
  // has to come back whole.
  EXPECT_EQ(Utf8(read.Place), "Москва");
}

// Hand-made charts at the edges of the format.
TEST_F(ChartLineRoundTripTest, HandMadeChartsRoundTrip) {
  struct Case {
    const char* name;
    std::function<void(CChart&)> change;
  };
  const Case cases[] = {
      {"fixture", [](CChart&) {}},
      {"empty name and place",
       [](CChart& c) {
         c.Name.clear();
         c.Place.clear();
       }},
      {"place of 75 characters with separators",
       [](CChart& c) { c.Place = std::u16string(37, u'д') + u";" + std::u16string(37, u'z'); }},
      {"south and west",
       [](CChart& c) {
         c.Latitude = -54.8;
         c.Longitude = -68.3;
         c.SetMoment(c.LocalMoment, -3.0 / 24.0);
       }},
      {"far east, zone +14",
       [](CChart& c) {
         c.Latitude = 1.8667;
         c.Longitude = 172.9;
         c.SetMoment(c.LocalMoment, 14.0 / 24.0);
       }},
      {"zone -5:30", [](CChart& c) { c.SetMoment(c.LocalMoment, -(5.0 + 30.0 / 60.0) / 24.0); }},
      {"zone -0:45", [](CChart& c) { c.SetMoment(c.LocalMoment, -0.75 / 24.0); }},
      {"summer mode -1",
       [](CChart& c) {
         c.ZoneMode = -1;
         c.SetMoment(At(2003, 6, 21, 4, 0), 3.0 / 24.0);
       }},
      {"atlas group without groups",
       [](CChart& c) {
         c.ZoneMode = 12;
         c.SetMoment(c.LocalMoment, 4.0 / 24.0);
       }},
      {"before the era, summer mode -1",
       [](CChart& c) {
         c.ZoneMode = -1;
         c.SetMoment(At(3000, 8, 1, 2, 0, false), 2.0 / 24.0);
       }},
      {"year 5399", [](CChart& c) { c.SetMoment(At(5399, 12, 31, 23, 59), 0.0); }},
      {"sex 2, no tail flag, empty tail",
       [](CChart& c) {
         c.Sex = 2;
         c.TailFlag = false;
         c.TailText.clear();
       }},
      {"all retrograde, orbit 10 and centre group 4",
       [](CChart& c) {
         // The Moon may have dignity 6 because the limit on dignity applies in orbit 0 only. Venus
         // stands exactly at that limit, 4 * 7 + 70 + 2 = 100.
         for (PlanetRec& body : c.Planets) body.Retrograde = true;
         c.Planets[kMoon].Orbit = 10;
         c.Planets[kMoon].Dignity = 6;
         c.Planets[kVenus].Orbit = 0;
         c.Planets[kVenus].CentreGroup = 4;
         c.Planets[kVenus].Dignity = 2;
       }},
      {"grid of 14 rows",
       [](CChart& c) {
         // Bodies 0 and 1 get cells 13 and 12, bodies 2 and 3 get 27 and 26, and so on. No two
         // share a cell, so a mix-up between bodies is visible.
         c.LevelCount = 14;
         for (int i = 0; i < kFormulaBodyCount; ++i) {
           c.Planets[i].Column = i / 2;
           c.Planets[i].Row = 13 - i % 2;
         }
       }},
      {"body moved below the last level",
       [](CChart& c) {
         c.LevelCount = 5;
         c.Planets[kSaturn].Column = 3;
         c.Planets[kSaturn].Row = 8;
         c.Planets[kMars].Column = 4;
         c.Planets[kMars].Row = 6;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChart chart = FixtureChart();
    c.change(chart);
    // Has to follow the change, since a case may move bodies and positions encoded earlier would
    // describe the old layout.
    chart.TailPositions = chart.TailFlag ? chart.EncodePositions() : u"";
    ExpectRoundTrip(chart);
  }
}

TEST_F(ChartLineRoundTripTest, HandMovedBodyKeepsItsCell) {
  CChart chart = FixtureChart();
  // Keeps the other bodies within five rows, so that Saturn's row 8 alone decides the width:
  // max(5, 8 + 1) = 9.
  for (PlanetRec& body : chart.Planets) body.Row = std::min(body.Row, 4);
  chart.LevelCount = 5;
  chart.Planets[kSaturn].Column = 3;
  chart.Planets[kSaturn].Row = 8;
  const std::u16string code = chart.EncodePositions();
  EXPECT_EQ(code[0], CodeChar(9));
  EXPECT_EQ(code[1 + 2 * kSaturn], CodeChar(3 * 9 + 8));
  CChart read;
  ASSERT_TRUE(read.DecodePositions(code));
  // The written width comes back as the level count, not the 5 set above. Only a divisor of 9
  // splits cell 35 into column 3 and row 8 again.
  EXPECT_EQ(read.LevelCount, 9);
  EXPECT_EQ(read.Planets[kSaturn].Column, 3);
  EXPECT_EQ(read.Planets[kSaturn].Row, 8);
  // A computed layout keeps its own width.
  EXPECT_EQ(FixtureChart().EncodePositions()[0], CodeChar(10));
}

// Every position and second-angle code 0..89 reads back to itself, line after line.
TEST_F(ChartLineRoundTripTest, EveryPositionCodeIsStable) {
  for (int first = 0; first <= 100; first += kFormulaBodyCount) {
    SCOPED_TRACE(first);
    CChart chart = FixtureChart();
    for (int i = 0; i < kFormulaBodyCount; ++i) {
      const int code = std::min(first + i, 100);
      // The cap of 89 thirds is 29 2/3 degrees, the last code inside a sign. The second angle runs
      // the other way, code 20 going with 80, so swapping the two angles would be noticed
      // everywhere but at 50.
      chart.Planets[i].PosRad = std::min(code, 89) * kThird;
      chart.Planets[i].SecondAngle = std::min(100 - code, 89) * kThird;
    }
    const std::u16string line = chart.EncodeText(false);
    for (int i = 0; i < kFormulaBodyCount; ++i) {
      const int code = std::min(first + i, 100);
      // The bodies start at index 17 with two characters each, the second being the position code:
      // index 18 for body 0, 20 for body 1.
      EXPECT_EQ(line[3 + 14 + 2 * i + 1], CodeChar(std::min(code, 89))) << i;
    }
    std::u16string again = line;
    for (int cycle = 0; cycle < 3; ++cycle) {
      CChart read;
      read.DecodeText(again, false);
      for (int i = 0; i < kFormulaBodyCount; ++i) {
        // Exact equality is meant: the reader has to arrive at the same double as code times
        // kThird, not just a near one.
        EXPECT_EQ(read.Planets[i].PosRad, chart.Planets[i].PosRad) << i;
        EXPECT_EQ(read.Planets[i].SecondAngle, chart.Planets[i].SecondAngle) << i;
      }
      // Each cycle starts from the line just written, so an error of one code per pass would add
      // up.
      again = read.EncodeText(false);
      EXPECT_EQ(Utf8(again), Utf8(line));
    }
  }
}

// Positions between the codes are written as the nearest code.
TEST_F(ChartLineRoundTripTest, PositionsAreRoundedToTheNearestThird) {
  struct Case {
    double thirds;
    int code;
  };
  // The second column is plain rounding, so 95.6 has 96 and the checks apply the cap of 89. No row
  // sits exactly on a half, which leaves ties untested.
  const Case cases[] = {{0.0, 0},   {0.49, 0},  {0.51, 1},     {10.999, 11}, {14.6, 15},
                        {21.7, 22}, {24.9, 25}, {29.5001, 30}, {89.4, 89},   {95.6, 96}};
  for (const Case& c : cases) {
    PlanetRec body;
    body.Sign = kAries;
    body.PosRad = c.thirds * kThird;
    body.SecondAngle = c.thirds * kThird;
    EXPECT_EQ(BodyCode(body, kBodyCodeSign, 0)[1], CodeChar(std::min(c.code, 89))) << c.thirds;
    EXPECT_EQ(BodyCode(body, kBodyCodeCell, 10)[1], CodeChar(std::min(c.code, 89))) << c.thirds;
  }
}

// A position in the last sixth of a degree of its sign is written as the last third, 89, and
// reads back inside the sign; codes above 89 are never written.
TEST_F(ChartLineRoundTripTest, PositionsAtTheEndOfTheSignStayInIt) {
  const double thirty = std::numbers::pi / 6.0;
  const double degree = std::numbers::pi / 180.0;
  // 29.99 degrees is 89.97 thirds and would round to 90, the start of the next sign. The last
  // three values lie on or past the border and must be held to 89 as well.
  for (const double radians : {29.99 * degree, 29.9999 * degree, thirty - 1e-12, 89.6 * kThird,
                               thirty, 95.0 * kThird, 100.0 * kThird}) {
    SCOPED_TRACE(radians);
    CChart chart = FixtureChart();
    chart.Planets[kSun].Sign = kTaurus;
    chart.Planets[kSun].PosRad = radians;
    const std::u16string line = chart.EncodeText(false);
    EXPECT_EQ(line[3 + 14 + 2 * kSun + 1], CodeChar(89));
    CChart read;
    read.DecodeText(line, false);
    EXPECT_EQ(read.Planets[kSun].Sign, kTaurus);
    EXPECT_LT(read.Planets[kSun].PosRad, thirty);
    EXPECT_EQ(read.EncodeText(false), line);
  }
}

// Under mode -1 the line holds the offset in effect; reading keeps the stated one in every
// season, so writing again gives the same line.
TEST_F(ChartLineRoundTripTest, RuleZoneDoesNotDriftInAnySeason) {
  for (int month = 1; month <= 12; ++month) {
    for (int day : {1, 15}) {
      SCOPED_TRACE(testing::Message() << month << "-" << day);
      CChart chart = FixtureChart();
      chart.ZoneMode = -1;
      chart.SetMoment(At(1995, month, day, 0, 30), 2.0 / 24.0);
      const std::u16string line = chart.EncodeText(false);
      const bool summer = DefaultDstAt(chart.LocalMoment);
      // In summer the stated two hours are written as +03:00:00. The reader must take the summer
      // hour off again; if it kept three as the stated offset, the next write would give
      // +04:00:00.
      EXPECT_NE(line.find(summer ? u";-1;+03:00:00" : u";-1;+02:00:00"), std::u16string::npos);
      EXPECT_EQ(line[3 + 42 + 6], CodeChar(summer ? 27 : 26));
      CChart read;
      read.DecodeText(line, false);
      EXPECT_NEAR(read.ZoneOffset, 2.0 / 24.0, 1e-12);
      EXPECT_NEAR(read.EffectiveZoneOffset(), chart.EffectiveZoneOffset(), 1e-12);
      // This is close to the limit of a double: near 2.45 million, neighbouring values are about
      // 5e-10 apart, so 1e-9 days allows about two steps, under a tenth of a millisecond.
      EXPECT_NEAR(read.JulianDayUT, chart.JulianDayUT, 1e-9);
      EXPECT_EQ(Utf8(read.EncodeText(false)), Utf8(line));
    }
  }
}

// The written line in code page 1251, converted back by iconv, is the same text.
TEST_F(ChartLineRoundTripTest, LineSurvivesCodePage1251) {
  if (!charttest::fs::exists("/usr/bin/iconv")) GTEST_SKIP() << "iconv is not installed";
  CChart all = FixtureChart();
  std::u16string tail;
  for (char16_t c : CodeAlphabet) tail += c;
  all.TailText = tail + u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  const std::vector<CChart> charts = {FixtureChart(), all,
                                      ComputedChart({"Moscow", At(1985, 3, 14, 7, 30), 3, 0, 55.75,
                                                     37.6167, u"Пётр Ильич", 1, u"Воткинск"})};
  const charttest::fs::path folder = testsupport::MakeScratchFolder("cp1251");
  for (size_t i = 0; i < charts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::u16string line = charts[i].EncodeText(false);
    const std::string bytes = ToCp1251(line);
    EXPECT_EQ(FromCp1251(bytes), line);
    const charttest::fs::path file = folder / ("line" + std::to_string(i) + ".ovk");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before iconv starts. Binary mode keeps them unchanged.
    std::ofstream(file, std::ios::binary) << bytes;
    std::FILE* pipe = popen(("/usr/bin/iconv -f CP1251 -t UTF-8 " + file.string()).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string utf8;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) utf8.append(buffer, read);
    // The loop above has read to the end of the pipe, so iconv could finish its output, and a
    // status other than 0 means that it rejected the bytes.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(utf8, Utf8(line));
  }
}

}  // namespace
