#include <gtest/gtest.h>
#include <swephexp.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include "astro/chart/AstroTables.h"
#include "astro/sky/CenturyTableRange.h"
#include "astro/ephemeris/ChartComputation.h"
#include "astro/ephemeris/ChartLock.h"
#include "astro/ephemeris/SkyComputation.h"
#include "astro/sky/SkyState.h"
#include "astro/tests/ChartFixture.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/stSxEntry.h"
#include "astro/sky/SkyCenturies.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using charttest::ChartTest;
using charttest::kHour;
using charttest::kMinute;
using charttest::Moment;

class ChartComputationTest : public ChartTest {};

// The state of the bodies at a Universal Time moment, by the century generator's computation.
SkyState StateAt(const CDateTime& universal) {
  SkyState state;
  ComputeSkyStateAt(state, universal);
  return state;
}

// The first minute (Universal Time) before (direction -1) or after (+1) `universal` at which
// the state differs from the state at `universal`, found by stepping ComputeSkyStateAt.
CDateTime SteppedChange(const CDateTime& universal, int direction) {
  const SkyState own = StateAt(universal);
  CDateTime at = universal;
  for (int step = 0; step < 100 * 144 && StateAt(at).Equals(own); ++step) {
    at = AddDaysToDateTime(at, direction * 10 * kMinute);
  }
  while (true) {
    const CDateTime closer = AddDaysToDateTime(at, -direction * kMinute);
    if (StateAt(closer).Equals(own)) return at;
    at = closer;
  }
}

double MinutesApart(const CDateTime& a, const CDateTime& b) {
  return std::fabs(a.DaysSince(b)) * 1440.0;
}

// Longitude and speed of the bodies 0..13 at 2000-01-01 12:00 UT by swetest.
std::vector<double> SwetestAt2000() {
  return charttest::CommandNumbers(std::string(charttest::kSwetest) +
                                   " -b1.1.2000 -ut12 -p0123456789tADZ -fls -head -edir" +
                                   charttest::kEpheDir + " 2>/dev/null");
}

TEST_F(ChartComputationTest, SetMomentUsesTheEffectiveOffset) {
  const charttest::ScopedZoneGroup group;
  for (const charttest::ZoneCase& c : charttest::ZoneCases()) {
    CChart chart;
    chart.ZoneMode = c.zoneMode;
    chart.SetMoment(c.local, c.storedHours * kHour);
    EXPECT_EQ(chart.LocalMoment, c.local);
    EXPECT_DOUBLE_EQ(chart.ZoneOffset, c.storedHours * kHour);
    EXPECT_DOUBLE_EQ(chart.JulianDayUT,
                     LocalToJulianDay(c.local.MinusDays(c.effectiveHours * kHour)));
    chart.JulianDayUT = 0.0;
    chart.UpdateJulianDay();
    EXPECT_DOUBLE_EQ(chart.JulianDayUT,
                     LocalToJulianDay(c.local.MinusDays(c.effectiveHours * kHour)));
  }
  EXPECT_DOUBLE_EQ(ChartAt(Moment(2000, 1, 1, 15), 3.0).JulianDayUT, 2451545.0);
}

TEST_F(ChartComputationTest, PositionsEqualSwetest) {
  if (!charttest::fs::exists(charttest::kSwetest)) GTEST_SKIP() << "swetest is not installed";
  const std::vector<double> peer = SwetestAt2000();
  ASSERT_EQ(peer.size(), 28u);
  // swetest lists Chiron before Selene.
  const int order[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12};
  CChart chart = ChartAt(Moment(2000, 1, 1, 12));
  ASSERT_DOUBLE_EQ(chart.JulianDayUT, 2451545.0);
  ComputeChart(chart, true);
  for (int i = 0; i < 14; ++i) {
    const int planet = order[i];
    const PlanetRec& body = chart.Planets[planet];
    const double longitude = peer[2 * i];
    const double speed = peer[2 * i + 1];
    EXPECT_EQ(body.Sign, static_cast<int>(longitude / 30.0)) << planet;
    EXPECT_NEAR(30.0 * body.Sign + body.PosDeg, longitude, 1e-6) << planet;
    EXPECT_NEAR(body.PosRad, body.PosDeg * std::numbers::pi / 180.0, 1e-12) << planet;
    EXPECT_NEAR(body.Speed, speed, 1e-6) << planet;
    EXPECT_EQ(body.Retrograde, speed < 0.0) << planet;
    EXPECT_EQ(body.Dignity, BodyDignity(planet, body.Sign)) << planet;
  }
  // Saturn and the node move backwards then.
  EXPECT_TRUE(chart.Planets[kSaturn].Retrograde);
  EXPECT_TRUE(chart.Planets[kLunarNode].Retrograde);
}

TEST_F(ChartComputationTest, DignitiesOnlyWithTheFlagAndTypeSevenLeavesTheOuterPlanets) {
  CChart chart = ChartAt(Moment(2000, 1, 1, 12));
  for (PlanetRec& body : chart.Planets) {
    body.Dignity = 99;
    body.Sign = 11;
    body.PosDeg = 7.0;
  }
  ComputeChart(chart, false);
  for (int planet = 0; planet < 14; ++planet) EXPECT_EQ(chart.Planets[planet].Dignity, 99);
  EXPECT_EQ(chart.Planets[kSun].Sign, kCapricorn);

  CChart septener = ChartAt(Moment(2000, 1, 1, 12));
  septener.Type = kFormulaSeptener;
  for (int planet = kUranus; planet <= kPluto; ++planet) {
    septener.Planets[planet].Sign = 3;
    septener.Planets[planet].PosDeg = 7.0;
    septener.Planets[planet].Dignity = 99;
  }
  ComputeChart(septener, true);
  for (int planet = kUranus; planet <= kPluto; ++planet) {
    EXPECT_EQ(septener.Planets[planet].Sign, 3) << planet;
    EXPECT_EQ(septener.Planets[planet].PosDeg, 7.0) << planet;
    EXPECT_EQ(septener.Planets[planet].Dignity, 99) << planet;
  }
  EXPECT_EQ(septener.Planets[kChiron].Sign, kSagittarius);
}

TEST_F(ChartComputationTest, ChironRange) {
  struct Case {
    int year;
    bool computed;
  };
  // Before 650 the engine refuses Chiron; 650 to 675 the library does.
  for (const Case& c : {Case{600, false}, Case{660, false}, Case{700, true}, Case{1950, true}}) {
    CChart chart = ChartAt(Moment(c.year, 1, 1));
    chart.Planets[kChiron].Sign = 5;
    chart.Planets[kChiron].Retrograde = true;
    ComputeChart(chart, true);
    const PlanetRec& chiron = chart.Planets[kChiron];
    int sign = 0;
    double degrees = 0.0;
    double speed = 0.0;
    double radians = 0.0;
    EXPECT_EQ(ComputeBodyPosition(chart.Work, SE_CHIRON, chart.JulianDayUT, sign, degrees, speed,
                                  radians),
              c.computed)
        << c.year;
    if (c.computed) {
      EXPECT_GT(chiron.PosDeg + chiron.Sign, 0.0) << c.year;
      EXPECT_NE(chiron.Speed, 0.0) << c.year;
    } else {
      EXPECT_EQ(chiron.Sign, 0) << c.year;
      EXPECT_EQ(chiron.PosDeg, 0.0) << c.year;
      EXPECT_EQ(chiron.PosRad, 0.0) << c.year;
      EXPECT_FALSE(chiron.Retrograde) << c.year;
      EXPECT_EQ(sign + degrees + speed + radians, 0.0) << c.year;
    }
    // The other bodies are computed all the same.
    EXPECT_NE(chart.Planets[kMoon].Speed, 0.0) << c.year;
  }
}

TEST_F(ChartComputationTest, SkyStateCopiesAndCompares) {
  SkyState state;
  ComputeSkyState(state, 2451545.0);
  CChart chart;
  for (PlanetRec& body : chart.Planets) {
    body.Sign = 3;
    body.Retrograde = true;
    body.Dignity = 99;
  }
  chart.SetSkyState(state);
  for (int planet = 0; planet < 14; ++planet) {
    EXPECT_EQ(chart.Planets[planet].Sign, state.Sign(planet)) << planet;
    EXPECT_EQ(chart.Planets[planet].Retrograde, state.IsRetrograde(planet)) << planet;
    EXPECT_NE(chart.Planets[planet].Dignity, 99) << planet;
  }
  EXPECT_EQ(chart.Planets[kFortune].Sign, 3);

  CChart septener;
  septener.Type = kFormulaSeptener;
  for (PlanetRec& body : septener.Planets) body.Sign = 3;
  septener.SetSkyState(state);
  for (int planet = kUranus; planet <= kPluto; ++planet) {
    EXPECT_EQ(septener.Planets[planet].Sign, 3) << planet;
  }
  EXPECT_EQ(septener.Planets[kChiron].Sign, state.Sign(kChiron));

  struct Case {
    int type;
    int planet;
    bool sign;  // change the sign, else the direction
    uint32_t mask;
  };
  const Case cases[] = {
      {kFormulaOwnership, kMars, true, 1u << kMars},
      {kFormulaOwnership, kSaturn, false, 1u << kSaturn},
      {kFormulaOwnership, kPluto, true, 1u << kPluto},
      {kFormulaOwnership, kChiron, false, 1u << kChiron},
      {kFormulaSeptener, kPluto, true, 0},
      {kFormulaSeptener, kUranus, false, 0},
      {kFormulaSeptener, kSun, true, 1u << kSun},
  };
  for (const Case& c : cases) {
    CChart a;
    a.Type = c.type;
    a.SetSkyState(state);
    CChart b = a;
    EXPECT_EQ(SkyStateChanges(a, b), 0u);
    EXPECT_TRUE(a.SameSkyState(b));
    PlanetRec& body = b.Planets[c.planet];
    if (c.sign) {
      body.Sign = static_cast<uint8_t>((body.Sign + 1) % 12);
    } else {
      body.Retrograde = !body.Retrograde;
    }
    EXPECT_EQ(SkyStateChanges(a, b), c.mask) << c.planet;
    EXPECT_EQ(a.SameSkyState(b), c.mask == 0) << c.planet;
    b.Planets[kMoon].Sign = static_cast<uint8_t>((b.Planets[kMoon].Sign + 1) % 12);
    EXPECT_EQ(SkyStateChanges(a, b), c.mask | (1u << kMoon)) << c.planet;
    EXPECT_FALSE(a.SameSkyState(b));
  }
}

TEST_F(ChartComputationTest, FullCalcOffKeepsTheMoonFortuneAndPeriod) {
  for (bool fullCalc : {false, true}) {
    EngineOptions().FullCalc = fullCalc;
    CChart chart = ChartAt(Moment(1990, 5, 17, 8, 30), 4.0);
    chart.MoonQuarter = 3;
    chart.LunarDay = 17;
    chart.LunarDayStart = Moment(1980, 1, 1);
    chart.LunarDayEnd = Moment(1980, 1, 2);
    chart.FortuneSign = 5;
    chart.FortunePos = 0.25;
    chart.FormulaStart = Moment(1970, 1, 1);
    chart.FormulaEnd = Moment(1970, 1, 2);
    chart.SkyStateIndex = 7;
    // Without the flag nothing but the positions is computed, whatever the option.
    for (bool full : {false, true}) {
      if (full && fullCalc) continue;
      ComputeChart(chart, full);
      EXPECT_EQ(chart.MoonQuarter, 3);
      EXPECT_EQ(chart.LunarDay, 17);
      EXPECT_EQ(chart.LunarDayStart, Moment(1980, 1, 1));
      EXPECT_EQ(chart.LunarDayEnd, Moment(1980, 1, 2));
      EXPECT_EQ(chart.FortuneSign, 5);
      EXPECT_EQ(chart.FortunePos, 0.25);
      EXPECT_EQ(chart.FormulaStart, Moment(1970, 1, 1));
      EXPECT_EQ(chart.FormulaEnd, Moment(1970, 1, 2));
      EXPECT_EQ(chart.SkyStateIndex, -1);
      EXPECT_EQ(chart.Planets[kSun].Sign, kTaurus);
    }
    if (fullCalc) {
      ComputeChart(chart, true);
      EXPECT_NE(chart.LunarDay, 17);
      EXPECT_LT(chart.FormulaStart, chart.LocalMoment);
      EXPECT_GT(chart.FormulaEnd, chart.LocalMoment);
    }
  }
}

TEST_F(ChartComputationTest, PeriodFromTheCenturyTables) {
  WithCenturyTables();
  EXPECT_EQ(CenturyTablesFirstYear(), 5000);
  EXPECT_EQ(CenturyTablesLastYear(), 11099);
  struct Case {
    CDateTime local;
    double zoneHours;
  };
  const Case cases[] = {
      {Moment(2000, 1, 1, 12), 3.0},
      {Moment(1950, 6, 30, 23, 50), -5.0},
      {Moment(3001, 1, 1, 0, 0, 0, false), 0.0},
  };
  for (const Case& c : cases) {
    CChart chart = ChartAt(c.local, c.zoneHours);
    ComputeChart(chart, true);
    const double offset = c.zoneHours / 24.0;
    SkyState state;
    CDateTime start(0);
    CDateTime end(0);
    const int index = CenturySkyStateAt(c.local.MinusDays(offset), state, start, end);
    EXPECT_GE(chart.SkyStateIndex, 0);
    EXPECT_EQ(chart.SkyStateIndex, index);
    EXPECT_EQ(chart.FormulaStart, AddDaysToDateTime(start, offset));
    EXPECT_EQ(chart.FormulaEnd, AddDaysToDateTime(end, offset));
  }
  // The tables and the search agree.
  CChart searched = ChartAt(Moment(2000, 1, 1, 12), 3.0);
  SkyCenturies() = SkyCenturyIndex{};
  ComputeChart(searched, true);
  CChart tabled = ChartAt(Moment(2000, 1, 1, 12), 3.0);
  WithCenturyTables();
  ComputeChart(tabled, true);
  EXPECT_EQ(searched.SkyStateIndex, -1);
  EXPECT_LT(MinutesApart(searched.FormulaStart, tabled.FormulaStart), 2.0);
  EXPECT_LT(MinutesApart(searched.FormulaEnd, tabled.FormulaEnd), 2.0);
}

TEST_F(ChartComputationTest, PeriodSearchOutsideTheTables) {
  WithCenturyTables();
  struct Case {
    CDateTime local;
    double zoneHours;
  };
  const Case cases[] = {
      {Moment(3500, 3, 10, 12, 0, 0, false), 0.0},
      {Moment(3300, 8, 1, 6, 15), 2.0},
      {Moment(3102, 2, 17, 23, 0), -7.0},
  };
  for (const Case& c : cases) {
    CChart chart = ChartAt(c.local, c.zoneHours);
    chart.SkyStateIndex = 5;
    ComputeChart(chart, true);
    EXPECT_EQ(chart.SkyStateIndex, -1);
    const double offset = c.zoneHours / 24.0;
    const CDateTime universal = c.local.MinusDays(offset);
    const CDateTime before = AddDaysToDateTime(SteppedChange(universal, -1), offset);
    const CDateTime after = AddDaysToDateTime(SteppedChange(universal, 1), offset);
    EXPECT_LT(MinutesApart(chart.FormulaStart, before), 2.0) << c.local.GetRaw();
    EXPECT_LT(MinutesApart(chart.FormulaEnd, after), 2.0) << c.local.GetRaw();
  }
}

TEST_F(ChartComputationTest, OutsideEveryEphemerisReturnsAtOnce) {
  CChart chart = ChartAt(Moment(7000, 1, 1, 12));
  EXPECT_DOUBLE_EQ(chart.JulianDayUT, swe_julday(7000, 1, 1, 12.0, SE_GREG_CAL));
  for (PlanetRec& body : chart.Planets) {
    body.Sign = 4;
    body.PosDeg = 3.0;
    body.Retrograde = true;
  }
  chart.MoonQuarter = 2;
  chart.FortuneSign = 7;
  chart.FortunePos = 0.3;
  ComputeChart(chart, true);
  // The mean apogee comes from a formula that holds for any date.
  EXPECT_EQ(chart.Planets[kLilith].Sign, kCapricorn);
  EXPECT_NEAR(chart.Planets[kLilith].PosDeg, 282.9213155 - 270.0, 1e-6);
  for (int planet = 0; planet < 14; ++planet) {
    if (planet == kLilith) continue;
    EXPECT_EQ(chart.Planets[planet].Sign, 0) << planet;
    EXPECT_EQ(chart.Planets[planet].PosDeg, 0.0) << planet;
    EXPECT_FALSE(chart.Planets[planet].Retrograde) << planet;
  }
  EXPECT_NE(chart.Work.ErrorText[0], '\0');
  EXPECT_EQ(chart.MoonQuarter, -1);  // not computed
  EXPECT_EQ(chart.FortuneSign, 0);
  EXPECT_EQ(chart.FortunePos, 0.0);
  EXPECT_EQ(chart.SkyStateIndex, -1);
  EXPECT_EQ(chart.FormulaStart, chart.LocalMoment);
  EXPECT_EQ(chart.FormulaEnd, chart.LocalMoment);
  chart.FormulaTimeByHours();
  EXPECT_EQ(chart.FormulaStart, chart.LocalMoment);
  EXPECT_EQ(chart.FormulaEnd, chart.LocalMoment);
}

TEST_F(ChartComputationTest, FormulaTimeByHours) {
  // A change of the state near the moment, found by stepping.
  const CDateTime probe = Moment(2001, 3, 9, 12);
  const CDateTime change = SteppedChange(probe, 1);
  ASSERT_GT(change, probe);
  const double zone = 3.0;
  const double offset = zone / 24.0;

  // Half an hour after the change the state differs one hour earlier already.
  CChart after = ChartAt(AddDaysToDateTime(change, offset + 30 * kMinute), zone);
  ComputeChart(after, false);
  after.FormulaTimeByHours();
  EXPECT_EQ(after.FormulaStart, after.LocalMoment);
  EXPECT_GT(after.FormulaEnd, after.LocalMoment);

  // Two and a half hours before it the state first differs three hours later.
  CChart before = ChartAt(AddDaysToDateTime(change, offset - 150 * kMinute), zone);
  ComputeChart(before, true);
  const CChart computed = before;
  before.SkyStateIndex = 42;
  before.LunarDay = 9;
  before.FormulaTimeByHours();
  EXPECT_EQ(before.FormulaEnd, AddDaysToDateTime(before.LocalMoment, 2 * kHour));
  EXPECT_LT(before.FormulaStart, before.LocalMoment);
  EXPECT_EQ(before.SkyStateIndex, 42);
  EXPECT_EQ(before.LunarDay, 9);
  EXPECT_EQ(before.LocalMoment, computed.LocalMoment);
  EXPECT_EQ(before.JulianDayUT, computed.JulianDayUT);
  EXPECT_EQ(before.MoonQuarter, computed.MoonQuarter);
  EXPECT_EQ(before.FortunePos, computed.FortunePos);
  EXPECT_TRUE(before.SameSkyState(computed));
  for (int planet = 0; planet < 14; ++planet) {
    EXPECT_EQ(before.Planets[planet].PosDeg, computed.Planets[planet].PosDeg) << planet;
  }
  // Whole hours inside the searched period, each less than an hour short of its bound.
  for (double hours : {-1.0, -0.5}) {
    const double apart = hours < -0.75 ? before.FormulaStart.DaysSince(computed.FormulaStart)
                                       : computed.FormulaEnd.DaysSince(before.FormulaEnd);
    EXPECT_GE(apart, -kMinute);
    EXPECT_LT(apart, kHour + kMinute);
  }
}

TEST_F(ChartComputationTest, CenturyRangeIsReadUnderTheChartLock) {
  EXPECT_GT(CenturyTablesFirstYear(), CenturyTablesLastYear());
  std::atomic<bool> done = false;
  std::thread reader;
  {
    std::lock_guard lock(ChartLock());
    reader = std::thread([&done] {
      CenturyTablesFirstYear();
      CenturyTablesLastYear();
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
  }
  reader.join();
  EXPECT_TRUE(done);
}

// The system's planets' file read, the library set up for a program folder of its own.
class ChartEphemerisFileTest : public datafiletest::EphemerisArchiveTest {
 protected:
  void SetUp() override {
    EphemerisArchiveTest::SetUp();
    const charttest::fs::path debian = charttest::kEpheDir;
    if (!charttest::fs::exists(debian / "sepl_18.se1")) GTEST_SKIP() << "no ephemeris files";
    planets_ = filetest::ReadBytes(debian / "sepl_18.se1");
  }
  datafiletest::Bytes planets_;
};

// The ephemeris files come from the process archive only, the planets' file damaged.
class ChartDamagedFileTest : public ChartEphemerisFileTest {
 protected:
  void SetUp() override {
    ChartEphemerisFileTest::SetUp();
    if (IsSkipped()) return;
    truncated_.assign(planets_.begin(), planets_.begin() + 100000);
    OpenArchive(CSxArr::Instance(),
                {{u"EPHE\\sepl_18.se1", truncated_},
                 {u"EPHE\\semo_18.se1",
                  filetest::ReadBytes(charttest::fs::path(charttest::kEpheDir) / "semo_18.se1")}});
  }
  datafiletest::Bytes truncated_;
};

// A damaged shipped copy with nothing beside the program: the bodies it gives are marked, the
// file is named, and no copy of it is written beside the program.
TEST_F(ChartDamagedFileTest, ADamagedShippedCopyIsNamedAndNeverWrittenToDisk) {
  testsupport::ScriptedPresenter presenter;
  CChart chart = ChartTest::ChartAt(Moment(2000, 1, 1, 12));
  ComputeChart(chart, false);
  EXPECT_NE(chart.UncomputedBodies & (1u << kSun), 0u);
  EXPECT_FALSE(chart.BeyondEphemerisFiles);
  EXPECT_EQ(chart.Planets[kSun].Sign, 0);
  EXPECT_EQ(chart.Planets[kSun].PosDeg, 0.0);
  EXPECT_FALSE(charttest::fs::exists(DiskPath("EPHE\\sepl_18.se1")));
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_NE(presenter.Asked()[0].text.find(u"EPHE/sepl_18.se1"), std::u16string::npos);
  // A sound disk copy then serves the next computation.
  PutOnDisk("EPHE\\sepl_18.se1", planets_);
  swe_close();
  SetUpEphemerisFiles();
  ComputeChart(chart, false);
  EXPECT_EQ(chart.UncomputedBodies & (1u << kSun), 0u);  // the asteroids' file is not shipped here
  EXPECT_EQ(chart.Planets[kSun].Sign, kCapricorn);
  EXPECT_NEAR(chart.Planets[kSun].PosDeg, 10.3689187, 1e-6);
}

// The chart of 01.06.2026 12:00 at Moscow (UT+3:00), its bodies computed.
CChart ComputedAt2026() {
  CChart chart = ChartTest::ChartAt(Moment(2026, 6, 1, 12), 3.0);
  ComputeChart(chart, false);
  return chart;
}

std::u16string DamagedBoxText(const charttest::fs::path& program, const char* file) {
  return u"Файлы данных программы повреждены и не используются:\n" + datafiletest::U16(program) +
         u"/" + datafiletest::U16(file);
}

// The archive holds the ephemeris files; EPHE below the program folder holds a damaged copy of
// the planets' file.
class ChartDamagedDiskFileTest : public ChartEphemerisFileTest {
 protected:
  // A program folder of its own named `name`, whose EPHE holds `planets` as the planets' file.
  charttest::fs::path ProgramWith(const std::string& name, const datafiletest::Bytes& planets) {
    return ProgramWithFiles(name, {{"sepl_18.se1", planets}});
  }
  // A program folder of its own named `name`, whose EPHE holds each of `files` (name, bytes).
  charttest::fs::path ProgramWithFiles(
      const std::string& name,
      const std::vector<std::pair<std::string, datafiletest::Bytes>>& files) {
    const charttest::fs::path folder = program_ / name;
    charttest::fs::create_directories(folder / "EPHE");
    for (const auto& [file, bytes] : files) filetest::WriteBytes(folder / "EPHE" / file, bytes);
    platform::SetProgramFolder(datafiletest::U16(folder) + u"/");
    swe_close();
    SetUpEphemerisFiles();
    return folder;
  }
  // The archive's ephemeris files, `planets` as the planets' file.
  static std::vector<datafiletest::Item> Shipped(const datafiletest::Bytes& planets) {
    std::vector<datafiletest::Item> items = {{u"EPHE\\sepl_18.se1", planets}};
    for (const char* name : {"semo_18.se1", "seas_18.se1", "seorbel.txt"}) {
      items.push_back({u"EPHE\\" + datafiletest::U16(name),
                       filetest::ReadBytes(charttest::fs::path(charttest::kEpheDir) / name)});
    }
    return items;
  }
  // The damaged forms of the planets' file.
  std::vector<std::pair<std::string, datafiletest::Bytes>> DamagedForms() const {
    return DamagedFormsOf(planets_.size());
  }
  // Zeroed and random files of `size` bytes.
  static std::vector<std::pair<std::string, datafiletest::Bytes>> DamagedFormsOf(size_t size) {
    return {{"zeroed", datafiletest::Bytes(size, 0)}, {"random", filetest::RandomBytes(size, 11)}};
  }
  // A system ephemeris file.
  static datafiletest::Bytes SystemFile(const char* name) {
    return filetest::ReadBytes(charttest::fs::path(charttest::kEpheDir) / name);
  }
};

// A damaged file beside the program is set aside, left as it is, and named in one box; the
// archive's copy gives the positions of the intact program.
TEST_F(ChartDamagedDiskFileTest, TheArchivesCopyTakesThePlaceOfADamagedFileOnDisk) {
  OpenArchive(CSxArr::Instance(), Shipped(planets_));
  const CChart intact = ComputedAt2026();
  ASSERT_EQ(intact.UncomputedBodies, 0u);
  ASSERT_NE(intact.Planets[kSun].Sign, 0);
  for (const auto& [name, bytes] : DamagedForms()) {
    SCOPED_TRACE(name);
    const charttest::fs::path folder = ProgramWith(name, bytes);
    testsupport::ScriptedPresenter presenter;
    for (int run = 0; run < 2; ++run) {
      const CChart chart = ComputedAt2026();
      EXPECT_EQ(chart.UncomputedBodies, 0u);
      for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
        EXPECT_EQ(chart.Planets[planet].Sign, intact.Planets[planet].Sign) << planet;
        EXPECT_DOUBLE_EQ(chart.Planets[planet].PosDeg, intact.Planets[planet].PosDeg) << planet;
        EXPECT_DOUBLE_EQ(chart.Planets[planet].Speed, intact.Planets[planet].Speed) << planet;
      }
    }
    const auto asked = presenter.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, DamagedBoxText(folder, "EPHE/sepl_18.se1"));
    EXPECT_EQ(filetest::ReadBytes(folder / "EPHE" / "sepl_18.se1"), bytes);
  }
}

// With no sound copy the bodies are marked as not computed (never a position of 0 degrees
// Aries passed off as computed), one box names the file, and the file stays as it is.
TEST_F(ChartDamagedDiskFileTest, WithNoSoundCopyTheBodiesAreMarkedUncomputed) {
  const datafiletest::Bytes truncated(planets_.begin(), planets_.begin() + 100000);
  OpenArchive(CSxArr::Instance(), Shipped(truncated));
  for (const auto& [name, bytes] : DamagedForms()) {
    SCOPED_TRACE(name);
    const charttest::fs::path folder = ProgramWith(name, bytes);
    testsupport::ScriptedPresenter presenter;
    for (int run = 0; run < 2; ++run) {
      const CChart chart = ComputedAt2026();
      for (int planet : {kSun, kMercury, kVenus, kMars, kJupiter, kSaturn, kPluto}) {
        EXPECT_NE(chart.UncomputedBodies & (1u << planet), 0u) << planet;
      }
    }
    EXPECT_EQ(presenter.Asked().size(), 1u);
    if (!presenter.Asked().empty()) {
      EXPECT_EQ(presenter.Asked()[0].text, DamagedBoxText(folder, "EPHE/sepl_18.se1"));
    }
    EXPECT_EQ(filetest::ReadBytes(folder / "EPHE" / "sepl_18.se1"), bytes);
  }
}

// Chiron outside the years of its ephemeris is no failure, also where the library's own range
// starts later than the one the program knows (Julian days 1958470.5 .. 1967601.5): Chiron is 0,
// not retrograde, and the chart is shown.
TEST_F(ChartComputationTest, ChironOutsideItsRangeIsNotMarkedUncomputed) {
  for (int year : {500, 650, 660, 674}) {
    SCOPED_TRACE(year);
    testsupport::ScriptedPresenter presenter;
    CChart chart = ChartAt(Moment(year, 1, 1, 12));
    ComputeChart(chart, false);
    EXPECT_EQ(chart.UncomputedBodies, 0u);
    const PlanetRec& chiron = chart.Planets[kChiron];
    EXPECT_EQ(chiron.Sign, 0);
    EXPECT_EQ(chiron.PosDeg, 0.0);
    EXPECT_FALSE(chiron.Retrograde);
    EXPECT_EQ(EphemerisCovers(SE_CHIRON, chart.JulianDayUT), year >= 650);
    EXPECT_TRUE(EphemerisCovers(SE_SUN, chart.JulianDayUT));
    EXPECT_GT(chart.Planets[kSun].Speed, 0.9);
    EXPECT_TRUE(presenter.Asked().empty());
  }
}

// A moment beyond the files' reach is told as such, never as damage, and names no file.
TEST_F(ChartComputationTest, AMomentBeyondTheFilesIsNotDamage) {
  testsupport::ScriptedPresenter presenter;
  CChart last = ChartAt(Moment(5399, 12, 31, 23));
  swe_close();
  SetUpEphemerisFiles();
  ComputeChart(last, false);
  EXPECT_NE(last.UncomputedBodies & (1u << kSun), 0u);
  EXPECT_TRUE(last.BeyondEphemerisFiles);
  CChart inside = ChartAt(Moment(5399, 12, 30, 0));
  swe_close();
  SetUpEphemerisFiles();
  ComputeChart(inside, false);
  EXPECT_EQ(inside.UncomputedBodies, 0u);
  EXPECT_FALSE(inside.BeyondEphemerisFiles);
  EXPECT_TRUE(presenter.Asked().empty());
}

// A century entry of the program's archive whose compressed data are damaged is named in the
// box, and the period of a chart in that century is searched as for a year the tables do not
// cover, never the zero moments of a missing year.
TEST_F(ChartComputationTest, ADamagedCenturyEntryGivesTheSearchedPeriodAndTheBox) {
  const charttest::fs::path source = charttest::fs::path(VELMORA_SOURCE_DIR) / "data" / "QFC";
  std::vector<datafiletest::Item> items;
  for (const char* name : {"9900", "10000", "10100"}) {
    items.push_back({u"QFC\\" + datafiletest::U16(name) + u".qfc",
                     filetest::ReadBytes(source / (std::string(name) + ".qfc")), true});
  }
  const charttest::fs::path packed = sxfixture::Pack(folder_, items, 1000, "packed.bin");
  CSxArr& archive = CSxArr::Instance();
  ASSERT_EQ(archive.Open(datafiletest::U16(packed)), CSxArr::kOk);
  stSxEntry entry;
  ASSERT_TRUE(archive.FindEntry("QFC\\10000.qfc", entry));
  ASSERT_TRUE(entry.compressed);
  archive.Close();
  datafiletest::Bytes bytes = filetest::ReadBytes(packed);
  for (uint32_t i = 0; i < 10; ++i) bytes[entry.offset + entry.storedSize / 2 + i] ^= 0xA5;
  filetest::WriteBytes(packed, bytes);
  ASSERT_EQ(archive.Open(datafiletest::U16(packed)), CSxArr::kOk);

  // The period as it is without any tables.
  CChart searched = ChartAt(Moment(2026, 6, 1, 12), 3.0);
  ComputeChart(searched, true);
  ASSERT_EQ(searched.SkyStateIndex, -1);
  ASSERT_LT(searched.FormulaStart, searched.LocalMoment);
  ASSERT_GT(searched.FormulaEnd, searched.LocalMoment);

  testsupport::ScriptedPresenter presenter;
  ASSERT_TRUE(LoadSkyCenturies());
  EXPECT_EQ(SkyCenturies().damaged, std::vector<std::string>{"QFC\\10000.qfc"});
  const auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, DamagedBoxText(program_, "QFC/10000.qfc"));
  EXPECT_FALSE(CenturyTablesHoldYear(10026));
  EXPECT_TRUE(CenturyTablesHoldYear(10150));

  CChart chart = ChartAt(Moment(2026, 6, 1, 12), 3.0);
  ComputeChart(chart, true);
  EXPECT_EQ(chart.SkyStateIndex, -1);
  EXPECT_EQ(chart.FormulaStart, searched.FormulaStart);
  EXPECT_EQ(chart.FormulaEnd, searched.FormulaEnd);
  // The centuries beside it still come from the tables.
  CChart later = ChartAt(Moment(2150, 6, 1, 12), 3.0);
  ComputeChart(later, true);
  EXPECT_GE(later.SkyStateIndex, 0);
  EXPECT_LT(later.FormulaStart, later.LocalMoment);
  EXPECT_GT(later.FormulaEnd, later.LocalMoment);
  archive.Close();
}

}  // namespace

namespace {

// Bodies, speeds, lunar day, Moon phase and period of `chart` equal those of `intact`.
void ExpectSameChart(const CChart& chart, const CChart& intact) {
  EXPECT_EQ(chart.UncomputedBodies, 0u);
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    EXPECT_EQ(chart.Planets[planet].Sign, intact.Planets[planet].Sign) << planet;
    EXPECT_DOUBLE_EQ(chart.Planets[planet].PosDeg, intact.Planets[planet].PosDeg) << planet;
    EXPECT_DOUBLE_EQ(chart.Planets[planet].Speed, intact.Planets[planet].Speed) << planet;
  }
  EXPECT_EQ(chart.LunarDay, intact.LunarDay);
  EXPECT_EQ(chart.LunarDayStart, intact.LunarDayStart);
  EXPECT_EQ(chart.LunarDayEnd, intact.LunarDayEnd);
  EXPECT_EQ(chart.MoonQuarter, intact.MoonQuarter);
  EXPECT_EQ(chart.FormulaStart, intact.FormulaStart);
  EXPECT_EQ(chart.FormulaEnd, intact.FormulaEnd);
  EXPECT_FALSE(chart.PeriodUncomputed);
}

// The chart of 01.06.2026 12:00 at Moscow (UT+3:00), computed whole.
CChart FullyComputedAt2026() {
  CChart chart = ChartTest::ChartAt(Moment(2026, 6, 1, 12), 3.0);
  ComputeChart(chart, true);
  return chart;
}

}  // namespace

// The library names the planets' file for a damaged Moon file: the file that is damaged is
// found, set aside and named, the call made again, and nothing is written.
TEST_F(ChartDamagedDiskFileTest, ADamagedMoonFileIsFoundThoughTheLibraryNamesAnother) {
  OpenArchive(CSxArr::Instance(), Shipped(planets_));
  const CChart intact = FullyComputedAt2026();
  ASSERT_EQ(intact.UncomputedBodies, 0u);
  ASSERT_GT(intact.LunarDay, 0);
  const size_t size = SystemFile("semo_18.se1").size();
  for (bool planetsBeside : {false, true}) {
    for (const auto& [name, bytes] : DamagedFormsOf(size)) {
      SCOPED_TRACE(name + (planetsBeside ? " beside the planets' file" : ""));
      std::vector<std::pair<std::string, datafiletest::Bytes>> files = {{"semo_18.se1", bytes}};
      if (planetsBeside) files.push_back({"sepl_18.se1", planets_});
      const charttest::fs::path folder =
          ProgramWithFiles(name + (planetsBeside ? "-both" : ""), files);
      testsupport::ScriptedPresenter presenter;
      for (int run = 0; run < 2; ++run) ExpectSameChart(FullyComputedAt2026(), intact);
      const auto asked = presenter.Asked();
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].text, DamagedBoxText(folder, "EPHE/semo_18.se1"));
      EXPECT_EQ(filetest::ReadBytes(folder / "EPHE" / "semo_18.se1"), bytes);
      EXPECT_EQ(charttest::fs::exists(folder / "EPHE" / "sepl_18.se1"), planetsBeside);
    }
  }
}

// A valid file of another range under the planets' file's name is set aside and named like a
// damaged one, and the archive's copy serves.
TEST_F(ChartDamagedDiskFileTest, AFileOfAnotherRangeGivesWayToTheArchivesCopy) {
  OpenArchive(CSxArr::Instance(), Shipped(planets_));
  const CChart intact = FullyComputedAt2026();
  const datafiletest::Bytes other = SystemFile("sepl_12.se1");
  const charttest::fs::path folder = ProgramWith("other-range", other);
  testsupport::ScriptedPresenter presenter;
  for (int run = 0; run < 2; ++run) ExpectSameChart(FullyComputedAt2026(), intact);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text, DamagedBoxText(folder, "EPHE/sepl_18.se1"));
  EXPECT_EQ(filetest::ReadBytes(folder / "EPHE" / "sepl_18.se1"), other);
}

// Without a sound copy the lunar day, the Moon's phase and the period are not computed, never
// given as values.
TEST_F(ChartDamagedDiskFileTest, WithNoSoundCopyTheLunarDayPhaseAndPeriodAreNotComputed) {
  const size_t size = SystemFile("semo_18.se1").size();
  std::vector<datafiletest::Item> items = Shipped(planets_);
  for (datafiletest::Item& item : items) {
    if (item.archivePath == u"EPHE\\semo_18.se1") item.content = datafiletest::Bytes(size, 0);
  }
  OpenArchive(CSxArr::Instance(), items);
  ProgramWithFiles("moonless", {});
  testsupport::ScriptedPresenter presenter;
  const CChart chart = FullyComputedAt2026();
  EXPECT_NE(chart.UncomputedBodies & (1u << kMoon), 0u);
  EXPECT_FALSE(chart.BeyondEphemerisFiles);
  EXPECT_EQ(chart.LunarDay, 0);
  EXPECT_EQ(chart.MoonQuarter, -1);
  EXPECT_TRUE(chart.PeriodUncomputed);
  EXPECT_FALSE(presenter.Asked().empty());
}
