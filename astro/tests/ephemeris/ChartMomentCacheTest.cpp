// The kept computation of a chart: served for the same moment under another formula type,
// computed again when anything the computation reads has changed, equal to a fresh one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/ephemeris/ChartMomentCache.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/tests/ChartExpect.h"
#include "astro/tests/ChartFixture.h"

namespace {

using charttest::ChartTest;
using charttest::ExpectSameChart;
using charttest::Moment;

class ChartMomentCacheTest : public ChartTest {
 protected:
  // `chart` as a refresh hands it over: bodies reset, under `type`.
  static CChart Reset(CChart chart, int type) {
    chart.Type = type;
    chart.ResetPlanets();
    return chart;
  }
  // Computes `input` through the cache and afresh; both must agree.
  void ExpectFreshResult(const CChart& input, const CDateTime& local, bool moonRetro) {
    CChart fresh = input;
    const bool freshOutside = ComputeChartAtMoment(fresh, local, moonRetro);
    CChart kept = input;
    EXPECT_EQ(cache.Compute(kept, local, moonRetro), freshOutside);
    ExpectSameChart(fresh, kept);
    result = kept;
  }

  const CDateTime local = Moment(1987, 3, 21, 6, 0);
  ChartMomentCache cache;
  CChart result;
};

TEST_F(ChartMomentCacheTest, TheSameMomentUnderAnotherTypeTakesTheKeptBodies) {
  const CChart start = ChartAt(local, 3.0);
  ExpectFreshResult(Reset(start, kFormulaOwnership), local, false);
  // The first computation found the period: the next one reads other bounds.
  EXPECT_FALSE(cache.Holds(Reset(result, kFormulaOwnership), local, false));
  ExpectFreshResult(Reset(result, kFormulaOwnership), local, false);
  const CChart settled = result;
  for (int type : {kFormulaFall, kFormulaExaltation, kFormulaExile, kFormulaOwnership}) {
    SCOPED_TRACE(type);
    // What a body keeps through a reset stays as the chart has it.
    CChart input = Reset(settled, type);
    input.Planets[kMars].Digit = type % 7 + 1;
    input.Planets[kSun].CentreGroup = type % 3;
    EXPECT_TRUE(cache.Holds(input, local, false));
    ExpectFreshResult(input, local, false);
  }
}

TEST_F(ChartMomentCacheTest, AnythingTheComputationReadsMakesItComputeAgain) {
  struct Case {
    const char* what;
    std::function<void(CChart&, CDateTime&, bool&)> change;
  };
  const Case cases[] = {
      {"moment", [](CChart&, CDateTime& at, bool&) { at.AddSpan(0, 0, 0, 0, 1, 0); }},
      {"latitude", [](CChart& c, CDateTime&, bool&) { c.Latitude = 59.95; }},
      {"longitude", [](CChart& c, CDateTime&, bool&) { c.Longitude = 30.3; }},
      {"zone offset", [](CChart& c, CDateTime&, bool&) { c.ZoneOffset = 4.0 / 24.0; }},
      {"zone mode", [](CChart& c, CDateTime&, bool&) { c.ZoneMode = -1; }},
      {"period", [](CChart& c, CDateTime&, bool&) { c.FormulaEnd = c.FormulaStart; }},
      {"seven bodies", [](CChart& c, CDateTime&, bool&) { c.Type = kFormulaSeptener; }},
      {"void Moon", [](CChart&, CDateTime&, bool& retro) { retro = true; }},
      {"Full Calc", [](CChart&, CDateTime&, bool&) { EngineOptions().FullCalc = false; }},
      {"solar time", [](CChart&, CDateTime&, bool&) { EngineOptions().SolarTime = true; }},
      {"century tables", [this](CChart&, CDateTime&, bool&) { WithCenturyTables(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineOptions() = AstroOptions{};
    SkyCenturies() = SkyCenturyIndex{};
    cache = ChartMomentCache();
    ExpectFreshResult(Reset(ChartAt(local, 3.0), kFormulaOwnership), local, false);
    ExpectFreshResult(Reset(result, kFormulaOwnership), local, false);
    CChart changed = Reset(result, kFormulaOwnership);
    ASSERT_TRUE(cache.Holds(changed, local, false));
    CDateTime at = local;
    bool retro = false;
    c.change(changed, at, retro);
    EXPECT_FALSE(cache.Holds(changed, at, retro));
    ExpectFreshResult(changed, at, retro);
  }
}

}  // namespace
