/*
 * Converts places in the zodiac to points on a square wheel and back, spreads planet buttons that
 * would overlap, and finds the aspects between bodies. Wheel angles are radians from the bottom,
 * growing towards the right, so sign 0 begins at the left, at -π/2. Ring radii are multiples of
 * the button size, which is a fixed fraction of the side. Spreading works on radians within one
 * sign, the aspect search on degrees of longitude.
 */
#include "ui/blocks/CosmogramGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "astro/aspects/AspectTables.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"

namespace cosmogram {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSignAngle = kPi / 6;
constexpr double kRingBase = 2.501638108;  // inner edge of ring 0, button sizes
constexpr double kDaysToYears = 0.0027378507871321013;
constexpr double kLifeCycleYears = 84;
constexpr double kLifeDegreesPerYear = 4.285714285714286;
constexpr double kLifeRadiansPerYear = 0.07479982508547127;

}  // namespace

double ButtonSize(double side) { return side * kButtonFactor; }

int ButtonPixels(int side) { return static_cast<int>(side * kButtonPixelFactor); }

double RingRadius(int ring, double side) { return (ring + kRingOffset) * ButtonSize(side); }

double ZodiacRadius(double side) { return side * kZodiacFactor; }

// The angle one button covers seen from the centre: button size over ring radius. The side cancels
// out, so the angle holds for a wheel of any size.
double ButtonAngle(int ring) { return std::atan(1.0 / (ring + kRingOffset)); }

double PlaceAngle(int sign, double position) { return sign * kSignAngle - kPi / 2 + position; }

// kDignityOwnHouse lies on ring 0, and each dignity one lower lies one ring farther out.
int RingOfDignity(int dignity) { return kDignityOwnHouse - dignity; }

QPoint WheelPoint(double side, double angle, double radius) {
  const double centre = side / 2;
  // Sine drives x and cosine y, and y grows downwards, so angle 0 points down and π/2 points
  // right.
  return QPoint(static_cast<int>(centre + std::sin(angle) * radius),
                static_cast<int>(centre + std::cos(angle) * radius));
}

QPoint ZodiacPoint(double side, double angle) {
  return WheelPoint(side, angle, ZodiacRadius(side));
}

ZodiacPlace PointToZodiac(QPoint point, double side) {
  const double d = side / 2;
  const double dx = point.x() - d;
  const double dy = point.y() - d;
  double r;
  if (dx == 0) {
    r = std::fabs(dy);
  } else if (dy == 0) {
    r = std::fabs(dx);
  } else {
    r = std::sqrt(dx * dx + dy * dy);
  }
  // The angle from the horizontal, 0 to π/2 in each quadrant. The case dx == 0 avoids a division
  // by zero, at the centre too.
  const double a = dx == 0 ? kPi / 2 : std::atan(std::fabs(dy) / std::fabs(dx));
  const double f = ButtonSize(side);
  ZodiacPlace place;
  // Reverses RingOfDignity, so Ring receives a dignity and not a ring number. The cast truncates
  // towards zero, so a radius less than one button size inside the inner edge still counts as ring
  // 0.
  place.Ring = kDignityOwnHouse - static_cast<int>((r - kRingBase * f) / f);
  int quadrant;
  if (dx >= 0) {
    quadrant = dy >= 0 ? 1 : 2;
  } else {
    quadrant = dy >= 0 ? 4 : 3;
  }
  // Signs for the quadrants right bottom, right top, left top and left bottom, by distance from
  // the horizontal: beyond 60 degrees, beyond 30, and the rest.
  static constexpr int kHigh[] = {3, 8, 9, 2};
  static constexpr int kMiddle[] = {4, 7, 10, 1};
  static constexpr int kLow[] = {5, 6, 11, 0};
  double rest;
  if (a > kPi / 3) {
    place.Sign = kHigh[quadrant - 1];
    rest = a - kPi / 3;
  } else if (a > kPi / 6) {
    place.Sign = kMiddle[quadrant - 1];
    rest = a - kPi / 6;
  } else {
    place.Sign = kLow[quadrant - 1];
    rest = a;
  }
  // Longitude runs with the angle from the horizontal in quadrants 2 and 4 and against it in 1 and
  // 3, where the rest is measured from the sign's end.
  place.Position = (quadrant == 2 || quadrant == 4) ? rest : kSignAngle - rest;
  return place;
}

// Expects the positions in ascending order and returns button centres in the same order. As long
// as the buttons fit, the centres stay at least half a width inside the sign.
std::vector<double> SpreadGroup(const std::vector<double>& positions, double width) {
  const size_t n = positions.size();
  const double e = width / 2;
  if (n == 0) return {};
  if (n == 1) return {std::clamp(positions[0], e, std::max(e, kSignAngle - e))};
  std::vector<double> angles(n);
  if (n * width > kSignAngle) {
    // Too many buttons are set side by side around the middle of the sign: four of 10 degrees in
    // 30 get the centres 0, 10, 20 and 30, overhanging by 5 at both ends.
    for (size_t k = 0; k < n; ++k) angles[k] = e + (kSignAngle - n * width) / 2 + k * width;
    return angles;
  }
  // Push the buttons apart, moving earlier ones down into free space before later ones up.
  std::vector<double> p(n + 2);
  // Neighbours half a button outside each edge make the sign's borders act like buttons, so the
  // same spacing rule keeps the real ones inside.
  p[0] = -e;
  std::copy(positions.begin(), positions.end(), p.begin() + 1);
  p[n + 1] = kSignAngle + e;
  double free = 0;
  for (size_t k = 1; k <= n + 1; ++k) {
    double g = p[k - 1] + width - p[k];
    if (g <= 0) {
      free -= g;
      continue;
    }
    // In degrees, with width 10 and positions 12 and 14: the first leaves 7 free, the second
    // overlaps by 8. The first moves down 7 to 5, and the remaining 1 moves the second up to 15.
    for (size_t m = k - 1; m >= 1 && free > 0 && g > 0; --m) {
      const double gap = p[m] - p[m - 1];
      if (gap <= width) continue;
      const double d = std::min(gap - width, g);
      // The whole run from m to k - 1 moves together, so the spacing already settled within it is
      // kept.
      for (size_t q = m; q <= k - 1; ++q) p[q] -= d;
      free -= d;
      g -= d;
    }
    if (g > 0) p[k] += g;
  }
  std::copy(p.begin() + 1, p.begin() + 1 + n, angles.begin());
  return angles;
}

void SpreadPlanets(CChart& chart) {
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    // A SecondAngle of 0 marks a body not placed yet. The first body of a group places all its
    // members, which are then skipped, and angles left from an earlier run are kept.
    if (!IsFormulaBody(i, chart.Type) || chart.Planet(i).SecondAngle != 0) continue;
    const PlanetRec& body = chart.Planet(i);
    std::vector<int> group{i};
    for (int j = i + 1; j < kFormulaBodyCount; ++j) {
      const PlanetRec& other = chart.Planet(j);
      if (!IsFormulaBody(j, chart.Type) || other.SecondAngle != 0) continue;
      if (other.Sign != body.Sign || other.Dignity != body.Dignity) continue;
      // Insertion by true position; equal positions keep their body order.
      auto at = std::upper_bound(
          group.begin(), group.end(), other.PosRad,
          [&](double pos, int member) { return pos < chart.Planet(member).PosRad; });
      group.insert(at, j);
    }
    std::vector<double> positions;
    for (int member : group) positions.push_back(chart.Planet(member).PosRad);
    const double width = ButtonAngle(RingOfDignity(body.Dignity));
    const std::vector<double> angles = SpreadGroup(positions, width);
    for (size_t k = 0; k < group.size(); ++k) chart.Planet(group[k]).SecondAngle = angles[k];
  }
}

double AgeYears(double daysSinceBirth) { return daysSinceBirth * kDaysToYears; }

// The end is exclusive because at 84 years the point has made a full turn: 84 × 4.2857 is 360
// degrees. Age 21 gives longitude 90 and wheel angle 0.
bool LifePointShown(double age) { return age >= 0 && age < kLifeCycleYears; }

double LifePointLongitude(double age) { return age * kLifeDegreesPerYear; }

double LifePointAngle(double age) { return age * kLifeRadiansPerYear - kPi / 2; }

double AspectDistance(double first, double second) {
  double w = std::fabs(first - second);
  // Takes the shorter way round: 350 and 10 differ by 340, which becomes 20. Both longitudes must
  // lie within one turn.
  if (w > 180) w = 360 - w;
  return w;
}

bool RowEnabled(const AspectDef& row, int showAspects) {
  // Bit 1 enables the major rows and bit 2 the others. Bit 4, the life point, enables no row, so
  // alone it yields no hits.
  return row.Major ? (showAspects & 1) != 0 : (showAspects & 2) != 0;
}

std::vector<AspectHit> FindAspects(const CChart& chart, int showAspects, double age) {
  std::vector<AspectHit> hits;
  if (showAspects == 0) return hits;
  auto longitude = [&](int planet) {
    const PlanetRec& body = chart.Planet(planet);
    return body.Sign * 30.0 + body.PosDeg;
  };
  const int rows = static_cast<int>(AspectTable.size());
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    if (!IsFormulaBody(i, chart.Type)) continue;
    for (int j = i + 1; j < kFormulaBodyCount; ++j) {
      if (!IsFormulaBody(j, chart.Type)) continue;
      const double w = AspectDistance(longitude(i), longitude(j));
      for (int row = 0; row < rows; ++row) {
        const AspectDef& def = AspectTable[row];
        if (!RowEnabled(def, showAspects)) continue;
        // The orb is that of the body with the lower index. Both limits are inclusive, and a pair
        // is recorded for each row it matches.
        const double orb = def.Orbs[i];
        if (def.Angle - orb <= w && w <= def.Angle + orb) hits.push_back({row, i, j, w});
      }
    }
  }
  if ((showAspects & 4) == 0 || !LifePointShown(age)) return hits;
  const double life = LifePointLongitude(age);
  for (int j = 0; j < kFormulaBodyCount; ++j) {
    if (!IsFormulaBody(j, chart.Type)) continue;
    const double w = AspectDistance(life, longitude(j));
    for (int row = 0; row < rows; ++row) {
      const AspectDef& def = AspectTable[row];
      if (!RowEnabled(def, showAspects)) continue;
      if (def.Angle - def.Width <= w && w <= def.Angle + def.Width) {
        // The life point has no orb of its own, so the row's Width is used, and -1 as First marks
        // these hits for AspectToolId.
        hits.push_back({row, -1, j, w});
      }
    }
  }
  return hits;
}

int AspectToolId(const AspectHit& hit) {
  // First 2 and Second 5 give 1024 + 32 + 5 = 1061. Life point ids start where First 14 would, so
  // ids stay distinct while First is below 14 and Second below 16.
  return hit.First < 0 ? 1248 + hit.Second : 1024 + 16 * hit.First + hit.Second;
}

}  // namespace cosmogram
