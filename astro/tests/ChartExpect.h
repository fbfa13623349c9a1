#pragma once

// A comparison of every computed and formula field of two charts, for the tests that check a
// kept or shared computation against a fresh one.

#include <gtest/gtest.h>

#include "astro/chart/CChart.h"

namespace charttest {

// Every field of every body and every field of the chart but the name, the place, the tail and
// the ephemeris scratch space, exactly; the centre group only in the centre, where it counts
// (a body keeps it through a reset).
inline void ExpectSameChart(const CChart& want, const CChart& got) {
  for (int i = 0; i < kPlanetCount; ++i) {
    SCOPED_TRACE(testing::Message() << "body " << i);
    const PlanetRec& w = want.Planets[size_t(i)];
    const PlanetRec& g = got.Planets[size_t(i)];
    EXPECT_EQ(g.Dignity, w.Dignity);
    EXPECT_EQ(g.Retrograde, w.Retrograde);
    EXPECT_EQ(g.Orbit, w.Orbit);
    EXPECT_EQ(g.Ruler, w.Ruler);
    EXPECT_EQ(g.Sign, w.Sign);
    EXPECT_EQ(g.Digit, w.Digit);
    EXPECT_EQ(g.PosRad, w.PosRad);
    EXPECT_EQ(g.PosDeg, w.PosDeg);
    EXPECT_EQ(g.Speed, w.Speed);
    EXPECT_EQ(g.SecondAngle, w.SecondAngle);
    EXPECT_EQ(g.Column, w.Column);
    EXPECT_EQ(g.Row, w.Row);
    EXPECT_EQ(g.Zone, w.Zone);
    EXPECT_EQ(g.ChainEnd, w.ChainEnd);
    EXPECT_EQ(g.OrbitCount, w.OrbitCount);
    if (w.Orbit == 0) {
      EXPECT_EQ(g.CentreGroup, w.CentreGroup);
    }
  }
  EXPECT_EQ(got.Type, want.Type);
  EXPECT_EQ(got.LocalMoment, want.LocalMoment);
  EXPECT_EQ(got.JulianDayUT, want.JulianDayUT);
  EXPECT_EQ(got.ZoneOffset, want.ZoneOffset);
  EXPECT_EQ(got.ZoneMode, want.ZoneMode);
  EXPECT_EQ(got.Latitude, want.Latitude);
  EXPECT_EQ(got.Longitude, want.Longitude);
  EXPECT_EQ(got.LevelCount, want.LevelCount);
  EXPECT_EQ(got.FormulaStart, want.FormulaStart);
  EXPECT_EQ(got.FormulaEnd, want.FormulaEnd);
  EXPECT_EQ(got.SkyStateIndex, want.SkyStateIndex);
  EXPECT_EQ(got.LunarDayStart, want.LunarDayStart);
  EXPECT_EQ(got.LunarDayEnd, want.LunarDayEnd);
  EXPECT_EQ(got.LunarDay, want.LunarDay);
  EXPECT_EQ(got.MoonQuarter, want.MoonQuarter);
  EXPECT_EQ(got.MoonVoid, want.MoonVoid);
  EXPECT_EQ(got.MoonVoidStart, want.MoonVoidStart);
  EXPECT_EQ(got.MoonVoidEnd, want.MoonVoidEnd);
  EXPECT_EQ(got.FortuneSign, want.FortuneSign);
  EXPECT_EQ(got.FortunePos, want.FortunePos);
}

}  // namespace charttest
