// Reading the INFO texts into the information tree, the status texts and the numbered text.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "astro/aspects/VoidMoonQueries.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/tests/viewdata/InfoFixtures.h"
#include "astro/viewdata/InfoTexts.h"
#include "platform/KnownFolders.h"
#include "platform/Utf.h"

namespace {

using infotest::Fixtures;

constexpr char kPath[] = "INFO\\Pln04.txt";

// Reads `text` as the planet file of Mars of `chart`.
CInfoItem Read(std::u16string text, const CChart& chart, stInfoReadReport* report = nullptr) {
  CInfoItem node;
  const stInfoReadReport got =
      LoadPlanetInfoText(node, kPath, chart, kMars, Fixtures({{kPath, std::move(text)}}));
  if (report != nullptr) *report = got;
  return node;
}

// Mars ruled by the Sun, its chain ending on Jupiter, in a zone, direct, on orbit 2, a woman's.
CChart MarsChart() {
  CChart chart;
  PlanetRec& mars = chart.Planet(kMars);
  mars.Ruler = kSun;
  mars.ChainEnd = kJupiter;
  mars.Zone = true;
  mars.Retrograde = false;
  mars.Orbit = 2;
  chart.Sex = 2;
  return chart;
}

TEST(InfoTexts, LinesBreakOnCrLfAndCrLfAndDropEmptyOnes) {
  const CInfoItem node = Read(
      u"  один \r\nдва\rтри\n\n\r\n\"че тыре\"пять\r\n\t#H Раздел \r\nшесть", MarsChart());
  EXPECT_EQ(node.Text, u"один\r\nдва\r\nтри\r\nче тыре\r\nпять\r\n");
  ASSERT_EQ(node.Children.size(), 1u);
  EXPECT_EQ(node.Children[0]->Title, u"Раздел");
  EXPECT_EQ(node.Children[0]->Text, u"шесть\r\n");
}

TEST(InfoTexts, ConditionsCompareTheBodysValues) {
  const CChart chart = MarsChart();
  struct Case {
    std::u16string_view key;
    char16_t op;
    int value;
    bool holds;
  };
  const Case kCases[] = {
      {u"CL", u'=', kSun, true},   {u"CL", u'!', kSun, false}, {u"CN", u'<', 6, true},
      {u"CN", u'l', kJupiter, false}, {u"CN", u'>', 4, true}, {u"ZO", u'=', 1, true},
      {u"RE", u'=', 0, true},      {u"RE", u'g', 0, false},    {u"OR", u'>', 1, true},
      {u"OR", u'=', 2, true},      {u"PL", u'=', kMars, true}, {u"PL", u'!', kMars, false},
      {u"SX", u'=', 2, true},      {u"SX", u'=', 1, false},    {u"XX", u'=', 0, false},
      {u"OR", u'?', 2, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(InfoCondition(chart, kMars, c.key, c.op, c.value), c.holds)
        << std::string(c.key.begin(), c.key.end()) << char(c.op) << c.value;
  }
}

TEST(InfoTexts, AChainKeepsOnlyItsFirstTrueBranch) {
  const std::pair<std::u16string, std::u16string> kCases[] = {
      {u"#IF PL=4\nA\n#ELIF PL=5\nB\n#ELSE\nC\n#ENDIF\nD", u"A\r\nD\r\n"},
      {u"#IF PL=5\nA\n#ELIF PL=4\nB\n#ENDIF", u"B\r\n"},
      {u"#IF PL=5\nA\n#ELSE\nC\n#ENDIF", u"C\r\n"},
      {u"#IF PL=4\nA\n#ELIF PL=4\nB\n#ENDIF", u"A\r\n"},
      {u"#IF PL=4\nA\n#ELSE\nC\n#ENDIF", u"A\r\n"},
      {u"#IF PL=5\n#IF PL=4\nA\n#ELSE\nB\n#ENDIF\nC\n#ENDIF\nD", u"D\r\n"},
      {u"#IF PL=4\n#IF OR=3\nA\n#ELIF OR=2\nB\n#ENDIF\nC\n#ENDIF", u"B\r\nC\r\n"},
      {u"#if PL=4\nA\n#Elif PL=4\nB\n#endif", u"A\r\n"},
      {u"#IF SX=2\nA\n#ENDIF", u"A\r\n"},
  };
  for (const auto& [text, kept] : kCases) {
    stInfoReadReport report;
    const CInfoItem node = Read(text, MarsChart(), &report);
    EXPECT_EQ(node.Text, kept) << std::string(text.begin(), text.end()).size();
    EXPECT_EQ(report.skipped + report.unmatched + report.unclosed, 0);
  }
}

TEST(InfoTexts, DirectivesTooShortForTheirFieldsAreSkipped) {
  stInfoReadReport report;
  const CInfoItem node = Read(
      u"#\n#I\n#IF\n#IF O\n#IF OR=\nA\n#ELIF\n#D 1.1.19\n#D 31.02.2000 Никто|нет\n#H\nB\n#ENDIF",
      MarsChart(), &report);
  EXPECT_EQ(node.Text, u"A\r\nB\r\n");
  EXPECT_TRUE(node.Children.empty());
  EXPECT_EQ(report.skipped, 8);
  EXPECT_EQ(report.unmatched, 2);
}

TEST(InfoTexts, OpenAndStrayConditionalsAreReported) {
  stInfoReadReport report;
  Read(u"#IF PL=4\n#IF PL=5\nA\n", MarsChart(), &report);
  EXPECT_EQ(report.unclosed, 2);
  Read(u"#ELSE\n#ENDIF\n", MarsChart(), &report);
  EXPECT_EQ(report.unmatched, 2);
}

TEST(InfoTexts, SectionsAndFamousPeople) {
  const CInfoItem node = Read(
      u"вступление\n#H Первый\nx\n#D 06.06.1799 Александр Пушкин|поэт\ny\n"
      u"#D 09.03.1934 Юрий Гагарин|космонавт\n#H Второй\nz",
      MarsChart());
  EXPECT_EQ(node.Text, u"вступление\r\n");
  ASSERT_EQ(node.Children.size(), 3u);
  EXPECT_EQ(node.Children[0]->Title, u"Первый");
  EXPECT_EQ(node.Children[0]->Text, u"x\r\n");
  const CInfoItem& people = *node.Children[1];
  EXPECT_EQ(people.Title, u"Мир великих людей");
  EXPECT_EQ(people.HasDate, 0);
  EXPECT_EQ(people.Text,
            u"Александр Пушкин - поэт (06.06.1799)\r\nЮрий Гагарин - космонавт (09.03.1934)\r\n");
  ASSERT_EQ(people.Children.size(), 2u);
  const CInfoItem& pushkin = *people.Children[0];
  EXPECT_EQ(pushkin.Title, u"Александр Пушкин");
  EXPECT_EQ(pushkin.Text, u"Александр Пушкин - поэт (06.06.1799)\r\ny\r\n");
  EXPECT_EQ(pushkin.HasDate, 1);
  CDateTime noon;
  noon.Set(1799, 6, 6, 12, 0, 0, true, false);
  EXPECT_EQ(pushkin.Date, noon);
  EXPECT_EQ(people.Children[1]->Text, u"Юрий Гагарин - космонавт (09.03.1934)\r\n");
  EXPECT_EQ(node.Children[2]->Title, u"Второй");
  EXPECT_EQ(node.Children[2]->Text, u"z\r\n");
}

TEST(InfoTexts, OtherFilesKeepTheirLinesAndKnowNoConditions) {
  CInfoItem node;
  const stInfoReadReport report = LoadInfoText(
      node, "INFO\\Ball3.txt",
      Fixtures({{"INFO\\Ball3.txt", u"  a \n#IF PL=9\n#H Раздел\nb\n#h x\nc\n#\n"}}));
  EXPECT_TRUE(report.found);
  EXPECT_EQ(report.skipped, 1);
  EXPECT_EQ(node.Text, u"  a \r\n");
  ASSERT_EQ(node.Children.size(), 1u);
  EXPECT_EQ(node.Children[0]->Title, u"Раздел");
  EXPECT_EQ(node.Children[0]->Text, u"b\r\nc\r\n");
}

TEST(InfoTexts, AMissingFileLeavesTheNodeAsItWas) {
  CInfoItem node;
  node.Text = u"статус";
  EXPECT_FALSE(LoadPlanetInfoText(node, kPath, MarsChart(), kMars, Fixtures({})).found);
  EXPECT_FALSE(LoadInfoText(node, "INFO\\Orb1.txt", Fixtures({})).found);
  EXPECT_EQ(node.Text, u"статус");
  EXPECT_TRUE(node.Children.empty());
}

// A computed chart (no century-table state) with every body in Aries at 0.5 radians.
CChart PlainChart() {
  CChart chart;
  chart.SkyStateIndex = -1;
  for (int planet = 0; planet < kFortune; ++planet) {
    PlanetRec& body = chart.Planet(planet);
    body.Sign = kAries;
    body.PosRad = 0.5;
    body.Dignity = 6;
    body.Orbit = 0;
    body.Zone = false;
    body.OrbitCount = 0;
    body.Retrograde = false;
    body.Ruler = kMars;
  }
  return chart;
}

TEST(InfoTexts, StatusTexts) {
  struct Case {
    int planet;
    int orbit;
    bool zone;
    int outer;
    bool retrograde;
    std::u16string_view text;
  };
  const Case kCases[] = {
      {kMars, 3, false, 0, false,
       u"Марс, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nНа своей орбите"},
      {kMars, 2, false, 0, false,
       u"Марс, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nНа орбите Венеры"},
      {kMars, 0, true, 0, false,
       u"Марс, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nВ зоне отдыха"},
      {kMars, 0, true, 0, true,
       u"Марс R, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nВ зоне отчуждения"},
      {kMars, 0, true, 2, false,
       u"Марс, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nВ центре"},
      {kMars, 0, false, 1, false,
       u"Марс, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nВ центре"},
      {kMars, 0, false, 0, false,
       u"Марс, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nВ центре, без внешних "
       u"планет"},
      {kMoon, 1, false, 0, true,
       u"Луна БК, в обители, дом - Овен, угол - 28°, возраст - 6 лет\r\nНа орбите Меркурия"},
      {kLilith, 0, false, 0, false,
       u"Лилит, дом - Овен, угол - 28°, возраст - 6 лет\r\nподходит к Марсу"},
      {kChiron, 0, false, 0, true,
       u"Хирон R, дом - Овен, угол - 28°, возраст - 6 лет\r\nподходит к Марсу"},
  };
  for (const Case& c : kCases) {
    CChart chart = PlainChart();
    PlanetRec& body = chart.Planet(c.planet);
    body.Orbit = c.orbit;
    body.Zone = c.zone;
    body.OrbitCount = c.outer;
    body.Retrograde = c.retrograde;
    EXPECT_EQ(PlanetStatusText(chart, c.planet, false), c.text) << c.planet << " " << c.orbit;
  }
  // The age counts 7 years a sign and 42 years over pi radians within it.
  CChart chart = PlainChart();
  chart.Planet(kSun).Sign = kGemini;
  chart.Planet(kSun).PosRad = 0.0;
  EXPECT_NE(PlanetStatusText(chart, kSun, false).find(u"возраст - 14 лет"), std::u16string::npos);
}

// The century tables committed with the sources.
class CenturyStatus : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(centuries_.Loaded()); }
  // A plain chart at `hour` on 1 January of `year` in zone +3 with its state in the tables.
  CChart ChartAt(int year, int hour, SkyState& state) {
    CChart chart = PlainChart();
    chart.LocalMoment.Set(year, 1, 1, hour, 0, 0, true, false);
    chart.ZoneOffset = 3.0 / 24;
    CDateTime start(0);
    CDateTime end(0);
    chart.SkyStateIndex = CenturySkyStateAt(chart.LocalMoment.MinusDays(chart.ZoneOffset), state,
                                            start, end);
    return chart;
  }
  infotest::CommittedCenturies centuries_;
};

TEST_F(CenturyStatus, TheStaysInSignAndDirectionComeFromTheTables) {
  SkyState state;
  CChart chart = ChartAt(2000, 12, state);
  ASSERT_GE(chart.SkyStateIndex, 0);
  chart.Planet(kSun).Sign = static_cast<uint8_t>(state.Sign(kSun));
  chart.Planet(kMars).Sign = static_cast<uint8_t>(state.Sign(kMars));
  EXPECT_EQ(PlanetStatusText(chart, kSun, false),
            u"Солнце, в обители, угол - 28°, возраст - 69 лет\r\nВ центре, без внешних планет"
            u"\r\nВ Козероге с 22.12.1999 по 20.01.2000");
  EXPECT_EQ(PlanetStatusText(chart, kMars, false),
            u"Марс, в обители, угол - 28°, возраст - 76 лет\r\nВ центре, без внешних планет"
            u"\r\nВ Водолее с 26.11.1999 по 04.01.2000"
            u"\r\nПериод директности с 04.06.1999 по 11.05.2001");
}

// On 1 January 2020, before the year's first event, the Moon's stay in Pisces ends as that
// event begins the Aries one (python3-ephem: 30.12.2019 15:41 to 02.01.2020 04:00 UT).
TEST_F(CenturyStatus, BeforeTheYearsFirstEventTheStayEndsAtIt) {
  SkyState state;
  CChart chart = ChartAt(2020, 3, state);
  ASSERT_EQ(chart.SkyStateIndex, 0);
  chart.Planet(kMoon).Sign = static_cast<uint8_t>(state.Sign(kMoon));
  const std::u16string text = PlanetStatusText(chart, kMoon, false);
  EXPECT_TRUE(text.ends_with(u"\r\nВ Рыбах с 30.12.2019 по 02.01.2020"))
      << platform::Utf16ToUtf8(text);
}

TEST_F(CenturyStatus, ABodyMovedIntoAnotherSignTellsNoStayInIt) {
  SkyState state;
  CChart chart = ChartAt(2000, 12, state);
  ASSERT_GE(chart.SkyStateIndex, 0);
  chart.Planet(kMars).Sign = static_cast<uint8_t>((state.Sign(kMars) + 1) % 12);  // Pisces
  const std::u16string text = PlanetStatusText(chart, kMars, false);
  EXPECT_EQ(text.find(u"Водолее"), std::u16string::npos);
  EXPECT_EQ(text.find(u"В Рыбах с"), std::u16string::npos);
  EXPECT_TRUE(text.ends_with(u"\r\nПериод директности с 04.06.1999 по 11.05.2001"));
}

TEST(InfoTexts, WithMoonRetroTheMoonTellsItsCoursePeriod) {
  CChart chart = PlainChart();
  chart.LocalMoment.Set(2000, 1, 1, 12, 0, 0, true, false);
  chart.ZoneOffset = 3.0 / 24;
  CDateTime start(0);
  CDateTime end(0);
  const bool voidOfCourse = IsMoonVoidOfCourse(chart.LocalMoment, chart.ZoneOffset, start, end);
  const std::u16string text = PlanetStatusText(chart, kMoon, true);
  const std::u16string period = std::u16string(voidOfCourse ? u"\r\nЛуна без курса с "
                                                             : u"\r\nЭффективная Луна с ") +
                                start.Format(true, false) + u" по " + end.Format(true, false);
  EXPECT_TRUE(text.ends_with(period));
  EXPECT_EQ(text.find(u"Луна без курса"), voidOfCourse ? text.size() - period.size() + 2
                                                       : std::u16string::npos);
  EXPECT_EQ(PlanetStatusText(chart, kSun, true), PlanetStatusText(chart, kSun, false));
}

// Two bodies in the centre, Mars the richer; Venus and the Moon on orbit 1, Saturn on orbit 2,
// nothing on orbit 3 but Jupiter on orbit 4 (never listed).
CChart TreeChart() {
  CChart chart = PlainChart();
  const int orbits[10] = {0, 1, 0, 1, 0, 2, 2, 0, 0, 4};
  const int outer[10] = {1, 0, 3, 0, 3, 0, 0, 0, 0, 0};
  const int dignity[10] = {2, 1, 4, 1, 6, 1, 1, 3, 3, 1};
  for (int planet = 0; planet < 10; ++planet) {
    chart.Planet(planet).Orbit = orbits[planet];
    chart.Planet(planet).OrbitCount = outer[planet];
    chart.Planet(planet).Dignity = dignity[planet];
  }
  chart.Planet(kMoon).Retrograde = true;
  chart.Planet(kSaturn).Retrograde = true;
  chart.Planet(kLilith).Retrograde = true;
  return chart;
}

std::vector<std::u16string> Titles(const CInfoItem& node) {
  std::vector<std::u16string> titles;
  for (const auto& child : node.Children) titles.push_back(child->Title);
  return titles;
}

TEST(InfoTree, CentreOrbitsAndFictiveBodies) {
  const CChart chart = TreeChart();
  CInfoItem root;
  const InfoBodyNodes nodes = BuildInfoTree(
      root, chart, false,
      Fixtures({{"INFO\\Orb1.txt", u"первая"}, {"INFO\\Pln04.txt", u"#H Марс\nтекст"},
                {"INFO\\Ball6.txt", u"обитель"}, {"INFO\\Moon0.txt", u"четверть"}}));
  EXPECT_EQ(root.Date, chart.LocalMoment);
  EXPECT_EQ(Titles(root), (std::vector<std::u16string>{u"Планеты в центре", u"Планеты на орбитах",
                                                       u"Фиктивные планеты"}));
  EXPECT_EQ(Titles(*root.Children[0]),
            (std::vector<std::u16string>{u"Марс", u"Меркурий", u"Солнце", u"Уран", u"Нептун"}));
  const CInfoItem& orbits = *root.Children[1];
  EXPECT_EQ(Titles(orbits), (std::vector<std::u16string>{u"Орбита Меркурия", u"Орбита Венеры"}));
  EXPECT_EQ(orbits.Children[0]->Text, u"первая\r\n");
  EXPECT_EQ(Titles(*orbits.Children[0]), (std::vector<std::u16string>{u"Луна БК", u"Венера"}));
  EXPECT_EQ(Titles(*orbits.Children[1]), (std::vector<std::u16string>{u"Юпитер", u"Сатурн R"}));
  EXPECT_EQ(Titles(*root.Children[2]),
            (std::vector<std::u16string>{u"Узел", u"Лилит R", u"Селена", u"Хирон"}));
  EXPECT_EQ(nodes[kPluto], nullptr);
  ASSERT_NE(nodes[kMars], nullptr);
  EXPECT_EQ(nodes[kMars], root.Children[0]->Children[0].get());
  const CInfoItem& mars = *nodes[kMars];
  EXPECT_EQ(mars.Text, PlanetStatusText(chart, kMars, false) + u"обитель\r\n");
  EXPECT_EQ(Titles(mars), std::vector<std::u16string>{u"Марс"});
  EXPECT_EQ(nodes[kMoon]->Text, PlanetStatusText(chart, kMoon, false) + u"четверть\r\n");
}

TEST(InfoTree, TheTextIsNumberedAndLeavesOutPeople) {
  CInfoItem root;
  root.Title = u"";
  auto add = [](CInfoItem& parent, std::u16string title, std::u16string text) -> CInfoItem& {
    parent.Children.push_back(std::make_unique<CInfoItem>());
    CInfoItem& node = *parent.Children.back();
    node.Title = std::move(title);
    node.Text = std::move(text);
    return node;
  };
  CInfoItem& centre = add(root, u"Планеты в центре", u"");
  CInfoItem& sun = add(centre, u"Солнце", u"статус");
  add(sun, u"Раздел", u"текст\r\n");
  CInfoItem& people = add(sun, u"Мир великих людей", u"Имя - кто (01.01.2000)\r\n");
  add(people, u"Имя", u"Имя - кто (01.01.2000)\r\n").HasDate = 1;
  add(centre, u"", u"без заголовка");
  add(root, u"Фиктивные планеты", u"");
  std::u16string out;
  WriteInfoItem(root, u"", out);
  EXPECT_EQ(out,
            u"1 Планеты в центре\r\n"
            u"1.1 Солнце\r\nстатус\r\n"
            u"1.1.1 Раздел\r\nтекст\r\n\r\n"
            u"1.1.2 Мир великих людей\r\nИмя - кто (01.01.2000)\r\n\r\n"
            u"без заголовка\r\n"
            u"2 Фиктивные планеты\r\n");
}

}  // namespace
