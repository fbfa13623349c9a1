#pragma once

#include <QPoint>
#include <vector>

class CChart;
struct AspectDef;

// Geometry of the cosmogram wheel, all from the side S of the square wheel (pixels). Angles are
// radians; the point at angle a and radius r is the centre + r × (sin a, cos a), y downwards, so
// 0° Aries lies at nine o'clock and the signs follow counterclockwise.
namespace cosmogram {

inline constexpr double kButtonFactor = 0.0458101417932639;        // button size over the side
inline constexpr double kButtonPixelFactor = 0.045810141;          // the same for whole-pixel sizes
inline constexpr double kRingOffset = 3.001638108;                 // radius of ring 0, button sizes
inline constexpr double kZodiacFactor = 0.43527139;                // zodiac radius over the side
inline constexpr double kAspectToolFactor = 0.013583265417006248;  // aspect tool half side
inline constexpr int kRingCount = 7;

// Button size f, pixels.
double ButtonSize(double side);
// The whole-pixel button side for a rendering at `side` pixels.
int ButtonPixels(int side);
// Radius of ring `ring` (0 innermost .. 6), pixels.
double RingRadius(int ring, double side);
// Radius of the zodiac circle, pixels.
double ZodiacRadius(double side);
// Angular width of a button on ring `ring`, radians.
double ButtonAngle(int ring);
// Ring of a body of dignity `dignity` (0..6): own house innermost, exile outermost.
int RingOfDignity(int dignity);
// Wheel angle of a place: `position` radians within `sign`, the sign starting at
// sign × pi/6 - pi/2 (Aries at nine o'clock).
double PlaceAngle(int sign, double position);
// The wheel point at `angle` radians and `radius` pixels, each coordinate truncated.
QPoint WheelPoint(double side, double angle, double radius);
// The zodiac point of `angle` radians.
QPoint ZodiacPoint(double side, double angle);

// Sign, position within the sign (radians) and ring under a point of the wheel.
struct ZodiacPlace {
  int Sign = 0;         // 0 Aries .. 11 Pisces
  double Position = 0;  // radians, 0 .. pi/6
  int Ring = 0;         // 6 - the ring count outwards; outside 0..6 off the rings
};
ZodiacPlace PointToZodiac(QPoint point, double side);

// Display angles within a sign (radians) for buttons `width` radians wide at the sorted true
// positions `positions`, kept apart by at least one width and inside the sign.
std::vector<double> SpreadGroup(const std::vector<double>& positions, double width);

// Sets the display angle (SecondAngle) of every formula body of `chart` whose display angle is 0,
// spreading the bodies of one sign and ring apart.
void SpreadPlanets(CChart& chart);

// The age in years of a chart at `daysSinceBirth` days.
double AgeYears(double daysSinceBirth);
// Whether the life point is shown at `age` years: 0 <= age < 84.
bool LifePointShown(double age);
// Longitude of the life point, degrees.
double LifePointLongitude(double age);
// Drawing angle of the life point, radians.
double LifePointAngle(double age);

// One aspect found between two bodies, or between the life point and a body.
struct AspectHit {
  int Row = 0;          // index into AspectTable
  int First = 0;        // body i, or -1 for the life point
  int Second = 0;       // body j
  double Distance = 0;  // angular distance, degrees 0..180
};

// Distance of two longitudes (degrees), folded into 0..180.
double AspectDistance(double first, double second);
// Whether a row of the table is enabled by the "Show Aspects" bits 0 and 1.
bool RowEnabled(const AspectDef& row, int showAspects);
// The aspects of `chart` for the "Show Aspects" bits: pairs i < j of formula bodies, then (bit 2,
// age in [0, 84)) the life point to each body, in the order found.
std::vector<AspectHit> FindAspects(const CChart& chart, int showAspects, double age);
// Tooltip id of a hit: 1024 + 16 i + j, or 1248 + j for the life point.
int AspectToolId(const AspectHit& hit);

}  // namespace cosmogram
