/*
 * Turns angles and ages into the integers and texts of the engine's tables. Angles arrive in
 * radians; RoundDegrees and WholeDegrees scale them and both finish in RoundHalfAway, whose clamp
 * and NaN rule therefore hold for them too.
 */
#include "astro/chart/AstroNumbers.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "astro/chart/AstroIds.h"
#include "core/text/Format.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

int RoundHalfAway(double x) {
  if (std::isnan(x)) return 0;
  const double rounded = std::round(x);  // halves away from zero
  // The limits are tested before the cast, because converting a double outside the int range is
  // undefined.
  if (rounded <= double(INT_MIN)) return INT_MIN;
  if (rounded >= double(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

int RoundDegrees(double radians) { return RoundHalfAway(radians * kDegreesPerRadian); }

int WholeDegrees(double radians) {
  constexpr double kSlack = 1e-9;  // degrees lost to the radian round trip
  const double degrees = radians * kDegreesPerRadian;
  // 14.9999999995 becomes 15, but 29.9999999995 is first lifted to 30 and then stepped back to 29.
  double whole = std::floor(degrees + kSlack);
  // The slack never carries a position to the next sign.
  if (whole > degrees && whole > 0.0 && std::fmod(whole, 30.0) == 0.0) whole -= 1.0;
  return RoundHalfAway(whole);
}

std::u16string DegreesText(double radians) { return FormatText(u"%d", WholeDegrees(radians)); }

std::u16string AgeText(int years) {
  if (years <= 0) return u"меньше года";
  const int lastTwo = years % 100;
  const int last = years % 10;
  // Tested before the last digit, so 111 gives "111 лет" while 21 gives "21 год".
  if (lastTwo >= 5 && lastTwo <= 20) return FormatText(u"%d лет", years);
  if (last == 1) return FormatText(u"%d год", years);
  if (last >= 2 && last <= 4) return FormatText(u"%d года", years);
  return FormatText(u"%d лет", years);
}

int SeptenaryIndex(int sign, double radiansInSign) {
  if (sign < 0 || sign >= kSignCount) return 0;
  // Seven years a sign: the very end of a sign reaches part 7.
  double part = radiansInSign * 42.0 / std::numbers::pi;
  // Written as a negation so that NaN also becomes 0.
  if (!(part > 0.0)) part = 0.0;
  if (part > 7.0) part = 7.0;
  return sign * 7 + static_cast<int>(part);
}

double ChartAngle(int sign, double radiansInSign) {
  if (sign < 0 || sign >= kSignCount) return 0.0;
  // Cancer, sign 3, gives 360 % 360 = 0.
  const int startDegrees = (30 * sign + 270) % 360;
  return radiansInSign + startDegrees / kDegreesPerRadian;
}
