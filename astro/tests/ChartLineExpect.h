#pragma once

// A comparison of every field a chart line carries, for the chart line tests.

#include <gtest/gtest.h>

#include <string>

#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "astro/tests/ChartLineFixture.h"

namespace chartline {

// Compares every field a chart line carries. Angles agree to a sixth of a degree (the nearest
// third) and coordinates to half a minute; `name` compares the name too; `place` is the place as
// the line holds it.
inline void ExpectLineFields(const CChart& want, const CChart& got, bool name,
                             const std::u16string& place) {
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    SCOPED_TRACE(testing::Message() << "body " << i);
    const PlanetRec& w = want.Planets[i];
    const PlanetRec& g = got.Planets[i];
    EXPECT_EQ(g.Sign, w.Sign);
    EXPECT_EQ(g.Retrograde, w.Retrograde);
    EXPECT_EQ(g.Ruler, SignRuler(w.Sign, got.Type));
    EXPECT_NEAR(g.PosRad, w.PosRad, kThird / 2 + 1e-12);
    EXPECT_EQ(g.Orbit, w.Orbit);
    EXPECT_EQ(g.Dignity, w.Dignity);
    EXPECT_EQ(g.CentreGroup, w.Orbit == 0 ? w.CentreGroup : 0);
    if (i < 10) {
      EXPECT_EQ(g.Zone, w.Zone);
      EXPECT_EQ(g.ChainEnd, w.ChainEnd);
    }
    EXPECT_EQ(g.Digit, w.Digit);
    EXPECT_EQ(g.Column, w.Column);
    EXPECT_EQ(g.Row, w.Row);
    EXPECT_NEAR(g.SecondAngle, w.SecondAngle, kThird / 2 + 1e-12);
  }
  if (name) {
    EXPECT_EQ(Utf8(got.Name), Utf8(want.Name));
  }
  EXPECT_EQ(got.Sex, want.Sex);
  EXPECT_EQ(Utf8(got.Place), Utf8(place));
  // Coordinates travel in whole minutes.
  EXPECT_NEAR(got.Latitude, want.Latitude, 0.5 / 60 + 1e-9);
  EXPECT_NEAR(got.Longitude, want.Longitude, 0.5 / 60 + 1e-9);
  EXPECT_EQ(got.ZoneMode, want.ZoneMode);
  EXPECT_NEAR(got.ZoneOffset, want.ZoneOffset, 1e-9);
  EXPECT_EQ(got.LocalMoment.GetRaw(), want.LocalMoment.GetRaw());
  EXPECT_NEAR(got.JulianDayUT, want.JulianDayUT, 1e-7);
  EXPECT_EQ(got.TailFlag, want.TailFlag);
  EXPECT_EQ(Utf8(got.TailPositions), want.TailFlag ? Utf8(want.EncodePositions()) : "");
  EXPECT_EQ(Utf8(got.TailText), Utf8(want.TailText));
}

}  // namespace chartline
