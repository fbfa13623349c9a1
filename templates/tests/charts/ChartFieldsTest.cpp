/*
 * Checks the chart fields of templates by compiling field texts, evaluating them against a fake
 * chart source and comparing values, texts and output flags. The fixture installs the provider
 * globally and gives each test one fixed chart, which tests alter before reading fields again.
 * Scoped objects set the output mode, font numbers or clock for as long as they live. Further
 * tests fill whole documents, shipped ones among them, and check the JPEG and page-size helpers on
 * their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/CChart.h"
#include "core/store/CJValue.h"
#include "core/store/enS.h"
#include "platform/Clock.h"
#include "core/text/CodePage1251.h"
#include "templates/charts/ChartFieldProvider.h"
#include "templates/charts/GlyphFieldText.h"
#include "templates/charts/JpegPictureRtf.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/DocumentFaces.h"
#include "templates/engine/DocumentTextArea.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OutputMode.h"
#include "templates/rtf/RtfText.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/charts/FakeChartSource.h"

namespace {

using charttest::FakeChartSource;

// «Иванов Иван», 1980-03-05 14:30 at +3 h, Москва 55.75 N 37.6167 E.
CChart FixedChart() {
  CChart chart;
  chart.Name = u"Иванов Иван";
  CDateTime moment(0);
  moment.Set(1980, 3, 5, 14, 30, 0, true, false);
  // The zone is a fraction of a day, so +3 h is 0.125; the moment passed in is local time.
  chart.SetMoment(moment, 3.0 / 24.0);
  chart.ZoneMode = 0;
  chart.Latitude = 55.75;
  chart.Longitude = 37.6167;
  chart.Place = u"Москва";
  chart.Type = kFormulaOwnership;
  // The two rows are chosen so that the sums checked later differ: all ten scores give 36 and the
  // first seven 21, while orbit 0 picks bodies 0, 2, 4, 6 and 7 with 6 + 4 + 2 + 0 + 6 = 18.
  const int dignities[10] = {6, 5, 4, 3, 2, 1, 0, 6, 5, 4};
  const int orbits[10] = {0, 1, 0, 2, 0, 3, 0, 0, 4, 5};
  for (int body = 0; body < kPlanetCount; ++body) {
    PlanetRec& rec = chart.Planets[std::size_t(body)];
    rec.Dignity = body < 10 ? dignities[body] : 0;
    // Bodies past the tenth get score 0 and orbit -1, so they add nothing to the sums.
    rec.Orbit = body < 10 ? orbits[body] : -1;
    rec.Sign = uint8_t(body % 12);
    rec.PosRad = 0.25;
    rec.Ruler = kSaturn;
    rec.Retrograde = false;
  }
  // Mars is the only retrograde body, and its sign and ruler are overwritten after the loop so
  // that the glyph tests can tell it from its neighbours.
  chart.Planets[kMars].Retrograde = true;
  chart.Planets[kMars].Sign = kScorpio;
  chart.Planets[kMars].Ruler = kPluto;
  chart.FortuneSign = kLeo;
  chart.FortunePos = 0.5;
  chart.MoonQuarter = 2;
  chart.LunarDay = 18;
  chart.LunarDayStart = CDateTime(0);
  chart.LunarDayStart.Set(1980, 3, 4, 21, 5, 0, true, false);
  chart.LunarDayEnd = CDateTime(0);
  chart.LunarDayEnd.Set(1980, 3, 5, 22, 10, 0, true, false);
  chart.FormulaStart = CDateTime(0);
  chart.FormulaStart.Set(1980, 3, 5, 9, 0, 0, true, false);
  chart.FormulaEnd = CDateTime(0);
  chart.FormulaEnd.Set(1980, 3, 6, 1, 0, 0, true, false);
  return chart;
}

// The provider over a fake source with the fixed chart, installed for the test; record
// position 0.
class ChartFields : public ::testing::Test {
 protected:
  ChartFields() : provider_(source) {
    source.charts.push_back(FixedChart());
    InstallFieldProvider(&provider_);
    // The field set is global, so the position is reset here; otherwise a test would start from
    // wherever the previous one left it.
    GlobalFieldSet().SetRecordPosition(0);
  }
  // Uninstalls before provider_ is destroyed, so the global pointer never outlives it.
  ~ChartFields() override { InstallFieldProvider(nullptr); }

  // Refers into the vector: adding or clearing charts may invalidate it, so call it again
  // afterwards instead of keeping the reference.
  CChart& Chart() { return source.charts.front(); }

  // The value of the field `text` (with its format words), and the expression's output flags.
  CJValue Field(std::u16string_view text) {
    // Starting from a fresh expression keeps the output flags of an earlier field from showing up
    // in Last().
    expression_ = CExpression();
    EXPECT_TRUE(CExpression::Compile(text, expression_)) << std::string(text.begin(), text.end());
    CJValue value = EmptyValue();
    expression_.Evaluate(value);
    return value;
  }
  // Evaluates the field as well, so Last() afterwards describes this one.
  std::u16string FieldText(std::u16string_view text) { return ExprTextOf(Field(text)); }
  const CExpression& Last() const { return expression_; }

  // Declared ahead of provider_, which is constructed from it; members are built in declaration
  // order and destroyed in reverse.
  FakeChartSource source;

 private:
  ChartFieldProvider provider_;
  CExpression expression_;
};

CDateTime DateOf(const CJValue& value) {
  // The check is not fatal: with another kind the raw word is still returned, and the caller's
  // comparison runs too.
  EXPECT_EQ(value.Kind(), 'd');
  return CDateTime(value.Word64());
}

int64_t IntOf(const CJValue& value) {
  EXPECT_EQ(value.Kind(), 'i');
  return value.Word64();
}

TEST(ChartFieldKeys, PackTheNamesOfTheFields) {
  const struct {
    std::u16string_view name;
    uint32_t key;  // bit 30 clear
  } cases[] = {
      {u"FD", 0x96900000},  {u"CS", 0x91800000},  {u"PIC", 0xAAE40000}, {u"NAM", 0xA6690000},
      {u"BDY", 0x8E9F0000}, {u"LAT", 0xA26C8000}, {u"LON", 0xA3498000}, {u"PLC", 0xAB140000},
      {u"LP", 0xA3500000},  {u"BY", 0x8FE00000},  {u"MIN", 0xA4E98000}, {u"MAX", 0xA46E8000},
      {u"HD", 0x9A900000},  {u"PFY", 0xAABF0000}, {u"PFD", 0xAAB48000}, {u"MP", 0xA5500000},
      {u"MD", 0xA4900000},  {u"MDS", 0xA49C0000}, {u"MDE", 0xA4950000}, {u"FRC", 0x97740000},
      {u"P", 0xAA000000},   {u"PR", 0xAB700000},  {u"SC", 0xB0800000},  {u"TU", 0xB3A00000},
      {u"CT", 0x91900000},  {u"OR", 0xA9700000},  {u"TL", 0xB3100000},  {u"SGN", 0xB0C98000},
      {u"HOM", 0x9B490000}, {u"ANG", 0x8D360000}, {u"ORB", 0xA9738000}, {u"RTR", 0xAF9B8000},
      {u"ORN", 0xA9798000}, {u"PPT", 0xAB5C8000},
  };
  for (const auto& c : cases) {
    // The table lists keys with the form bit clear, so that bit is masked off the packed name
    // before comparing.
    EXPECT_EQ(enS::FromText(c.name) & ~enS::kKeyFormBit, c.key)
        << std::string(c.name.begin(), c.name.end());
  }
}

TEST_F(ChartFields, RecordData) {
  EXPECT_EQ(FieldText(u"FD.NAM"), u"Иванов Иван");
  EXPECT_EQ(DateOf(Field(u"FD.BDY")), Chart().LocalMoment);
  // The fraction of a degree becomes minutes: 0.75 * 60 is 45, and for the longitude 0.6167 * 60
  // is 37.002, shown as 37.
  EXPECT_EQ(FieldText(u"FD.LAT"), u"55n45");
  EXPECT_EQ(FieldText(u"FD.LON"), u"37e37");
  EXPECT_EQ(FieldText(u"FD.PLC"), u"Москва");
  EXPECT_EQ(IntOf(Field(u"FD.BY")), 1980);
  EXPECT_EQ(FieldText(u"FD.MIN"), u"05.03.1980 09:00");
  EXPECT_EQ(FieldText(u"FD.MAX"), u"06.03.1980 01:00");
  EXPECT_EQ(FieldText(u"FD.MP"), u"Персефона");
  EXPECT_EQ(IntOf(Field(u"FD.MD")), 18);
  EXPECT_EQ(DateOf(Field(u"FD.MDS")), Chart().LunarDayStart);
  EXPECT_EQ(DateOf(Field(u"FD.MDE")), Chart().LunarDayEnd);
  // Keys are read whatever the letter case.
  EXPECT_EQ(FieldText(u"fd.nam"), u"Иванов Иван");
}

TEST_F(ChartFields, AgeByTheClock) {
  {
    // The day before the 46th birthday still counts 45 years. The inner block ends this clock
    // before the next one is set.
    platform::ScopedClock clock(platform::LocalTime{2026, 3, 4, 12, 0, 0, 0, 3});
    EXPECT_EQ(IntOf(Field(u"FD.LP")), 45);
  }
  // At noon on the birthday the age has already gone up, although the chart's local birth time is
  // 14:30.
  platform::ScopedClock clock(platform::LocalTime{2026, 3, 5, 12, 0, 0, 0, 4});
  EXPECT_EQ(IntOf(Field(u"FD.LP")), 46);
}

// Automation dates cover the years 100 to 9999, so 99 must come back as text and 100 as a date
// value. The texts carry the era mark only before the era.
TEST_F(ChartFields, MomentsOutsideAutomationDatesAreTexts) {
  const struct {
    int year;
    bool ad;
    std::u16string_view text;  // empty: a date value
  } cases[] = {
      {44, false, u"15.03.0044 до н.э. 14:30"},
      {1, true, u"15.03.0001 14:30"},
      {99, true, u"15.03.0099 14:30"},
      {100, true, u""},
      {9999, true, u""},
  };
  for (const auto& c : cases) {
    CDateTime moment(0);
    // The seventh argument of Set is the era: true for AD, false for BC.
    moment.Set(c.year, 3, 15, 14, 30, 0, c.ad, false);
    Chart().LocalMoment = moment;
    const CJValue value = Field(u"FD.BDY");
    if (c.text.empty()) {
      EXPECT_EQ(DateOf(value), moment) << c.year;
    } else {
      EXPECT_EQ(ExprTextOf(value), c.text) << c.year;
    }
  }
  // A moment at exactly midnight is written without a time.
  CDateTime midnight(0);
  midnight.Set(44, 3, 15, 0, 0, 0, false, false);
  Chart().LocalMoment = midnight;
  EXPECT_EQ(FieldText(u"FD.BDY"), u"15.03.0044 до н.э.");
}

// The offset is stored in days and shown in hours and minutes. Minus half an hour must keep its
// sign although its hour is 0, and 2 h 59.97 min must round to +3:00, not to 2:60.
TEST_F(ChartFields, ZoneText) {
  const struct {
    double hours;
    std::u16string_view text;
  } cases[] = {
      {3, u"+3:00"},   {-5.5, u"-5:30"}, {-0.5, u"-0:30"},
      {10, u"+10:00"}, {2 + 59.97 / 60, u"+3:00"}, {0, u"+0:00"},
  };
  for (const auto& c : cases) {
    Chart().ZoneOffset = c.hours / 24.0;
    EXPECT_EQ(FieldText(u"FD.HD"), c.text) << c.hours;
  }
}

TEST_F(ChartFields, MoonQuarters) {
  const std::u16string_view names[] = {u"Артемида", u"Гера", u"Персефона", u"Геката"};
  for (int quarter = 0; quarter < 4; ++quarter) {
    Chart().MoonQuarter = quarter;
    EXPECT_EQ(FieldText(u"FD.MP"), names[quarter]);
  }
}

// The expected numbers follow from the fixed scores 6 5 4 3 2 1 0 6 5 4. PR adds the first five
// (20), SC the next two (1), TU the last three (15). CT adds the bodies on orbit 0 (18) and OR the
// remaining ones (18); TL is 36. The septener drops the last three bodies, leaving CT 6 + 4 + 2 +
// 0 = 12, OR 5 + 3 + 1 = 9 and TL 21.
TEST_F(ChartFields, ScoreSumsAsTheRecordViewCountsThem) {
  const struct {
    std::u16string_view field;
    int ownership;
    int septener;  // Uranus to Pluto left out
  } cases[] = {
      {u"FD.FRC.PR", 20, 20}, {u"FD.FRC.SC", 1, 1},   {u"FD.FRC.TU", 15, 0},
      {u"FD.FRC.CT", 18, 12}, {u"FD.FRC.OR", 18, 9},  {u"FD.FRC.TL", 36, 21},
  };
  for (const auto& c : cases) {
    Chart().Type = kFormulaOwnership;
    EXPECT_EQ(IntOf(Field(c.field)), c.ownership) << std::string(c.field.begin(), c.field.end());
    Chart().Type = kFormulaSeptener;
    EXPECT_EQ(IntOf(Field(c.field)), c.septener) << std::string(c.field.begin(), c.field.end());
  }
  EXPECT_EQ(Field(u"FD.FRC.XX").Kind(), 0);
}

TEST_F(ChartFields, BodyMembers) {
  // The position in this list is the body number, so the order must match the chart's Planets.
  const std::u16string_view keys[] = {u"SUN",     u"MOON",   u"MERCURY", u"VENUS",  u"MARS",
                                      u"JUPITER", u"SATURN", u"URANUS",  u"NEPTUNE", u"PLUTO",
                                      u"KNOT",    u"LILITH", u"SELENE",  u"CHIRON"};
  for (int body = 0; body < 14; ++body) {
    const std::u16string path = u"FD.P." + std::u16string(keys[body]) + u".";
    const PlanetRec& rec = Chart().Planets[std::size_t(body)];
    EXPECT_EQ(FieldText(path + u"NAM"), PlanetName(body, false)) << body;
    EXPECT_EQ(IntOf(Field(path + u"FRC")), rec.Dignity) << body;
    EXPECT_EQ(IntOf(Field(path + u"ORB")), rec.Orbit) << body;
    const CJValue angle = Field(path + u"ANG");
    EXPECT_EQ(angle.Kind(), 'l');
    // The chart holds radians and the field gives degrees: 0.25 * 180 / pi is about 14.32.
    EXPECT_DOUBLE_EQ(angle.Real(), 0.25 * 57.29577951308232) << body;
    const CJValue retrograde = Field(path + u"RTR");
    EXPECT_EQ(retrograde.Kind(), 'b');
    EXPECT_EQ(retrograde.Word64() != 0, body == kMars) << body;
    EXPECT_EQ(FieldText(path + u"ORN"), rec.MarkText(body)) << body;
  }
  EXPECT_EQ(FieldText(u"FD.P.MARS.NAM"), u"Марс");

  // Fortune has no entry in Planets, only a sign and a position of its own, so its score and orbit
  // read as 0 and its mark and ruler as empty text.
  const std::u16string fortune = u"FD.P.FORTUNE.";
  EXPECT_EQ(FieldText(fortune + u"NAM"), u"Фортуна");
  EXPECT_EQ(IntOf(Field(fortune + u"FRC")), 0);
  EXPECT_EQ(IntOf(Field(fortune + u"ORB")), 0);
  EXPECT_EQ(Field(fortune + u"RTR").Word64(), 0);
  EXPECT_EQ(Field(fortune + u"RTR").Kind(), 'b');
  EXPECT_DOUBLE_EQ(Field(fortune + u"ANG").Real(), 0.5 * 57.29577951308232);
  EXPECT_EQ(FieldText(fortune + u"ORN"), u"");
  EXPECT_EQ(FieldText(fortune + u"PPT"), u"");
  // Outside a fill a glyph is its name.
  EXPECT_EQ(FieldText(fortune + u"HOM"), u"Лев");
  EXPECT_EQ(FieldText(fortune + u"SGN"), u"Фортуна");
}

TEST_F(ChartFields, GlyphsInRtf) {
  ScopedOutputMode mode(TemplateOutputMode::kRtf);
  // The font numbers stand in the order DejaVu Sans, Noto Sans Symbols, Noto Sans Symbols2, so \f2
  // and \f4 in the texts below show which face a glyph took.
  ScopedDocumentFaces faces({2, 3, 4});
  EXPECT_EQ(FieldText(u"FD.P.MARS.SGN"), u"{\\f2\\uc1\\u9794?}");
  // The group is markup already, hence the raw flag; the mark read by ORN further down is ordinary
  // text and has it clear.
  EXPECT_EQ(Last().rawOutput, 1);
  EXPECT_EQ(Last().secondOutputFlag, 1);
  EXPECT_EQ(Last().coloured, 1u);
  // Colour 6 goes with a retrograde body and colour 2 with a direct one, as Mars and the Sun show.
  EXPECT_EQ(Last().foregroundColour, 6u);
  EXPECT_EQ(FieldText(u"FD.P.SUN.SGN"), u"{\\f2\\uc1\\u9737?}");
  EXPECT_EQ(Last().foregroundColour, 2u);
  // Mars in Scorpio, ruled by Pluto; a retrograde body's ruler and mark in its colour.
  EXPECT_EQ(FieldText(u"FD.P.MARS.HOM"), u"{\\f2\\uc1\\u9807?}");
  EXPECT_EQ(Last().coloured, 0u);
  EXPECT_EQ(FieldText(u"FD.P.MARS.PPT"), u"{\\f2\\uc1\\u9799?}");
  EXPECT_EQ(Last().foregroundColour, 6u);
  EXPECT_EQ(FieldText(u"FD.P.MARS.ORN"), Chart().Planets[kMars].MarkText(kMars));
  EXPECT_EQ(Last().foregroundColour, 6u);
  EXPECT_EQ(Last().rawOutput, 0);
  // Fortune is never retrograde.
  EXPECT_EQ(FieldText(u"FD.P.FORTUNE.SGN"), u"{\\f2\\uc1\\u8855?}");
  EXPECT_EQ(Last().foregroundColour, 2u);
  EXPECT_EQ(FieldText(u"FD.P.FORTUNE.HOM"), u"{\\f2\\uc1\\u9804?}");
  // Selene stands in Noto Sans Symbols2.
  EXPECT_FALSE(faces.Used()[int(DocumentFace::kNotoSansSymbols2)]);
  EXPECT_EQ(FieldText(u"FD.P.SELENE.SGN"), u"{\\f4\\uc1\\u11229?}");
  EXPECT_TRUE(faces.Used()[int(DocumentFace::kNotoSansSymbols2)]);
  EXPECT_TRUE(faces.Used()[int(DocumentFace::kDejaVuSans)]);
  EXPECT_FALSE(faces.Used()[int(DocumentFace::kNotoSansSymbols)]);
  // Glyph byte 0: no ruler, a sign above 11.
  Chart().Planets[kSun].Ruler = kNoPlanet;
  Chart().Planets[kSun].Sign = 12;
  EXPECT_EQ(FieldText(u"FD.P.SUN.PPT"), u"");
  EXPECT_EQ(FieldText(u"FD.P.SUN.HOM"), u"");
}

TEST_F(ChartFields, YearAndWeekdayRulers) {
  ScopedOutputMode mode(TemplateOutputMode::kRtf);
  ScopedDocumentFaces faces({2, 3, 4});
  // The ruler's glyph is raw output like a body's but carries no colour.
  EXPECT_EQ(FieldText(u"FD.PFY"), u"{\\f2\\uc1\\u9795?}");  // 1980: Jupiter
  EXPECT_EQ(Last().rawOutput, 1);
  EXPECT_EQ(Last().coloured, 0u);
  EXPECT_EQ(FieldText(u"FD.PFD"), u"{\\f2\\uc1\\u9791?}");  // a Wednesday: Mercury
  CDateTime moment(0);
  moment.Set(2000, 6, 1, 12, 0, 0, true, false);
  // Both rulers come from the chart's moment, so setting a new one is enough for the next reading
  // to change.
  Chart().SetMoment(moment, 3.0 / 24.0);
  EXPECT_EQ(FieldText(u"FD.PFY"), u"{\\f2\\uc1\\u9796?}");  // Saturn
  // The year is that of the local date: 1 January 00:30 at +3 h is 2000, though 1999 in UT.
  moment.Set(2000, 1, 1, 0, 30, 0, true, false);
  Chart().SetMoment(moment, 3.0 / 24.0);
  EXPECT_EQ(IntOf(Field(u"FD.BY")), 2000);
  EXPECT_EQ(FieldText(u"FD.PFD"), u"{\\f2\\uc1\\u9796?}");  // 1.1.2000 a Saturday: Saturn
}

// Born 01.01.2000 00:00 in Saint Petersburg (+3 h, 31.12.1999 21:00 UT): the report names the
// rulers the record's window shows, while the age still counts from the UT moment.
TEST_F(ChartFields, RulersOfTheLocalBirthDateAsTheWindowShowsThem) {
  // In text mode a glyph is written as its name, which can be compared directly with GlyphName.
  ScopedOutputMode mode(TemplateOutputMode::kText);
  CDateTime moment(0);
  moment.Set(2000, 1, 1, 0, 0, 0, true, false);
  Chart().SetMoment(moment, 3.0 / 24.0);
  Chart().Place = u"Санкт-Петербург";
  Chart().Latitude = 59.9333;
  Chart().Longitude = 30.3;
  const std::u16string windowYear = Chart().YearRulerGlyphText();
  const std::u16string windowDay = Chart().WeekdayGlyphText();
  // Fatal checks, since the first character of each text is read next and an empty text has none.
  ASSERT_EQ(windowYear.size(), 1u);
  ASSERT_EQ(windowDay.size(), 1u);
  EXPECT_EQ(FieldText(u"FD.PFY"), GlyphName(uint8_t(windowYear[0])));
  EXPECT_EQ(FieldText(u"FD.PFD"), GlyphName(uint8_t(windowDay[0])));
  EXPECT_EQ(FieldText(u"FD.PFY"), u"Сатурн");
  EXPECT_EQ(FieldText(u"FD.PFD"), u"Сатурн");
  EXPECT_EQ(IntOf(Field(u"FD.BY")), 2000);
  // No clock is fixed here, so the age is compared with the chart's own count instead of a literal
  // that would go out of date.
  EXPECT_EQ(IntOf(Field(u"FD.LP")), Chart().AgeYears());
}

// HTML output uses decimal character references, raw but without colour; text output uses the
// names, also without colour.
TEST_F(ChartFields, GlyphsInHtmlAndText) {
  {
    ScopedOutputMode mode(TemplateOutputMode::kHtml);
    EXPECT_EQ(FieldText(u"FD.P.MARS.SGN"), u"&#9794;");
    EXPECT_EQ(Last().rawOutput, 1);
    EXPECT_EQ(Last().coloured, 0u);
    EXPECT_EQ(FieldText(u"FD.P.MARS.HOM"), u"&#9807;");
  }
  ScopedOutputMode mode(TemplateOutputMode::kText);
  EXPECT_EQ(FieldText(u"FD.P.MARS.SGN"), u"Марс");
  EXPECT_EQ(Last().coloured, 0u);
  EXPECT_EQ(FieldText(u"FD.P.MARS.HOM"), u"Скорпион");
  EXPECT_EQ(FieldText(u"FD.PFY"), u"Юпитер");
}

TEST_F(ChartFields, GlyphsOfAFilledRtfDocument) {
  CTemplate document;
  document.Run(
      "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}"
      "{\\f2\\fnil DejaVu Sans;}}[FD.P.MARS.SGN]|[FD.P.SUN.SGN]|[FD.PFY]|[FD.P.SELENE.SGN]|"
      "[FD.P.MARS.NAM]}",
      TemplateMode::kRtf);
  const std::string rtf = document.Fill();
  // Colour wraps the glyph's group from outside: Mars gets \cf6 and the Sun \cf2, while the
  // uncoloured year ruler stands bare. DejaVu Sans keeps number 2 from the template's own font
  // table.
  EXPECT_NE(rtf.find("}{\\cf6 {\\f2\\uc1\\u9794?}}|{\\cf2 {\\f2\\uc1\\u9737?}}|{\\f2\\uc1\\u9795?}|"),
            std::string::npos)
      << rtf;
  // Selene's face joins the font table under its number (the next free ones go in face order).
  EXPECT_NE(rtf.find("{\\f4\\fnil\\fcharset0 Noto Sans Symbols2;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\cf2 {\\f4\\uc1\\u11229?}}"), std::string::npos) << rtf;

  CTemplate page;
  page.Run("<p>[FD.P.MARS.SGN] [FD.P.MARS.HOM]</p>", TemplateMode::kHtml);
  EXPECT_EQ(page.Fill(), "<p>&#9794; &#9807;</p>");
  CTemplate text;
  // The picture field yields nothing in a text document, which is why the expected text ends in a
  // space.
  text.Run("[FD.P.MARS.SGN] [FD.P.MARS.HOM] [FD.PIC]", TemplateMode::kText);
  EXPECT_EQ(text.Fill(), ToCp1251(u"Марс Скорпион "));
}

TEST_F(ChartFields, RtfWithoutFontTableHasNoFontSwitch) {
  ScopedOutputMode mode(TemplateOutputMode::kRtf);
  // A face number of -1 stands for no font, so the glyph keeps its code but loses the \f word.
  ScopedDocumentFaces faces({-1, -1, -1});
  EXPECT_EQ(FieldText(u"FD.P.MARS.SGN"), u"{\\uc1\\u9794?}");
}

TEST_F(ChartFields, Pictures) {
  ScopedOutputMode mode(TemplateOutputMode::kRtf);
  // A formula picture keeps its proportions within the given sizes: 300 wide gives 145 high, a
  // limit of 100 high cuts the width to 206, and for 1200 by 2000 the width decides, giving 580.
  // The cosmogram takes both sizes as given, and a single size makes a square.
  const struct {
    std::u16string_view field;
    bool cosmogram;
    int width;
    int height;
  } cases[] = {
      {u"FD.PIC|300", false, 300, 145},     {u"FD.PIC", false, 640, 300},
      {u"FD.PIC|300|100", false, 206, 100}, {u"FD.PIC|1200|2000", false, 1200, 580},
      {u"CS.PIC", true, 320, 300},          {u"CS.PIC|300|200", true, 300, 200},
      {u"CS.PIC|250", true, 250, 250},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that exactly one entry proves that evaluating the field renders
    // once.
    source.renders.clear();
    const std::u16string text = FieldText(c.field);
    ASSERT_EQ(source.renders.size(), 1u) << std::string(c.field.begin(), c.field.end());
    EXPECT_EQ(source.renders[0].cosmogram, c.cosmogram);
    EXPECT_EQ(source.renders[0].width, c.width) << std::string(c.field.begin(), c.field.end());
    EXPECT_EQ(source.renders[0].height, c.height) << std::string(c.field.begin(), c.field.end());
    EXPECT_EQ(Last().rawOutput, 1);
    EXPECT_EQ(Last().secondOutputFlag, 1);
    char hex[9];
    // The fake picture is ffd8 followed by the low bytes of width and height: 300 by 145 gives
    // ffd82c91. It has no frame header, so the expected group carries no size words. Eight digits
    // and the terminator fill the buffer.
    std::snprintf(hex, sizeof hex, "ffd8%02x%02x", c.width & 0xFF, c.height & 0xFF);
    const std::string expected = std::string("{\\*\\shppict {\\pict \\jpegblip ") + hex + " }}";
    EXPECT_EQ(text, std::u16string(expected.begin(), expected.end()));
  }
  source.failRender = true;
  EXPECT_EQ(FieldText(u"FD.PIC|300"), u"");
  // A failed rendering gives an empty text value, unlike an unknown field, whose kind is 0.
  EXPECT_EQ(Field(u"FD.PIC|300").Kind(), 's');
  // Sizes that make no picture ask for none.
  source.renders.clear();
  EXPECT_EQ(FieldText(u"FD.PIC|-5"), u"");
  // A natural size of zero offers no proportions to scale by, so the renderer must not be called.
  source.formulaNatural = {0, 0};
  EXPECT_EQ(FieldText(u"FD.PIC|300"), u"");
  EXPECT_TRUE(source.renders.empty());
}

// The first bytes of a JPEG of `width` × `height` pixels: an APP0 segment, then the frame
// header `marker` (C0 baseline, C2 progressive), after `fill` fill bytes.
std::vector<uint8_t> JpegHead(int width, int height, uint8_t marker = 0xC0, int fill = 0) {
  // The APP0 length of 6 counts its own two bytes and the four letters, so the next marker starts
  // at offset 10 when there are no fill bytes.
  std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  for (int i = 0; i < fill; ++i) bytes.push_back(0xFF);
  // In a JPEG frame header height comes before width, each high byte first. The length 0x0B covers
  // 2 length bytes, 1 for precision, 4 for the sides, 1 for the component count and 3 for the one
  // component.
  const std::vector<uint8_t> frame = {0xFF, marker, 0x00, 0x0B, 0x08, uint8_t(height >> 8),
                                      uint8_t(height), uint8_t(width >> 8), uint8_t(width),
                                      0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

TEST(JpegPictureRtfTest, TheSizeWordsKeepTheProportionsWithinTheTextArea) {
  // Landscape A4 less 2 cm margins: 14570 × 9638 twips.
  const RtfTextArea landscape{14570, 9638};
  // A pixel is worth 15 twips, so 300 by 145 becomes 4500 by 2175. Larger pictures shrink by one
  // factor for both sides: 900 by 870 would be 13500 by 13050, and fitting the height to 9638
  // makes the width 9970. For 2000 by 300 the width binds, and 4500 * 14570 / 30000 is cut to
  // 2185. Goals do not fall below 1.
  struct Case {
    int width, height;
    RtfTextArea area;
    const char* words;
  } cases[] = {
      {300, 145, landscape, "\\picw300\\pich145\\picwgoal4500\\pichgoal2175 "},
      {900, 870, landscape, "\\picw900\\pich870\\picwgoal9970\\pichgoal9638 "},
      {2000, 300, landscape, "\\picw2000\\pich300\\picwgoal14570\\pichgoal2185 "},
      {900, 870, RtfTextArea{}, "\\picw900\\pich870\\picwgoal8640\\pichgoal8352 "},
      {10, 10, RtfTextArea{1, 1}, "\\picw10\\pich10\\picwgoal1\\pichgoal1 "},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> jpeg = JpegHead(c.width, c.height);
    std::string rtf;
    ASSERT_TRUE(JpegPictureRtf(jpeg, c.area, rtf));
    std::string hex;
    for (uint8_t byte : jpeg) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", byte);
      hex += pair;
    }
    EXPECT_EQ(rtf, std::string("{\\*\\shppict {\\pict ") + c.words + "\\jpegblip " + hex + " }}")
        << c.width << "x" << c.height;
  }
}

TEST(JpegPictureRtfTest, TheFrameHeaderIsFoundOrTheSizeLeftOut) {
  EXPECT_EQ(ReadJpegSize(JpegHead(640, 300))->width, 640);
  EXPECT_EQ(ReadJpegSize(JpegHead(640, 300, 0xC2))->height, 300);
  // Three fill bytes stand before the marker, and 65535 needs both bytes of the height, so neither
  // may be misread.
  EXPECT_EQ(ReadJpegSize(JpegHead(1, 65535, 0xC0, 3))->height, 65535);
  // A huffman table (C4) is no frame header; a zero side, cut bytes and no JPEG give none.
  EXPECT_FALSE(ReadJpegSize(JpegHead(640, 300, 0xC4)));
  EXPECT_FALSE(ReadJpegSize(JpegHead(0, 300)));
  std::vector<uint8_t> cut = JpegHead(640, 300);
  // Fourteen bytes are the 10 up to the end of APP0 plus the frame marker and its length, so the
  // sides themselves are missing.
  cut.resize(14);
  EXPECT_FALSE(ReadJpegSize(cut));
  EXPECT_FALSE(ReadJpegSize(std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
  std::string rtf;
  // Without a readable size the picture is still embedded, only without the size words.
  ASSERT_TRUE(JpegPictureRtf(std::vector<uint8_t>{0xFF, 0xD8, 0x01, 0x02}, RtfTextArea{}, rtf));
  EXPECT_EQ(rtf, "{\\*\\shppict {\\pict \\jpegblip ffd80102 }}");
  // No bytes at all is the failing case; it also clears the text left in rtf by the call before.
  EXPECT_FALSE(JpegPictureRtf({}, RtfTextArea{}, rtf));
  EXPECT_EQ(rtf, "");
}

TEST(DocumentTextAreaTest, ThePaperLessTheMarginsOfTheDocument) {
  // The margins come off both sides: 16838 - 2 * 1134 = 14570 and 11906 - 2 * 1134 = 9638. The
  // longer word \marglsxn5000 and the \margl without a number must not disturb the left margin.
  const RtfTextArea shipped = FindRtfTextArea(
      "{\\rtf1\\paperw16838 \\paperh11906 \\margl1134 \\margr1134 \\margt1134 \\margb1134 "
      "\\landscape \\sectd\\marglsxn5000 \\margl \\pard x\\par}");
  EXPECT_EQ(shipped.width, 14570);
  EXPECT_EQ(shipped.height, 9638);
  // RTF's defaults: Letter, 1.25 inch left and right, 1 inch above and below.
  const RtfTextArea plain = FindRtfTextArea("{\\rtf1 x}");
  // Letter is 12240 by 15840 twips; less 2 * 1800 and 2 * 1440 that leaves 8640 by 12960.
  EXPECT_EQ(plain.width, 8640);
  EXPECT_EQ(plain.height, 12960);
  // Margins wider than the paper give 1, not a negative width.
  EXPECT_EQ(FindRtfTextArea("{\\rtf1\\paperw100\\margl2000}").width, 1);
  // A number too large to hold does not spoil the height: the later \paperh20000 counts, less the
  // two default margins.
  EXPECT_EQ(FindRtfTextArea("{\\rtf1\\paperh99999999999\\paperh20000}").height, 20000 - 2880);
}

TEST_F(ChartFields, APictureFitsTheTextAreaOfItsTemplatesPage) {
  // Real header bytes replace the default fake picture, because size words are written only when
  // the frame header can be read.
  source.picture = JpegHead(900, 870);
  source.formulaNatural = {900, 870};
  CTemplate landscape;
  landscape.Run("{\\rtf1\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt1134"
                "\\margb1134 [FD.PIC|900]}",
                TemplateMode::kRtf);
  const std::string filled = landscape.Fill();
  EXPECT_NE(filled.find("{\\pict \\picw900\\pich870\\picwgoal9970\\pichgoal9638 \\jpegblip ffd8"),
            std::string::npos)
      << filled;
  // Outside a fill the default page holds it.
  EXPECT_EQ(PublishedTextArea().width, 8640);
  const ScopedOutputMode rtf(TemplateOutputMode::kRtf);
  EXPECT_NE(FieldText(u"FD.PIC|900").find(u"\\picwgoal8640\\pichgoal8352 "), std::u16string::npos);
}

TEST_F(ChartFields, PicturesOnlyInRtf) {
  for (TemplateOutputMode mode : {TemplateOutputMode::kHtml, TemplateOutputMode::kText}) {
    ScopedOutputMode scoped(mode);
    EXPECT_EQ(FieldText(u"FD.PIC|300"), u"");
    EXPECT_EQ(FieldText(u"CS.PIC"), u"");
  }
  // Outside RTF the field must come out empty without the costly rendering being requested at all.
  EXPECT_TRUE(source.renders.empty());
}

TEST_F(ChartFields, RecordPosition) {
  CChart second = FixedChart();
  second.Name = u"Петров Пётр";
  source.charts.push_back(second);
  source.active = 1;
  // A valid position decides the record even while another chart is the active one.
  EXPECT_EQ(FieldText(u"FD.NAM"), u"Иванов Иван");
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), 0);
  // Position 5 lies beyond the two charts, so the active chart answers and its index is stored as
  // the new position. The -1 below takes the same path with chart 0 active.
  GlobalFieldSet().SetRecordPosition(5);
  EXPECT_EQ(FieldText(u"FD.NAM"), u"Петров Пётр");
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), 1);
  GlobalFieldSet().SetRecordPosition(-1);
  source.active = 0;
  EXPECT_EQ(FieldText(u"FD.NAM"), u"Иванов Иван");
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), 0);
}

TEST_F(ChartFields, UnknownPathsAndNoWindowGiveTheCachedValue) {
  for (std::u16string_view field : {u"FD.XYZ", u"FD.P.XYZ.NAM", u"FD.P.MARS.XYZ", u"XY.NAM",
                                    u"XY.PIC", u"FD"}) {
    EXPECT_EQ(Field(field).Kind(), 0) << std::string(field.begin(), field.end());
  }
  // Without an open chart even the picture field has kind 0, not the empty text of a failed
  // rendering.
  source.charts.clear();
  EXPECT_EQ(Field(u"FD.NAM").Kind(), 0);
  EXPECT_EQ(Field(u"FD.PIC").Kind(), 0);
  EXPECT_TRUE(source.renders.empty());
}

}  // namespace

namespace {

// The text of `body` filled as a text document.
std::u16string FilledText(std::u16string_view body) {
  CTemplate page;
  // Documents are handled as code page 1251 bytes, so the body is converted on the way in and the
  // result on the way out.
  page.Run(ToCp1251(body), TemplateMode::kText);
  return FromCp1251(page.Fill());
}

// The plain text of the shipped template `name` filled as the report fills it.
std::u16string FilledShipped(const char* name, int openCount) {
  // Binary mode keeps the template's bytes as stored. A file that cannot be opened reads as empty,
  // which the check below reports with its name.
  std::ifstream in(std::filesystem::path(VELMORA_DOT_DIR) / name, std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(rtf.empty()) << name;
  // Has to live until Fill has returned, since the records are walked while the document is being
  // filled.
  OpenRecordWalkScope walk(openCount);
  CTemplate document;
  document.Run(rtf, TemplateMode::kRtf);
  return FromCp1251(RtfToPlainFull(document.Fill()));
}

}  // namespace

// The places the ephemeris could not give, and what comes of them, are empty in a report as
// in the record window: the degree a dash, the sums, orbits and marks of the unbuilt formula
// blank; the lunar day only without the Sun or the Moon.
TEST_F(ChartFields, BodiesThatCouldNotBeComputedLeaveTheirPlacesEmpty) {
  // One bit per body number; the Sun and Mercury are marked as failed while their fixed values
  // stay in the chart, so the blanks below come from the mask alone.
  Chart().UncomputedBodies = (1u << kSun) | (1u << kMercury);
  // Only the degree turns into a dash. The two spaces before it surround the empty sign, and the
  // four after it belong to the empty score, orbit, mark and ruler.
  EXPECT_EQ(FilledText(u"[FD.P.SUN.NAM] [FD.P.SUN.HOM] [FD.P.SUN.ANG|%.1] [FD.P.SUN.FRC] "
                       u"[FD.P.SUN.ORB] [FD.P.SUN.ORN] [FD.P.SUN.PPT]|"),
            u"Солнце  —    |");
  // The dash ignores the width in the format word. Fortune loses its sign, degree, score and orbit
  // as well, although its own bit is not set.
  EXPECT_EQ(FilledText(u"[FD.P.MERCURY.ANG|%6.2]|[FD.P.FORTUNE.HOM]|[FD.P.FORTUNE.ANG]|"
                       u"[FD.P.FORTUNE.FRC]|[FD.P.FORTUNE.ORB]"),
            u"—||—||");
  // A body that was computed keeps its place and score; its orbit belongs to the formula.
  EXPECT_EQ(FilledText(u"[FD.P.MOON.HOM] [FD.P.MOON.ANG|%.1] [FD.P.MOON.FRC] [FD.P.MOON.ORB] "
                       u"[FD.P.MOON.ORN] [FD.P.MOON.PPT]|"),
            u"Телец 14,3 5   Сатурн|");
  EXPECT_EQ(FilledText(u"[FD.FRC.PR]|[FD.FRC.SC]|[FD.FRC.TU]|[FD.FRC.CT]|[FD.FRC.OR]|[FD.FRC.TL]"),
            u"|||||");
  EXPECT_EQ(FilledText(u"[FD.MD]|[FD.MDS|2]|[FD.MDE|2]|[FD.MP]|[FD.MIN]|[FD.MAX]"), u"|||||");
  EXPECT_EQ(Field(u"FD.P.SUN.RTR").Word64(), 0u);
  // A span from the century tables needs no ephemeris.
  Chart().SkyStateIndex = 3;
  EXPECT_EQ(FilledText(u"[FD.MIN]|[FD.MAX]"), u"05.03.1980 09:00|06.03.1980 01:00");
  // Without Mercury alone the Sun and the Moon still give the lunar day.
  Chart().UncomputedBodies = 1u << kMercury;
  // The Sun's score 6 returns with its bit cleared, but the total stays blank as long as Mercury
  // is missing.
  EXPECT_EQ(FilledText(u"[FD.MD]|[FD.MP]|[FD.P.SUN.FRC]|[FD.FRC.TL]"), u"18|Персефона|6|");
  Chart().UncomputedBodies = 0;
  // With the mask cleared the fixed values reappear: the total 36, the Sun's orbit 0, and 0.5
  // radians as 28,6 degrees.
  EXPECT_EQ(FilledText(u"[FD.FRC.TL]|[FD.P.SUN.ORB]|[FD.P.FORTUNE.ANG|%.1]"), u"36|0|28,6");
  // Every body computed, but the lunar day, the Moon's quarter or the period searches failed.
  Chart().LunarDay = 0;
  Chart().MoonQuarter = -1;
  Chart().PeriodUncomputed = true;
  EXPECT_EQ(FilledText(u"[FD.MD]|[FD.MDS|2]|[FD.MP]|[FD.MIN]|[FD.MAX]|[FD.FRC.TL]"), u"|||||36");
}

// Dates outside automation dates, before the era and in its first century, go through the
// shipped templates as the window writes them: the format word gives the form, never its own
// letters, and every bound keeps its era.
TEST_F(ChartFields, ShippedTemplatesWriteEarlyDatesInTheirEra) {
  const struct {
    int year;
    bool ad;
    std::u16string_view birth;  // the record report's, with its time
    std::u16string_view lunarDay;
    std::u16string_view listed;  // the list's
  } cases[] = {
      {300, false, u"Дата и время: 10 августа 300 г. до н.э. 14:30, пояс",
       u"(с 9 августа 300 г. до н.э. 21:05 по 10 августа 300 г. до н.э. 22:10)",
       u"10 августа 300 г. до н.э."},
      {150, false, u"Дата и время: 10 августа 150 г. до н.э. 14:30, пояс",
       u"(с 9 августа 150 г. до н.э. 21:05 по 10 августа 150 г. до н.э. 22:10)",
       u"10 августа 150 г. до н.э."},
      {50, true, u"Дата и время: 10 августа 50 г. 14:30, пояс",
       u"(с 9 августа 50 г. 21:05 по 10 августа 50 г. 22:10)", u"10 августа 50 г."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    CChart& chart = Chart();
    // The moments are written straight into the chart, so nothing is recalculated and the lunar
    // day stays at the fixed 18.
    chart.LocalMoment.Set(c.year, 8, 10, 14, 30, 0, c.ad, false);
    chart.LunarDayStart.Set(c.year, 8, 9, 21, 5, 0, c.ad, false);
    chart.LunarDayEnd.Set(c.year, 8, 10, 22, 10, 0, c.ad, false);
    for (const char* name : {"Rec_Port.rtf", "Rec_Land.rtf"}) {
      const std::u16string text = FilledShipped(name, 1);
      EXPECT_NE(text.find(c.birth), std::u16string::npos) << name << "\n" << ToCp1251(text);
      EXPECT_NE(text.find(u"Лунный день: 18 " + std::u16string(c.lunarDay)), std::u16string::npos)
          << name << "\n" << ToCp1251(text);
      // Letters of a format word left in the output would show up as 2s here, or as 1s in the
      // list.
      EXPECT_EQ(text.find(u"2s"), std::u16string::npos) << name;
    }
    const std::u16string list = FilledShipped("List_Port.rtf", 1);
    // The cells run together in the plain text.
    EXPECT_NE(list.find(u"Иванов Иван" + std::u16string(c.listed) + u"Москва"), std::u16string::npos)
        << ToCp1251(list);
    EXPECT_EQ(list.find(u"1s"), std::u16string::npos);
  }
}
