/*
 * Checks the one-line text form of a chart in both directions against a line worked out by hand.
 * Encoding tests compare the fixture chart's output with the constants; decoding tests join the
 * same constants, then cut, spoil or replace a part and read the result. Where a read may leave
 * fields alone, it starts from a chart of sentinel values, so an untouched field differs from one
 * read as zero. Offsets are written as the prefix length, 3, plus the start of a section, so a
 * change in a section's width shifts them in many tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroOptions.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/chart/CChart.h"
#include "astro/codec/ChartLineCodec.h"
#include "astro/chart/CodeAlphabet.h"
#include "astro/tests/ChartLineExpect.h"
#include "astro/tests/ChartLineFixture.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"

namespace {

using chartline::At;
using chartline::FixtureChart;
using chartline::kThird;
using chartline::Utf8;

// The fixture's line, part by part, worked out by hand from the alphabet.
constexpr std::u16string_view kPrefix = u"QF2";
// One character per body, holding orbit * 7 + dignity. In the code alphabet the digits stand for
// themselves, A starts at 10 and a at 36. The second character here, A, is 10 and so means orbit 1
// and dignity 3.
constexpr std::u16string_view kSectionA = u"[AG0P|{\\3:7E7S";
// Two characters per body: a sign letter, in lower case when the body is retrograde, then the
// position inside the sign in thirds of a degree. The first pair, Ej, is sign 4 and 45 thirds,
// which is 15 degrees.
constexpr std::u16string_view kSectionB = u"EjDAf{A0lyIMGUhFJik`B1c2HoLP";
// The year takes two characters, J for 19 and ] for 85, giving 1985. Then come month 3, day E
// (14), hour 7, minute U (30), the zone, and three characters for whole degrees, in which t is
// latitude 55 and b is longitude 37.
constexpr std::u16string_view kSectionC = u"J]3E7UR0tb";
// Two zone characters, five characters with the chain ends of ten bodies, two bodies to a
// character, and seven with the digits. The zone pair is a bit mask on top of 64: H is 64 + 8, so
// body 3, and X is 64 + 8 + 16, so bodies 8 and 9.
constexpr std::u16string_view kSectionD = u"HX035t{CYu<|CY";
// The first character is the length of the text: B is 11.
constexpr std::u16string_view kName = u"BИван Петров";
constexpr std::u16string_view kSex = u"1";
// U is 30, the length of the whole text after it, separators included. The items are name,
// latitude, longitude, zone mode and zone offset.
constexpr std::u16string_view kPlace = u"UМосква;55n45;37e30;0;+03:00:00";
// The level count, A for 10, then a pair per body: the cell and the second angle in thirds of a
// degree. A cell is column * levels + row, so U (30) in the sixth pair puts body 5 in column 3,
// row 0.
constexpr std::u16string_view kSectionE = u"A001CC0KU30U0e0o0y0+{,0?0@0°0";
constexpr std::u16string_view kFlag = u"1";
constexpr std::u16string_view kTail = u"QFCS0A0A0A";

std::u16string Join(std::initializer_list<std::u16string_view> parts) {
  std::u16string text;
  for (std::u16string_view part : parts) text += part;
  return text;
}

std::u16string FixtureLine() {
  return Join({kPrefix, kSectionA, kSectionB, kSectionC, kSectionD, kName, kSex, kPlace, kSectionE,
               kFlag, kTail});
}

class ChartLineCodecTest : public ::testing::Test {
 protected:
  // Both settings are global and outlive a test, so they are put into a known state before each
  // one. Otherwise the result could depend on the order in which tests run.
  void SetUp() override {
    EngineOptions().SolarTime = false;
    AtlasZoneGroups().clear();
  }
};

// A chart whose every field the line can carry holds a value that no line gives.
CChart SentinelChart() {
  // Tests compare against these values to prove that a field was not written. The numbers have to
  // stay different from what the fixture line holds, or a wrongly read field would go unnoticed.
  CChart chart;
  for (PlanetRec& body : chart.Planets) {
    body.Orbit = 99;
    body.Dignity = 99;
    body.CentreGroup = 99;
    body.Sign = 50;
    body.Ruler = 50;
    body.Retrograde = true;
    body.PosRad = -1;
    body.Zone = true;
    body.ChainEnd = 77;
    body.Digit = 77;
    body.Column = 77;
    body.Row = 77;
    body.SecondAngle = -1;
  }
  chart.Name = u"sentinel";
  chart.Sex = 7;
  chart.Place = u"sentinel place";
  chart.Latitude = -1.5;
  chart.Longitude = -2.5;
  chart.ZoneMode = 5;
  chart.ZoneOffset = 0.5;
  chart.LocalMoment = At(1111, 1, 1, 1, 1);
  chart.JulianDayUT = -1;
  chart.LevelCount = 3;
  chart.TailFlag = true;
  chart.TailText = u"keep";
  chart.TailPositions = u"keep";
  return chart;
}

// A chart line of a file is a whole line: each cut before its tail flag, a line of one code
// character, a bad flag, prefix or level count, or a line longer than any the writer makes is
// none; the tail after the flag is free text.
TEST_F(ChartLineCodecTest, OnlyAWholeLineIsAChartLine) {
  const std::u16string line = FixtureLine();
  EXPECT_TRUE(IsChartLine(line));
  EXPECT_TRUE(IsChartLine(FixtureChart().EncodeText(false)));
  EXPECT_TRUE(
      IsChartLine(Join({kSectionA, kSectionB, kSectionC, kName, kSex, kPlace, kSectionE, kFlag})))
      << "version 0";
  // The tail is the last part and the flag is the single character before it. The fixture line has
  // 153 characters and a tail of 10, so the flag stands at index 142.
  const size_t flagAt = line.size() - kTail.size() - 1;
  // The upper bound is included: a cut of length flagAt holds all the positions but not yet the
  // flag, and must still be refused. One character more makes the line whole, as the check after
  // the loop shows.
  for (size_t length = 0; length <= flagAt; ++length) {
    EXPECT_FALSE(IsChartLine(line.substr(0, length))) << length;
  }
  EXPECT_TRUE(IsChartLine(line.substr(0, flagAt + 1)));
  // Padding goes into the tail, which is free text, so only the length limit can decide between
  // this line and the one that is a character longer.
  const std::u16string longest = line + std::u16string(kLongestChartLine - line.size(), u'0');
  EXPECT_TRUE(IsChartLine(longest));
  EXPECT_FALSE(IsChartLine(longest + u'0'));
  EXPECT_FALSE(IsChartLine(std::u16string(1000, u'A')));
  EXPECT_FALSE(IsChartLine(std::u16string(kLongestChartLine + 1, u'A')));
  // Each case overwrites one character and keeps the length, so the refusal comes from the value
  // alone. The level count is the first character of section E, which lies directly before the
  // flag; 52 and 66 are the starts of section D and of the name, counted after the prefix.
  const struct {
    const char* what;
    size_t at;
    char16_t c;
  } spoilt[] = {
      {"flag", flagAt, u'2'},
      {"level count", flagAt - kSectionE.size(), u'0'},
      {"version", 2, u'3'},
      {"section D", kPrefix.size() + 52, u' '},
      {"name length", kPrefix.size() + 66, u'~'},
  };
  for (const auto& c : spoilt) {
    std::u16string bad = line;
    bad[c.at] = c.c;
    EXPECT_FALSE(IsChartLine(bad)) << c.what;
  }
}

TEST_F(ChartLineCodecTest, FixtureLineIsWrittenCharacterByCharacter) {
  const std::u16string line = FixtureChart().EncodeText(false);
  EXPECT_EQ(Utf8(line), Utf8(FixtureLine()));
  struct Part {
    const char* name;
    std::u16string_view text;
  };
  const Part parts[] = {{"prefix", kPrefix}, {"A", kSectionA}, {"B", kSectionB}, {"C", kSectionC},
                        {"D", kSectionD},    {"name", kName},  {"sex", kSex},    {"place", kPlace},
                        {"E", kSectionE},    {"flag", kFlag},  {"tail", kTail}};
  size_t at = 0;
  // The whole line was compared above; this second pass names the part and the character that
  // differ. The assertion on the index stops the test before it reads past the end of a line that
  // came out too short.
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    for (size_t i = 0; i < part.text.size(); ++i) {
      ASSERT_LT(at + i, line.size());
      EXPECT_EQ(int(line[at + i]), int(part.text[i])) << "character " << i;
    }
    at += part.text.size();
  }
  EXPECT_EQ(at, line.size());
  // After the prefix: A at 0, B at 14, C at 42, D at 52, the name at 66.
  EXPECT_EQ(line.substr(3 + 52, 14), kSectionD);
  EXPECT_EQ(line[3 + 66], CodeChar(11));
}

TEST_F(ChartLineCodecTest, ZoneCharactersAreCharacterCodesNotAlphabetValues) {
  CChart chart = FixtureChart();
  // With all zones cleared both characters are the bare base 64, which is @. Setting one body at a
  // time then shows its own bit.
  for (PlanetRec& body : chart.Planets) body.Zone = false;
  EXPECT_EQ(Utf8(chart.EncodeText(false).substr(3 + 52, 2)), "@@");
  struct Case {
    int body;
    char16_t first, second;
  };
  // Bodies 0 to 4 use bits 0 to 4 of the first character and bodies 5 to 9 the same bits of the
  // second. Body 4 therefore gives 64 + 16 and body 5 gives 64 + 1 in the other character. Bodies
  // from 10 on have no bit, so their zone is not written.
  const Case cases[] = {{0, 64 + 1, u'@'},  {4, 64 + 16, u'@'}, {5, u'@', 64 + 1},
                        {9, u'@', 64 + 16}, {10, u'@', u'@'},   {13, u'@', u'@'}};
  for (const Case& c : cases) {
    CChart one = chart;
    one.Planets[c.body].Zone = true;
    const std::u16string line = one.EncodeText(false);
    EXPECT_EQ(int(line[3 + 52]), int(c.first)) << c.body;
    EXPECT_EQ(int(line[3 + 53]), int(c.second)) << c.body;
  }
  for (PlanetRec& body : chart.Planets) body.Zone = true;
  const std::u16string line = chart.EncodeText(false);
  // 31 is the sum of the five bits 1 + 2 + 4 + 8 + 16; the bodies from 10 on add nothing to it.
  EXPECT_EQ(int(line[3 + 52]), 64 + 31);
  EXPECT_EQ(int(line[3 + 53]), 64 + 31);
}

TEST_F(ChartLineCodecTest, BaseRecordHasNoPrefixAndNoName) {
  const std::u16string line = FixtureChart().EncodeText(true);
  EXPECT_EQ(Utf8(line), Utf8(Join({kSectionA, kSectionB, kSectionC, kSectionD, kSex, kPlace,
                                   kSectionE, kFlag, kTail})));
  CChart read;
  // The same flag has to be given for writing and for reading. A base record starts directly with
  // section A, and its sex character follows section D, where the other form has the name's
  // length.
  read.DecodeText(line, true);
  const CChart want = FixtureChart();
  chartline::ExpectLineFields(want, read, false, u"Москва");
  EXPECT_EQ(Utf8(read.Name), "");
}

TEST_F(ChartLineCodecTest, VersionOneHasNoDigitsAndTheNameAt59) {
  // In version 1 section D stops after the zone pair and the five chain end characters, so the
  // name starts at 52 + 7 = 59 and not at 66.
  const std::u16string line = Join({u"QF1", kSectionA, kSectionB, kSectionC, kSectionD.substr(0, 7),
                                    kName, kSex, kPlace, kSectionE, kFlag, kTail});
  EXPECT_EQ(line.substr(3 + 59, kName.size()), kName);
  CChart read;
  read.DecodeText(line, false);
  const CChart want = FixtureChart();
  EXPECT_EQ(Utf8(read.Name), "Иван Петров");
  EXPECT_EQ(Utf8(read.Place), "Москва");
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    // The version has no digits, so they stay at the value of a new body, while the zones and
    // chain ends are still read.
    EXPECT_EQ(read.Planets[i].Digit, 0) << i;
    EXPECT_EQ(read.Planets[i].Row, want.Planets[i].Row) << i;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(read.Planets[i].Zone, want.Planets[i].Zone) << i;
    EXPECT_EQ(read.Planets[i].ChainEnd, want.Planets[i].ChainEnd) << i;
  }
  EXPECT_TRUE(read.TailFlag);
}

TEST_F(ChartLineCodecTest, LineWithoutPrefixIsVersionZeroWithTheNameAt52) {
  // A missing prefix and an explicit QF0 mean the same version, which has no section D. The name
  // follows sections A, B and C directly, at 14 + 28 + 10 = 52.
  for (std::u16string_view prefix : {std::u16string_view(), std::u16string_view(u"QF0")}) {
    const std::u16string line = Join(
        {prefix, kSectionA, kSectionB, kSectionC, kName, kSex, kPlace, kSectionE, kFlag, kTail});
    EXPECT_EQ(line.substr(prefix.size() + 52, kName.size()), kName);
    CChart read;
    read.DecodeText(line, false);
    EXPECT_EQ(Utf8(read.Name), "Иван Петров");
    EXPECT_EQ(read.Sex, 1);
    EXPECT_EQ(Utf8(read.Place), "Москва");
    // Column 3 comes from section E, so it shows that the reader was still aligned after skipping
    // the missing section.
    EXPECT_EQ(read.Planets[5].Column, 3);
    for (int i = 0; i < 10; ++i) {
      EXPECT_FALSE(read.Planets[i].Zone) << i;
      EXPECT_EQ(read.Planets[i].ChainEnd, kNoPlanet) << i;
      EXPECT_EQ(read.Planets[i].Digit, 0) << i;
    }
  }
}

TEST_F(ChartLineCodecTest, CoordinatesOutsideSectionCAreReadFromThePlace) {
  struct Case {
    double latitude, longitude;
    const char16_t* code;  // characters 7..9 of section C
    const char* latitudeText;
    const char* longitudeText;
  };
  // One character can hold a degree from 0 to 100, so a southern latitude, a western longitude or
  // a longitude such as 120 is written as 0 in section C. Longitude 100 still fits, as ±. The
  // place text has the exact value, and its letter carries the sign, which keeps -0.5 apart from
  // 0.5 although both have 00 degrees.
  const Case cases[] = {
      {-33.5, 151.25, u"000", "33s30", "151e15"}, {-12.25, -77.0, u"000", "12s15", "77w00"},
      {40.75, -74.0, u"0e0", "40n45", "74w00"},   {55.75, 100.5, u"0t±", "55n45", "100e30"},
      {55.75, 120.25, u"0t0", "55n45", "120e15"}, {-0.5, -0.25, u"000", "00s30", "00w15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitudeText);
    CChart chart = FixtureChart();
    chart.Latitude = c.latitude;
    chart.Longitude = c.longitude;
    const std::u16string line = chart.EncodeText(false);
    EXPECT_EQ(line.substr(3 + 42 + 7, 3), c.code);
    EXPECT_NE(Utf8(line).find(std::string(";") + c.latitudeText + ";" + c.longitudeText + ";"),
              std::string::npos);
    CChart read;
    read.DecodeText(line, false);
    EXPECT_DOUBLE_EQ(read.Latitude, c.latitude);
    EXPECT_DOUBLE_EQ(read.Longitude, c.longitude);
  }
}

// Place texts of other writers with quotes in the name keep their coordinates and zone.
TEST_F(ChartLineCodecTest, QuotesInThePlaceNameOfAnotherWriter) {
  struct Case {
    const char16_t* place;
    const char* name;
  };
  // Quotes count as delimiters only when the name begins with one: they are then removed, and a
  // semicolon between them belongs to the name. A quote further on is an ordinary character, even
  // without a partner, and must not swallow the coordinates that follow.
  const Case cases[] = {
      {u"посёлок \"Красный Октябрь\";55n45;37e30;0;+03:00:00", "посёлок \"Красный Октябрь\""},
      {u"посёлок \"Красный;55n45;37e30;0;+03:00:00", "посёлок \"Красный"},
      {u"\"Красный Октябрь\";55n45;37e30;0;+03:00:00", "Красный Октябрь"},
      {u"\"Москва;центр\";55n45;37e30;0;+03:00:00", "Москва;центр"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string place = LengthPrefixedText(c.place);
    CChart read = SentinelChart();
    read.DecodeText(Join({kPrefix, kSectionA, kSectionB, kSectionC, kSectionD, kName, kSex, place,
                          kSectionE}),
                    false);
    EXPECT_EQ(Utf8(read.Place), c.name);
    EXPECT_DOUBLE_EQ(read.Latitude, 55.75);
    EXPECT_DOUBLE_EQ(read.Longitude, 37.5);
    EXPECT_EQ(read.ZoneMode, 0);
    EXPECT_DOUBLE_EQ(read.ZoneOffset, 3.0 / 24);
  }
}

TEST_F(ChartLineCodecTest, TailFollowsThePositions) {
  struct Case {
    const char16_t* after;  // what follows section E
    bool flag;
    const char* text;
    bool positions;
  };
  // The positions text is kept only when the flag is 1. With flag 0 the tail text is still read. A
  // missing flag or another character gives false and an empty text, and the sentinel's old tail
  // values are cleared in these cases too.
  const Case cases[] = {{u"", false, "", false},
                        {u"1", true, "", true},
                        {u"1QFCS0A", true, "QFCS0A", true},
                        {u"0QFCS0A", false, "QFCS0A", false},
                        {u"x", false, "", false}};
  const std::u16string head =
      Join({kPrefix, kSectionA, kSectionB, kSectionC, kSectionD, kName, kSex, kPlace, kSectionE});
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.after));
    CChart read = SentinelChart();
    read.DecodeText(head + c.after, false);
    EXPECT_EQ(read.TailFlag, c.flag);
    EXPECT_EQ(Utf8(read.TailText), c.text);
    EXPECT_EQ(Utf8(read.TailPositions), c.positions ? Utf8(kSectionE) : "");
  }
}

TEST_F(ChartLineCodecTest, EveryTruncationReadsAsFarAsItGoes) {
  const std::u16string line = FixtureLine();
  const CChart want = FixtureChart();
  const CChart sentinel = SentinelChart();
  // Ends of the sections, counted from the start of the line.
  const size_t endA = 3 + 14, endB = endA + 28, endC = endB + 10, endD = endC + 14;
  const size_t endName = endD + kName.size(), endSex = endName + 1;
  // The 29 characters of section E are the level count and a pair for each of fourteen bodies.
  const size_t endPlace = endSex + kPlace.size(), endE = endPlace + 29;
  for (size_t n = 0; n <= line.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "length " << n);
    CChart read = SentinelChart();
    read.DecodeText(std::u16string_view(line).substr(0, n), false);
    for (int i = 0; i < kFormulaBodyCount; ++i) {
      const PlanetRec& got = read.Planets[i];
      const PlanetRec& w = n >= endA ? want.Planets[i] : sentinel.Planets[i];
      EXPECT_EQ(got.Orbit, w.Orbit) << i;
      EXPECT_EQ(got.Dignity, w.Dignity) << i;
      EXPECT_EQ(got.Sign, (n >= endB ? want : sentinel).Planets[i].Sign) << i;
      if (i < 10) {
        EXPECT_EQ(got.ChainEnd, (n >= endD ? want : sentinel).Planets[i].ChainEnd) << i;
      }
      EXPECT_EQ(got.Digit, (n >= endD ? want : sentinel).Planets[i].Digit) << i;
      // Section E is read character by character, unlike the earlier ones. The level count is at
      // endPlace, so body i has its cell at endPlace + 1 + 2 * i, which is present from length
      // endPlace + 2 + 2 * i. Its angle follows one character later.
      const bool cell = n >= endPlace + 2 + 2 * size_t(i);
      const bool angle = n >= endPlace + 3 + 2 * size_t(i);
      EXPECT_EQ(got.Column, (cell ? want : sentinel).Planets[i].Column) << i;
      EXPECT_EQ(got.Row, (cell ? want : sentinel).Planets[i].Row) << i;
      // The line stores the angle in thirds of a degree, so the value read may differ from the
      // exact one by the rounding.
      EXPECT_NEAR(got.SecondAngle, (angle ? want : sentinel).Planets[i].SecondAngle, kThird) << i;
    }
    EXPECT_EQ(read.LocalMoment, (n >= endC ? want : sentinel).LocalMoment);
    // The sentinel's day must survive unchanged up to the end of section C and be replaced from
    // there on. The comparison with n < endC checks both halves.
    EXPECT_EQ(read.JulianDayUT == sentinel.JulianDayUT, n < endC);
    if (n >= endC) {
      EXPECT_NEAR(read.JulianDayUT, want.JulianDayUT, 1e-9);
    }
    EXPECT_EQ(Utf8(read.Name), Utf8((n >= endName ? want : sentinel).Name));
    EXPECT_EQ(read.Sex, (n >= endSex ? want : sentinel).Sex);
    EXPECT_EQ(Utf8(read.Place), Utf8((n >= endPlace ? want : sentinel).Place));
    EXPECT_EQ(read.ZoneMode, (n >= endPlace ? want : sentinel).ZoneMode);
    EXPECT_EQ(read.LevelCount, (n > endPlace ? want : sentinel).LevelCount);
    // Section C holds whole degrees, the place part the exact ones.
    const double latitude = n >= endPlace ? 55.75 : n >= endC ? 55.0 : sentinel.Latitude;
    EXPECT_DOUBLE_EQ(read.Latitude, latitude);
    // Without a first character of section E the tail fields are left alone. From the level count
    // on they are cleared, and they are filled only once the flag is there, one character after
    // endE.
    if (n <= endPlace) {
      EXPECT_TRUE(read.TailFlag);
      EXPECT_EQ(Utf8(read.TailText), "keep");
    } else if (n <= endE) {
      EXPECT_FALSE(read.TailFlag);
      EXPECT_EQ(Utf8(read.TailText), "");
      EXPECT_EQ(Utf8(read.TailPositions), "");
    } else {
      EXPECT_TRUE(read.TailFlag);
      EXPECT_EQ(Utf8(read.TailPositions), Utf8(kSectionE));
      EXPECT_EQ(Utf8(read.TailText), Utf8(kTail.substr(0, n - endE - 1)));
    }
  }
}

TEST_F(ChartLineCodecTest, LineEndingInsideSectionDLeavesItUnread) {
  const std::u16string line = FixtureLine();
  // The cuts leave 1 and 13 of the section's 14 characters. Even with 13, where the zones and
  // chain ends are all present, nothing of the section may be taken over, while section C before
  // it is read.
  for (size_t cut : {3u + 52u + 1u, 3u + 52u + 13u}) {
    CChart read = SentinelChart();
    read.DecodeText(std::u16string_view(line).substr(0, cut), false);
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(read.Planets[i].Zone) << i;
      EXPECT_EQ(read.Planets[i].ChainEnd, 77) << i;
    }
    EXPECT_EQ(read.LocalMoment, FixtureChart().LocalMoment);
    EXPECT_NEAR(read.JulianDayUT, FixtureChart().JulianDayUT, 1e-9);
  }
}

TEST_F(ChartLineCodecTest, WidthZeroLeavesPositionsFlagAndTailUnread) {
  // The space and the quote are outside the code alphabet and read as 0, the same as the first
  // case. A cell is divided by the level count to find its column, so a count of 0 cannot place
  // any body.
  for (char16_t width : {u'0', u' ', u'"'}) {
    std::u16string e(kSectionE);
    e[0] = width;
    CChart read = SentinelChart();
    read.DecodeText(Join({kPrefix, kSectionA, kSectionB, kSectionC, kSectionD, kName, kSex, kPlace,
                          e, kFlag, kTail}),
                    false);
    EXPECT_EQ(Utf8(read.Place), "Москва");
    EXPECT_EQ(read.LevelCount, 3);
    EXPECT_EQ(read.Planets[3].Column, 77);
    EXPECT_TRUE(read.TailFlag);
    // The flag is true both in the sentinel and in the line; the two texts that still say keep are
    // what show that nothing after the count was read.
    EXPECT_EQ(Utf8(read.TailText), "keep");
    EXPECT_EQ(Utf8(read.TailPositions), "keep");
    EXPECT_FALSE(read.DecodePositions(e));
  }
}

TEST_F(ChartLineCodecTest, SignLettersOutsideTheTwelveGiveNoSign) {
  struct Case {
    char16_t letter;
    int sign;
    bool retrograde;
  };
  // A to L are signs 0 to 11, and a to l are the same signs retrograde. Any other letter, M and m
  // included, gives 127 for both sign and ruler and leaves the body direct.
  const Case cases[] = {{u'A', 0, false},   {u'L', 11, false},      {u'a', 0, true},
                        {u'l', 11, true},   {u'M', 127, false},     {u'm', 127, false},
                        {u'@', 127, false}, {u'`', 127, false},     {u'z', 127, false},
                        {u'Z', 127, false}, {u' ', 127, false},     {u'\u00C0', 127, false},
                        {u'Я', 127, false}, {u'\u00EF', 127, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.letter));
    std::u16string line = FixtureLine();
    // Index 14 after the prefix is the Sun's sign letter. Its position character stays j, so 45
    // thirds must be read even when the sign is not valid.
    line[3 + 14] = c.letter;
    CChart read;
    read.DecodeText(line, false);
    const PlanetRec& sun = read.Planets[kSun];
    EXPECT_EQ(sun.Sign, c.sign);
    EXPECT_EQ(sun.Retrograde, c.retrograde);
    EXPECT_EQ(sun.Ruler, c.sign == 127 ? 127 : SignRuler(c.sign, kFormulaOwnership));
    EXPECT_NEAR(sun.PosRad, 45 * kThird, 1e-12);
  }
}

TEST_F(ChartLineCodecTest, CellsAreClampedToTheGrid) {
  struct Case {
    int width, cell, column, row;
  };
  // The column is cell / width, at most 29, and the row is cell % width, at most 13. Cell 99 with
  // width 2 gives 49, cut to 29, and row 1; with width 50 it gives column 1 and row 49, cut to 13.
  const Case cases[] = {{1, 100, 29, 0}, {100, 99, 0, 13}, {2, 99, 29, 1}, {50, 99, 1, 13},
                        {14, 99, 7, 1},  {10, 99, 9, 9},   {3, 100, 29, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.cell);
    // 29 characters make a complete section, so the decoder accepts it; only the count and the
    // cell of body 0 matter here.
    std::u16string code(29, u'0');
    code[0] = CodeChar(c.width);
    code[1] = CodeChar(c.cell);
    CChart chart;
    ASSERT_TRUE(chart.DecodePositions(code));
    EXPECT_EQ(chart.LevelCount, c.width);
    EXPECT_EQ(chart.Planets[0].Column, c.column);
    EXPECT_EQ(chart.Planets[0].Row, c.row);
  }
}

TEST_F(ChartLineCodecTest, CharactersOutsideTheAlphabetReadAsZero) {
  std::u16string line = FixtureLine();
  line[3 + 0] = u' ';            // Sun's orbit and dignity
  line[3 + 14 + 3] = u'"';       // Moon's position
  line[3 + 42 + 2] = u'\u2030';  // the month
  line[3 + 52 + 2] = u'я';       // chain ends of Sun and Moon
  CChart read;
  read.DecodeText(line, false);
  EXPECT_EQ(read.Planets[kSun].Orbit, 0);
  EXPECT_EQ(read.Planets[kSun].Dignity, 0);
  EXPECT_EQ(read.Planets[kSun].CentreGroup, 0);
  EXPECT_EQ(read.Planets[kMoon].PosRad, 0.0);
  // One character holds both chain ends, so both become 0. That is a body number and not
  // kNoPlanet.
  EXPECT_EQ(read.Planets[kSun].ChainEnd, 0);
  EXPECT_EQ(read.Planets[kMoon].ChainEnd, 0);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = false;
  read.LocalMoment.Get(year, month, day, hour, minute, second, ad);
  EXPECT_EQ(year, 1985);
  EXPECT_EQ(month, 1);  // month 0 is corrected to January
  EXPECT_EQ(day, 14);
}

TEST_F(ChartLineCodecTest, ChartBeforeTheCommonEraCarriesTheMarker) {
  CChart chart = FixtureChart();
  chart.SetMoment(At(500, 3, 15, 12, 0, false), 2.0 / 24.0);
  const std::u16string line = chart.EncodeText(false);
  // The marker is a sixth item of the place text and counts in its length, which rises from 30 to
  // 33. The search below includes the length character for that reason.
  const std::u16string placeText = u"Москва;55n45;37e30;0;+02:00:00;BC";
  EXPECT_NE(line.find(CodeChar(int(placeText.size())) + placeText), std::u16string::npos);
  // The two characters are 5 and 0, so 5 * 100 + 0. The era is not visible here, only in the
  // marker.
  EXPECT_EQ(line.substr(3 + 42, 2), u"50");  // year 500 as written
  CChart read;
  read.DecodeText(line, false);
  EXPECT_FALSE(read.LocalMoment.IsAD());
  EXPECT_EQ(read.LocalMoment.GetYear(), 500);
  EXPECT_DOUBLE_EQ(read.JulianDayUT, chart.JulianDayUT);
  chartline::ExpectLineFields(chart, read, true, u"Москва");
  EXPECT_EQ(Utf8(read.EncodeText(false)), Utf8(line));

  // The same line without the marker, as older programs wrote it, reads in the common era.
  std::u16string old = line;
  const size_t at = old.find(u";BC");
  old.erase(at, 3);
  const size_t lengthAt = old.find(u"Москва") - 1;
  // The length character must drop by the three removed characters. Otherwise the place would take
  // in the start of section E and shift everything after it; the column check at the end would
  // show that.
  old[lengthAt] = CodeChar(CodeValue(old[lengthAt]) - 3);
  CChart ce;
  ce.DecodeText(old, false);
  EXPECT_TRUE(ce.LocalMoment.IsAD());
  EXPECT_EQ(ce.LocalMoment.GetYear(), 500);
  EXPECT_EQ(Utf8(ce.Place), "Москва");
  EXPECT_EQ(ce.Planets[9].Column, 7);
}

TEST_F(ChartLineCodecTest, LineBreaksBecomeBarsAndTheFileKeepsOneLinePerPerson) {
  CChart first = FixtureChart();
  // A pair of carriage return and line feed becomes one bar, and so does either character alone.
  // Without this a name with a break would split one person over two lines of the file.
  first.Name = u"Анна\r\nМария\nX\rY";
  first.Place = u"Село\r\nНовое;Заречье";
  first.TailText = u"a\r\nb\nc";
  CChart second = FixtureChart();
  second.Name = u"Второй";
  const std::u16string line = first.EncodeText(false);
  EXPECT_EQ(line.find_first_of(u"\r\n"), std::u16string::npos);
  EXPECT_NE(line.find(u"Анна|Мария|X|Y"), std::u16string::npos);
  const std::u16string file = line + u"\r\n" + second.EncodeText(false) + u"\r\n";
  const CTextSplitter lines(file, u'\n', false, false);
  // The break after the last line must not count as a third, empty line.
  ASSERT_EQ(lines.Count(), 2);
  CChart a, b;
  a.DecodeText(lines.ItemView(0), false);
  b.DecodeText(lines.ItemView(1), false);
  EXPECT_EQ(Utf8(a.Name), "Анна|Мария|X|Y");
  // The semicolon in the name becomes a colon, since it would otherwise end the name and push the
  // coordinates out of their places.
  EXPECT_EQ(Utf8(a.Place), "Село|Новое:Заречье");
  EXPECT_EQ(Utf8(a.TailText), "a|b|c");
  EXPECT_DOUBLE_EQ(a.Latitude, 55.75);
  EXPECT_EQ(Utf8(b.Name), "Второй");
  EXPECT_EQ(Utf8(b.TailText), "QFCS0A0A0A");
}

TEST_F(ChartLineCodecTest, LongPlaceKeepsCoordinatesModeAndZone) {
  struct Case {
    int placeLength;
    bool bce;
    size_t keptLength;  // of the place name
  };
  // The rest ";33s30;151e15;-1;+10:00:00" takes 26 characters, ";BC" three more.
  const Case cases[] = {{80, false, 74}, {80, true, 71}, {74, false, 74}, {60, true, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.placeLength << (c.bce ? " BCE" : ""));
    CChart chart = FixtureChart();
    chart.Place = std::u16string(size_t(c.placeLength), u'П');
    chart.Latitude = -33.5;
    chart.Longitude = 151.25;
    chart.ZoneMode = -1;
    chart.SetMoment(At(1990, 1, 15, 10, 0, !c.bce), 10.0 / 24.0);
    const std::u16string line = chart.EncodeText(false);
    CChart read;
    read.DecodeText(line, false);
    EXPECT_EQ(read.Place.size(), c.keptLength);
    EXPECT_EQ(Utf8(read.Place), Utf8(chart.Place.substr(0, c.keptLength)));
    EXPECT_DOUBLE_EQ(read.Latitude, -33.5);
    EXPECT_DOUBLE_EQ(read.Longitude, 151.25);
    EXPECT_EQ(read.ZoneMode, -1);
    EXPECT_NEAR(read.ZoneOffset, 10.0 / 24.0, 1e-12);
    EXPECT_EQ(read.LocalMoment.IsAD(), !c.bce);
  }
}

TEST_F(ChartLineCodecTest, PlaceSeparatorsBecomeColons) {
  CChart chart = FixtureChart();
  chart.Place = u"Ростов;на;Дону";
  CChart read;
  read.DecodeText(chart.EncodeText(false), false);
  EXPECT_EQ(Utf8(read.Place), "Ростов:на:Дону");
  EXPECT_DOUBLE_EQ(read.Longitude, 37.5);
}

TEST_F(ChartLineCodecTest, EmptyPlaceReadsBackEmpty) {
  CChart chart = FixtureChart();
  chart.Place.clear();
  const std::u16string line = chart.EncodeText(false);
  // The text starts with the separator when the name is empty, so the other items keep their
  // positions.
  EXPECT_NE(line.find(u";55n45;37e30;0;+03:00:00"), std::u16string::npos);
  CChart read = SentinelChart();
  read.DecodeText(line, false);
  // An empty name is a real value and replaces the sentinel, unlike the # mark, which keeps the
  // old name.
  EXPECT_EQ(Utf8(read.Place), "");
  EXPECT_DOUBLE_EQ(read.Latitude, 55.75);
  EXPECT_DOUBLE_EQ(read.Longitude, 37.5);
  EXPECT_EQ(read.ZoneMode, 0);
  EXPECT_NEAR(read.ZoneOffset, 3.0 / 24.0, 1e-12);
}

TEST_F(ChartLineCodecTest, PlaceItemsMissingOrMarkedAbsentKeepTheirFields) {
  struct Case {
    const char16_t* place;
    const char* name;
    double latitude, longitude;
    int mode;
    double zoneHours;
  };
  // The sentinel's values: -1.5, -2.5, mode 5, zone 12 hours; section C gives 55, 37 and 3 hours.
  const Case cases[] = {
      {u"Город", "Город", 55, 37, 5, 3},
      {u"#;#;#;#;#", "sentinel place", 55, 37, 5, 3},
      {u"Город;10n30;#;-1;+05:30:00", "Город", 10.5, 37, -1, 5.5},  // winter: no summer hour
      {u"Город;10с30;20з15;0;-05:30", "Город", 10.5, -20.25, 0, -5.5},
      {u"Город;;;0;", "Город", 55, 37, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string place(c.place);
    CChart read = SentinelChart();
    read.DecodeText(Join({kPrefix, kSectionA, kSectionB, kSectionC, kSectionD, kName, kSex,
                          std::u16string(1, CodeChar(int(place.size()))), place, kSectionE}),
                    false);
    EXPECT_EQ(Utf8(read.Place), c.name);
    EXPECT_DOUBLE_EQ(read.Latitude, c.latitude);
    EXPECT_DOUBLE_EQ(read.Longitude, c.longitude);
    EXPECT_EQ(read.ZoneMode, c.mode);
    EXPECT_NEAR(read.ZoneOffset * 24, c.zoneHours, 1e-9);
  }
}

TEST_F(ChartLineCodecTest, DateCodeBuildsTheMomentWithSecondZero) {
  CChart chart;
  // The chart starts with 59 seconds on purpose. The code has no seconds, and the old ones must
  // not remain in the new moment.
  chart.LocalMoment.Set(2001, 2, 3, 4, 5, 59, true, false);
  ASSERT_TRUE(DecodeDateCode(chart, kSectionC));
  EXPECT_EQ(chart.LocalMoment, At(1985, 3, 14, 7, 30));
  EXPECT_DOUBLE_EQ(chart.ZoneOffset, 3.0 / 24.0);
  EXPECT_DOUBLE_EQ(chart.Latitude, 55);
  EXPECT_DOUBLE_EQ(chart.Longitude, 37);
  // Nine characters are one short of a section, so the call reports failure.
  EXPECT_FALSE(DecodeDateCode(chart, kSectionC.substr(0, 9)));
}

TEST_F(ChartLineCodecTest, NumbersOfTwoCharacters) {
  const std::u16string top = {CodeChar(99), CodeChar(99)};
  struct Case {
    int value;
    std::u16string code;
    int back;
  };
  // The value is split into hundreds and rest: 1234 becomes 12 and 34, written C and Y. Values are
  // first limited to 0 to 9999, so -5 gives 00 and 12000 gives the code of 9999.
  const Case cases[] = {{-5, u"00", 0},    {0, u"00", 0},       {7, u"07", 7},
                        {100, u"10", 100}, {1234, u"CY", 1234}, {9999, top, 9999},
                        {12000, top, 9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::u16string code = EncodeNumber2(c.value);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(DecodeNumber2(code), c.back);
  }
  // The reader has no such limit: ± is 100, and 100 * 100 + 100 is 10100. A missing second
  // character counts as 0, so a lone 1 reads as 100.
  EXPECT_EQ(DecodeNumber2(u"±±"), 10100);
  EXPECT_EQ(DecodeNumber2(u"1"), 100);
  EXPECT_EQ(DecodeNumber2(u""), 0);
}

TEST_F(ChartLineCodecTest, LengthPrefixedTextAndDashes) {
  const std::u16string long150(150, u'ж');
  const std::u16string prefixed = LengthPrefixedText(long150);
  // The text is cut to 100 characters, and the length character makes it 101. The length states
  // what was kept, not what was given, or a reader would run into the next part.
  EXPECT_EQ(prefixed.size(), 101u);
  EXPECT_EQ(prefixed[0], CodeChar(100));
  EXPECT_EQ(prefixed.substr(1), long150.substr(0, 100));
  EXPECT_EQ(LengthPrefixedText(u""), u"0");
  EXPECT_EQ(LengthPrefixedText(u"abc"), u"3abc");
  struct Case {
    const char16_t* text;
    const char16_t* trimmed;
  };
  // Only dashes at the start are removed; one after another character stays, and a text of nothing
  // but dashes becomes empty.
  const Case cases[] = {{u"--a-", u"a-"}, {u"---", u""}, {u"", u""}, {u"a--", u"a--"}, {u"-", u""}};
  for (const Case& c : cases) {
    std::u16string text = c.text;
    TrimLeadingDashes(text);
    EXPECT_EQ(text, c.trimmed);
  }
}

TEST_F(ChartLineCodecTest, BodyCodesOfEachKind) {
  const CChart chart = FixtureChart();
  // The three results are pieces of the constants above: the first character of section A, the
  // third pair of B and the tenth pair of E. The last argument is the level count and matters for
  // the cell kind.
  EXPECT_EQ(BodyCode(chart.Planets[kSun], kBodyCodeFormula, 0), u"[");
  EXPECT_EQ(BodyCode(chart.Planets[kMercury], kBodyCodeSign, 0), u"f{");
  EXPECT_EQ(BodyCode(chart.Planets[kPluto], kBodyCodeCell, 10), u"+{");
  // Kind 3 is none of the three kinds, so writing gives an empty text and reading fails below.
  EXPECT_EQ(BodyCode(chart.Planets[kPluto], 3, 10), u"");
  PlanetRec body;
  // Decoding fails on a level count of 0, on an empty text and on an unknown kind.
  EXPECT_FALSE(BodyDecode(body, u"11", kBodyCodeCell, 0, kFormulaOwnership));
  EXPECT_FALSE(BodyDecode(body, u"", kBodyCodeSign, 0, kFormulaOwnership));
  EXPECT_FALSE(BodyDecode(body, u"11", 3, 10, kFormulaOwnership));
  // The ruler follows the chart's own type.
  ASSERT_TRUE(BodyDecode(body, u"HF", kBodyCodeSign, 0, kFormulaSeptener));
  EXPECT_EQ(body.Sign, kScorpio);
  EXPECT_EQ(body.Ruler, SignRuler(kScorpio, kFormulaSeptener));
  // Orbits from 11 on read as centre groups.
  ASSERT_TRUE(BodyDecode(body, std::u16string(1, CodeChar(11 * 7 + 2)), kBodyCodeFormula, 0, 6));
  EXPECT_EQ(body.Orbit, 0);
  EXPECT_EQ(body.CentreGroup, 1);
  EXPECT_EQ(body.Dignity, 2);
}

// Angles in the last ten minutes of a sign stay in it, the second angle as the position.
TEST_F(ChartLineCodecTest, BothAnglesStayInTheirSign) {
  struct Case {
    double degrees;
    int thirds;
  };
  // Angles are rounded to the nearest third of a degree: 29 degrees 35 minutes is 88.75 thirds and
  // gives 89, while 25 minutes gives 88. 29.99 degrees would round to 90, the start of the next
  // sign, so it is held at 89.
  const Case cases[] = {{29.0 + 40.0 / 60, 89}, {29.0 + 45.0 / 60, 89}, {29.99, 89},
                        {29.0 + 35.0 / 60, 89}, {29.0 + 25.0 / 60, 88}, {0.1, 0}};
  for (const Case& c : cases) {
    PlanetRec body;
    body.PosRad = c.degrees * std::numbers::pi / 180;
    body.SecondAngle = body.PosRad;
    const std::u16string sign = BodyCode(body, kBodyCodeSign, 0);
    const std::u16string cell = BodyCode(body, kBodyCodeCell, 10);
    EXPECT_EQ(CodeValue(sign[1]), c.thirds) << c.degrees;
    EXPECT_EQ(CodeValue(cell[1]), c.thirds) << c.degrees;
    PlanetRec read;
    ASSERT_TRUE(BodyDecode(read, cell, kBodyCodeCell, 10, kFormulaOwnership));
    EXPECT_LT(read.SecondAngle, std::numbers::pi / 6) << c.degrees;
  }
}

// The fuzz target's seeds are this test's lines: the first byte picks the form, the rest is
// the line in code page 1251.
TEST_F(ChartLineCodecTest, FuzzSeedsAreTheTestLines) {
  const std::filesystem::path folder =
      std::filesystem::path(VELMORA_SOURCE_DIR) / "astro/fuzz/codec/corpus/ChartLineFuzz";
  // A missing or empty file gives form -1 and an empty text, so it fails the comparisons instead
  // of reading a first byte that is not there. Binary mode keeps the bytes as stored.
  auto seed = [&folder](const char* name, int& form) {
    std::ifstream in(folder / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    form = bytes.empty() ? -1 : static_cast<unsigned char>(bytes[0]);
    return bytes.empty() ? std::u16string() : FromCp1251(std::string_view(bytes).substr(1));
  };
  int form = 0;
  // The call sets form as well, so it has to come before the check of form. A change to the
  // fixture or to the format means that the seed files must be rewritten too.
  EXPECT_EQ(Utf8(seed("v2-full", form)), Utf8(FixtureLine()));
  EXPECT_EQ(form, 0);
  EXPECT_EQ(Utf8(seed("base-record", form)), Utf8(FixtureChart().EncodeText(true)));
  EXPECT_EQ(form, 1);
  EXPECT_EQ(Utf8(seed("positions", form)), Utf8(kSectionE));
  // Form 2 is section E alone, the input that DecodePositions takes.
  EXPECT_EQ(form, 2);
  CChart bce;
  bce.DecodeText(seed("bce", form), false);
  EXPECT_FALSE(bce.LocalMoment.IsAD());
  CChart emptyPlace = SentinelChart();
  emptyPlace.DecodeText(seed("empty-place", form), false);
  EXPECT_EQ(Utf8(emptyPlace.Place), "");
  // The sentinel has mode 5 and latitude -1.5, so both values must come from the seed's place
  // text, even though its name is empty.
  EXPECT_EQ(emptyPlace.ZoneMode, -1);
  EXPECT_DOUBLE_EQ(emptyPlace.Latitude, 55.75);
}

}  // namespace
