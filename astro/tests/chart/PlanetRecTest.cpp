/*
 * Exercises the three ways a body record gets its values: construction, Reset and Assign. One
 * helper fills a record with values away from the defaults and another checks the fields that
 * Reset clears, so a new record and a reset one are held to the same list. Whoever adds a field to
 * the record has to extend both helpers and the copy test.
 */
#include <gtest/gtest.h>

#include "astro/chart/AstroIds.h"
#include "astro/chart/PlanetRec.h"

namespace {

// A body with every field set away from its default.
PlanetRec FilledBody() {
  PlanetRec body;
  body.Dignity = 5;
  body.Retrograde = true;
  body.Orbit = 3;
  body.Ruler = kMars;
  body.Sign = kScorpio;
  body.Digit = 7;
  body.PosRad = 0.25;
  body.PosDeg = 14.3;
  body.Speed = -0.5;
  body.SecondAngle = 0.1;
  body.Column = 12;
  body.Row = 4;
  body.Zone = true;
  body.ChainEnd = kVenus;
  body.OrbitCount = 2;
  body.EnglishName = u"Pluto";
  body.CentreGroup = 2;
  body.Spare = {1.5, 2.5, 3.5, 4.5};
  return body;
}

// Leaves out Digit, PosDeg, CentreGroup, EnglishName and Spare, because Reset keeps those. The
// cleared orbit is -1, not 0, since 0 is an orbit in its own right.
void ExpectResetFields(const PlanetRec& body) {
  EXPECT_EQ(body.Dignity, 0);
  EXPECT_FALSE(body.Retrograde);
  EXPECT_EQ(body.Orbit, -1);
  EXPECT_EQ(body.Ruler, kNoPlanet);
  EXPECT_EQ(body.Sign, kNoSign);
  EXPECT_EQ(body.PosRad, 0.0);
  EXPECT_EQ(body.Speed, 0.0);
  EXPECT_EQ(body.SecondAngle, 0.0);
  EXPECT_EQ(body.Column, 0);
  EXPECT_EQ(body.Row, 0);
  EXPECT_FALSE(body.Zone);
  EXPECT_EQ(body.ChainEnd, kNoPlanet);
  EXPECT_EQ(body.OrbitCount, 0);
}

TEST(PlanetRec, NewBodyIsReset) {
  const PlanetRec body;
  ExpectResetFields(body);
  EXPECT_EQ(body.Digit, 0);
  EXPECT_EQ(body.CentreGroup, 0);
  EXPECT_EQ(body.EnglishName, u"");
}

TEST(PlanetRec, ResetKeepsTheKeptFields) {
  PlanetRec body = FilledBody();
  body.Reset();
  ExpectResetFields(body);
  // These values can only come from FilledBody, so they show that Reset did not touch the fields.
  EXPECT_EQ(body.Digit, 7);
  EXPECT_EQ(body.PosDeg, 14.3);
  EXPECT_EQ(body.CentreGroup, 2);
  EXPECT_EQ(body.EnglishName, u"Pluto");
  EXPECT_EQ(body.Spare, (std::array<double, 4>{1.5, 2.5, 3.5, 4.5}));
}

TEST(PlanetRec, AssignCopiesEveryField) {
  const PlanetRec source = FilledBody();
  PlanetRec copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Dignity, 5);
  EXPECT_TRUE(copy.Retrograde);
  EXPECT_EQ(copy.Orbit, 3);
  EXPECT_EQ(copy.Ruler, kMars);
  EXPECT_EQ(copy.Sign, kScorpio);
  EXPECT_EQ(copy.Digit, 7);
  EXPECT_EQ(copy.PosRad, 0.25);
  EXPECT_EQ(copy.PosDeg, 14.3);
  EXPECT_EQ(copy.Speed, -0.5);
  EXPECT_EQ(copy.SecondAngle, 0.1);
  EXPECT_EQ(copy.Column, 12);
  EXPECT_EQ(copy.Row, 4);
  EXPECT_TRUE(copy.Zone);
  EXPECT_EQ(copy.ChainEnd, kVenus);
  EXPECT_EQ(copy.OrbitCount, 2);
  EXPECT_EQ(copy.EnglishName, u"Pluto");
  EXPECT_EQ(copy.CentreGroup, 2);
  EXPECT_EQ(copy.Spare, source.Spare);

  copy.EnglishName += u"!";
  EXPECT_EQ(source.EnglishName, u"Pluto");  // the name is copied by value

  // The reference makes source and target the same object. The name must survive this, so Assign
  // may not clear the target before it reads the source.
  PlanetRec& self = copy;
  copy.Assign(self);
  EXPECT_EQ(copy.EnglishName, u"Pluto!");
}

}  // namespace
