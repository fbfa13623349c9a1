/*
 * Checks the pixel and angle arithmetic of a chart wheel, the spreading of bodies that stand too
 * close together, and the search for aspects between them. The round trip from a place to a pixel
 * and back takes its tolerance from ZodiacRadius, since a point is cut to whole pixels. Spreading
 * works in radians within a sign, while the aspect cases set degrees within a sign. SpreadChart
 * and AspectChart fill a chart with bodies that stay out of the way, and a case then changes the
 * few it examines before calling SpreadPlanets or FindAspects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "astro/aspects/AspectTables.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNumbers.h"
#include "astro/chart/CChart.h"
#include "ui/blocks/CosmogramGeometry.h"

namespace {

using namespace cosmogram;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

TEST(CosmogramGeometry, SizesAtSide1000) {
  EXPECT_NEAR(ButtonSize(1000), 45.8101417932639, 1e-9);
  for (int ring = 0; ring < kRingCount; ++ring) {
    // Neighbouring rings lie exactly one button size apart: ring 0 at about 137.5 pixels, ring 1
    // at about 183.3.
    EXPECT_NEAR(RingRadius(ring, 1000), (ring + 3.001638108) * 45.8101417932639, 1e-9);
  }
  EXPECT_NEAR(ZodiacRadius(1000), 435.27139, 1e-9);
  // The size is cut to whole pixels, not rounded: 45.81 gives 45, and half of it, 22.9, gives 22.
  EXPECT_EQ(ButtonPixels(1000), 45);
  EXPECT_EQ(ButtonPixels(500), 22);
  EXPECT_EQ(RingOfDignity(kDignityOwnHouse), 0);
  EXPECT_EQ(RingOfDignity(kDignityExile), 6);
}

TEST(CosmogramGeometry, ZodiacPointsOfTheCardinalSigns) {
  struct Case {
    int sign;
    QPoint point;
  };
  // Aries starts at the left and Cancer at the bottom, as y grows downwards. Coordinates are cut
  // as well: 500 - 435.27 = 64.73 gives 64, and 500 + 435.27 = 935.27 gives 935.
  for (const Case& c : {Case{kAries, {64, 500}}, Case{kCancer, {500, 935}},
                        Case{kLibra, {935, 500}}, Case{kCapricorn, {500, 64}}}) {
    EXPECT_EQ(ZodiacPoint(1000, PlaceAngle(c.sign, 0)), c.point) << c.sign;
  }
}

// The wheel angle of a place, taken into 0 .. 2 pi.
double WheelAngle(int sign, double position) {
  // fmod keeps the sign of its first operand, so a full turn is added first. This suffices for
  // angles above -2 pi.
  return std::fmod(PlaceAngle(sign, position) + 2 * kPi, 2 * kPi);
}

// The shorter way round between two angles in 0 .. 2 pi. For 359° and 1° the plain difference is
// 358°, but the gap is 2°. Without this, a place at the wheel's zero could seem a full turn off.
double AngleGap(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 2 * kPi - d);
}

TEST(CosmogramGeometry, PointToZodiacGivesBackThePlaceOfAPoint) {
  const double side = 1000;
  // Cutting both coordinates moves a point by less than the square root of 2, about 1.41 pixels,
  // so 1.5 pixels of arc at the zodiac radius bounds the error: about 0.2°.
  const double pixelAngle = 1.5 / ZodiacRadius(side);
  std::vector<std::pair<int, double>> places;
  for (int sign = 0; sign < kSignCount; ++sign) {
    places.push_back({sign, 0});
    for (double degrees : {1.0, 7.5, 15.0, 22.0, 29.0}) places.push_back({sign, degrees * kDeg});
  }
  for (auto [sign, position] : places) {
    const QPoint point = ZodiacPoint(side, PlaceAngle(sign, position));
    const ZodiacPlace place = PointToZodiac(point, side);
    ASSERT_GE(place.Sign, 0);
    ASSERT_LT(place.Sign, 12);
    // Both ends of the sign are allowed, with a little room for floating-point error.
    EXPECT_GE(place.Position, -1e-12);
    EXPECT_LE(place.Position, kPi / 6 + 1e-12);
    EXPECT_LT(AngleGap(WheelAngle(place.Sign, place.Position), WheelAngle(sign, position)),
              pixelAngle)
        << sign << " " << position / kDeg;
    // Away from the sign's edges the sign itself comes back.
    if (position > 0) {
      // The start of a sign is left out because cutting to pixels can push it into the neighbour.
      // One degree in is already about 7.6 pixels from the edge, far more than the cut can move
      // it.
      EXPECT_EQ(place.Sign, sign) << sign << " " << position / kDeg;
    }
  }
}

TEST(CosmogramGeometry, PointToZodiacQuadrantRules) {
  // Left of the centre, level: quadrant 4, Aries 0; straight below: quadrant 1, Cancer 0; right,
  // level: quadrant 1 with a small angle, the end of Virgo; straight above: quadrant 2, the end
  // of Sagittarius.
  struct Case {
    QPoint point;
    int sign;
    double position;
  };
  for (const Case& c :
       {Case{{100, 500}, kAries, 0}, Case{{500, 900}, kCancer, 0},
        Case{{900, 500}, kVirgo, kPi / 6}, Case{{500, 100}, kSagittarius, kPi / 6}}) {
    // The end of Virgo and the start of Libra are the same direction, so a position may equal the
    // full pi / 6. Code that uses a place must not assume it is smaller.
    const ZodiacPlace place = PointToZodiac(c.point, 1000);
    EXPECT_EQ(place.Sign, c.sign) << c.point.x() << "," << c.point.y();
    EXPECT_NEAR(place.Position, c.position, 1e-12);
  }
}

TEST(CosmogramGeometry, PointToZodiacRingFollowsTheRingFormula) {
  for (int ring = 0; ring < kRingCount; ++ring) {
    // One angle from each quarter of the wheel, as the angle is found by quadrant rules.
    for (double angle : {0.3, 2.0, 4.0, 5.5}) {
      const QPoint point = WheelPoint(1000, angle, RingRadius(ring, 1000));
      // The returned ring counts in the opposite direction to RingRadius: the innermost radius,
      // ring 0, comes back as 6.
      EXPECT_EQ(PointToZodiac(point, 1000).Ring, 6 - ring) << ring << " " << angle;
    }
  }
}

TEST(CosmogramGeometry, SpreadGroupKeepsButtonsApartInsideTheSign) {
  const double w = ButtonAngle(6);
  // Positions are button centres, so half a width must stay free at each end of the sign.
  const double e = w / 2;
  struct Case {
    std::vector<double> degrees;
  };
  // The groups press against the start, press against the end, crowd in the middle, and combine
  // both edges with a close pair. Positions are given in ascending order, which the checks on
  // front, back and neighbours rely on.
  for (const Case& c :
       {Case{{1, 2, 3}}, Case{{27, 28, 29}}, Case{{10, 11, 12, 13}}, Case{{0.5, 14, 14.5, 29.5}}}) {
    std::vector<double> positions;
    for (double d : c.degrees) positions.push_back(d * kDeg);
    const std::vector<double> angles = SpreadGroup(positions, w);
    ASSERT_EQ(angles.size(), positions.size());
    EXPECT_GE(angles.front(), e - 1e-12);
    EXPECT_LE(angles.back(), kPi / 6 - e + 1e-12);
    for (size_t k = 1; k < angles.size(); ++k) EXPECT_GE(angles[k] - angles[k - 1], w - 1e-12);
  }
  // 1°, 2°, 3° only move up: the first to e, the others a width on.
  const std::vector<double> spread = SpreadGroup({1 * kDeg, 2 * kDeg, 3 * kDeg}, w);
  EXPECT_NEAR(spread[0], e, 1e-12);
  EXPECT_NEAR(spread[1], e + w, 1e-12);
  EXPECT_NEAR(spread[2], e + 2 * w, 1e-12);
}

TEST(CosmogramGeometry, SpreadGroupThatDoesNotFitIsCentredByOneWidth) {
  // On ring 0 a button is one size wide at about three sizes from the centre, roughly 19°. Two
  // need about 38°, more than the 30° of a sign.
  const double w = ButtonAngle(0);
  const std::vector<double> angles = SpreadGroup({5 * kDeg, 6 * kDeg}, w);
  ASSERT_EQ(angles.size(), 2u);
  // The spacing wins over the sign's edges: the centres stay one width apart around 15°, and the
  // buttons reach past both ends.
  EXPECT_NEAR(angles[1] - angles[0], w, 1e-12);
  EXPECT_NEAR((angles[0] + angles[1]) / 2, kPi / 12, 1e-12);
}

TEST(CosmogramGeometry, SingleBodyIsKeptOffTheSignEdges) {
  const double w = ButtonAngle(3);
  EXPECT_NEAR(SpreadGroup({0.5 * kDeg}, w)[0], w / 2, 1e-12);
  EXPECT_NEAR(SpreadGroup({29.9 * kDeg}, w)[0], kPi / 6 - w / 2, 1e-12);
  // A body with enough room on both sides keeps its own position.
  EXPECT_NEAR(SpreadGroup({12 * kDeg}, w)[0], 12 * kDeg, 1e-12);
}

// A chart whose formula bodies all sit in different signs, apart from the ones a test sets.
CChart SpreadChart(int type) {
  CChart chart;
  chart.Type = type;
  for (int planet = 0; planet < kPlanetCount; ++planet) {
    PlanetRec& body = chart.Planet(planet);
    body.Sign = static_cast<uint8_t>(planet % 12);
    // From planet 12 on the signs repeat, so a second dignity keeps those bodies from sharing both
    // sign and dignity with an earlier one.
    body.Dignity = planet < 12 ? kDignityNeutrality : kDignityKinship;
    body.PosRad = 15 * kDeg;
    // Zero marks a body as not yet placed; SpreadPlanets leaves other values alone.
    body.SecondAngle = 0;
  }
  return chart;
}

TEST(CosmogramGeometry, SpreadPlanetsGroupsBySignAndRing) {
  CChart chart = SpreadChart(kFormulaOwnership);
  for (int planet : {kSun, kMoon, kMercury}) {
    chart.Planet(planet).Sign = kLeo;
    chart.Planet(planet).Dignity = kDignityExile;
  }
  chart.Planet(kSun).PosRad = 3 * kDeg;
  chart.Planet(kMoon).PosRad = 1 * kDeg;
  chart.Planet(kMercury).PosRad = 2 * kDeg;
  chart.Planet(kVenus).SecondAngle = 0.2;  // placed by hand
  SpreadPlanets(chart);
  const double w = ButtonAngle(6);
  // The order follows position, not planet number: Moon at 1°, Mercury at 2°, Sun at 3°. The first
  // is pushed up to half a width, and the others follow one width apart.
  EXPECT_NEAR(chart.Planet(kMoon).SecondAngle, w / 2, 1e-12);
  EXPECT_NEAR(chart.Planet(kMercury).SecondAngle, w / 2 + w, 1e-12);
  EXPECT_NEAR(chart.Planet(kSun).SecondAngle, w / 2 + 2 * w, 1e-12);
  EXPECT_EQ(chart.Planet(kVenus).SecondAngle, 0.2);
  EXPECT_NEAR(chart.Planet(kMars).SecondAngle, 15 * kDeg, 1e-12);
}

TEST(CosmogramGeometry, SpreadPlanetsUnderSeptenerLeavesUranusToPlutoOut) {
  CChart chart = SpreadChart(kFormulaSeptener);
  SpreadPlanets(chart);
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    const bool out = planet >= kUranus && planet <= kPluto;
    // The bodies stand at 15°, so a placed one cannot end at 0, and 0 here means it was skipped.
    EXPECT_EQ(chart.Planet(planet).SecondAngle == 0, out) << planet;
  }
  EXPECT_EQ(chart.Planet(kFortune).SecondAngle, 0);
}

TEST(CosmogramGeometry, LabelValues) {
  // Each sign has seven parts, and 13.369 is 7 / (pi / 6). Leo starts at 4 * 7 = 28, and 15° is
  // 3.5 parts, cut to 3, which gives 31.
  EXPECT_EQ(SeptenaryIndex(kLeo, 15 * kDeg), 31);
  EXPECT_EQ(kLeo * 7 + int(15 * kDeg * 13.36901521971921), 31);
  EXPECT_EQ(RoundDegrees(14.5 * kDeg), 15);
  EXPECT_EQ(RoundDegrees(14.49 * kDeg), 14);
}

// A chart with the Sun and Mars placed and every other body outside the signs (no aspects to
// them); the bodies outside the signs stand together at 0.
CChart AspectChart(double sunDegrees, int marsSign, double marsDegrees) {
  CChart chart;
  chart.Type = kFormulaOwnership;
  for (int planet = 0; planet < kPlanetCount; ++planet) {
    // FindAspects skips bodies without a sign, so they add no hits with the Sun or Mars.
    chart.Planet(planet).Sign = kNoSign;
    chart.Planet(planet).PosDeg = 0;
  }
  chart.Planet(kSun).Sign = kAries;
  chart.Planet(kSun).PosDeg = sunDegrees;
  chart.Planet(kMars).Sign = static_cast<uint8_t>(marsSign);
  chart.Planet(kMars).PosDeg = marsDegrees;
  return chart;
}

std::vector<AspectHit> HitsOf(const std::vector<AspectHit>& hits, int first, int second) {
  std::vector<AspectHit> result;
  for (const AspectHit& hit : hits) {
    // The order of the pair matters: a hit stored as Mars-Sun would not match Sun-Mars. A first
    // body of -1 selects the life point.
    if (hit.First == first && hit.Second == second) result.push_back(hit);
  }
  return result;
}

TEST(CosmogramGeometry, OppositionOfSunAndMars) {
  const CChart chart = AspectChart(10, kLibra, 10);
  // The second argument is a set of bits: 1 for the major rows, 2 for the minor ones, 4 for the
  // life point. An age of -1 means there is no life point.
  const std::vector<AspectHit> hits = HitsOf(FindAspects(chart, 1, -1), kSun, kMars);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(AspectTable[hits[0].Row].Name, u"Оппозиция");
  EXPECT_EQ(hits[0].Distance, 180);
  EXPECT_EQ(AspectToolId(hits[0]), 1028);
  EXPECT_TRUE(FindAspects(chart, 0, 30).empty());
  // Minor rows only: no opposition.
  EXPECT_TRUE(HitsOf(FindAspects(chart, 2, -1), kSun, kMars).empty());
}

TEST(CosmogramGeometry, OrbOfTheLowerBody) {
  // Sun's opposition orb is 12, Mars's 5: 170° still counts for the pair Sun-Mars.
  EXPECT_EQ(HitsOf(FindAspects(AspectChart(10, kLibra, 0), 1, -1), kSun, kMars).size(), 1u);
  // Mars at 175° is 165° from the Sun. That is 15° short of an opposition and beyond the Sun's orb
  // of 12 too.
  EXPECT_TRUE(HitsOf(FindAspects(AspectChart(10, kVirgo, 25), 1, -1), kSun, kMars).empty());
}

TEST(CosmogramGeometry, LifePointAspects) {
  const double age = 21;  // longitude 90: the start of Cancer
  EXPECT_NEAR(LifePointLongitude(age), 90, 1e-9);
  EXPECT_NEAR(LifePointAngle(age), 0, 1e-9);
  struct Case {
    double marsDegrees;  // in Cancer
    bool hit;
  };
  // Mars stands at 90° plus these degrees, so the cases put the life point's orb between 2.4° and
  // 2.6°.
  for (const Case& c : {Case{2.4, true}, Case{2.6, false}, Case{0, true}}) {
    const CChart chart = AspectChart(10, kCancer, c.marsDegrees);
    const std::vector<AspectHit> hits = HitsOf(FindAspects(chart, 1 | 4, age), -1, kMars);
    EXPECT_EQ(hits.size(), c.hit ? 1u : 0u) << c.marsDegrees;
    if (c.hit) {
      EXPECT_EQ(AspectToolId(hits[0]), 1248 + kMars);
    }
    // Without bit 4 the life point takes no part, even at a valid age.
    EXPECT_TRUE(HitsOf(FindAspects(chart, 1, age), -1, kMars).empty());
  }
  for (double outside : {84.0, 90.0, -1.0}) {
    EXPECT_FALSE(LifePointShown(outside));
    // Mars is put exactly where the life point would be at that age, so a missing hit comes from
    // the age limit and not from distance.
    const CChart chart = AspectChart(10, kCancer, LifePointLongitude(outside) - 90);
    for (const AspectHit& hit : FindAspects(chart, 7, outside)) EXPECT_GE(hit.First, 0);
  }
  EXPECT_TRUE(LifePointShown(0));
  EXPECT_TRUE(LifePointShown(83.99));
}

TEST(CosmogramGeometry, SeptenerSeeksNoAspectsOfUranusToPluto) {
  CChart chart = AspectChart(10, kLibra, 10);
  chart.Type = kFormulaSeptener;
  // Uranus joins the Sun and stands opposite Mars, so it would give hits if it were not left out.
  // The last check confirms this by switching the chart type.
  chart.Planet(kUranus).Sign = kAries;
  chart.Planet(kUranus).PosDeg = 10;
  for (const AspectHit& hit : FindAspects(chart, 3, -1)) {
    EXPECT_FALSE(hit.First >= kUranus && hit.First <= kPluto);
    EXPECT_FALSE(hit.Second >= kUranus && hit.Second <= kPluto);
  }
  chart.Type = kFormulaOwnership;
  EXPECT_EQ(HitsOf(FindAspects(chart, 1, -1), kSun, kUranus).size(), 1u);
}

}  // namespace
