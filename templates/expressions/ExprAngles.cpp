#include "templates/expressions/ExprAngles.h"

#include "astro/viewdata/CAngle.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;     // pi / 180
constexpr double kRadiansPerMinute = 0.0002908882086657216;    // pi / 10800
constexpr double kRadiansPerSecond = 4.84813681109536e-6;      // pi / 648000

CAngle Folded(double radians) {
  CAngle angle;
  angle.SetRadians(radians);
  return angle;
}

}  // namespace

double RadiansFromDms(double degrees, double minutes, double seconds) {
  const double parts = minutes * kRadiansPerMinute + seconds * kRadiansPerSecond;
  return degrees * kRadiansPerDegree + (degrees < 0 ? -parts : parts);
}

int64_t AngleDegreesOf(double radians) { return Folded(radians).Degrees(); }

int64_t AngleMinutesOf(double radians) { return Folded(radians).Minutes(); }

double AngleSecondsOf(double radians) { return Folded(radians).Seconds(); }
