/*
 * Checks the conversion of degrees, minutes and seconds to radians and back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "templates/expressions/ExprAngles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(ExprAnglesTest, RadiansFromDegreesMinutesSeconds) {
  // The sign of the degrees covers the minutes too: the result is -10.5 degrees, not -9.5.
  EXPECT_DOUBLE_EQ(RadiansFromDms(-10, 30, 0), -10.5 * kPi / 180);
  EXPECT_DOUBLE_EQ(RadiansFromDms(10, 30, 36), 10.51 * kPi / 180);
  EXPECT_DOUBLE_EQ(RadiansFromDms(180, 0, 0), kPi);
  EXPECT_DOUBLE_EQ(RadiansFromDms(0, 0, 0), 0.0);
  // Zero degrees carry no sign, so here it comes from the minutes.
  EXPECT_DOUBLE_EQ(RadiansFromDms(0, -30, 0), -0.5 * kPi / 180);
}

TEST(ExprAnglesTest, PartsOfTheFoldedAngle) {
  const double angle = RadiansFromDms(10, 30, 36);
  EXPECT_EQ(AngleDegreesOf(angle), 10);
  EXPECT_EQ(AngleMinutesOf(angle), 30);
  // Seconds pass through radians and pick up rounding error.
  EXPECT_NEAR(AngleSecondsOf(angle), 36.0, 1e-6);
  // Negative angles count from 2 pi: -10.5 degrees is 349 degrees 30 minutes.
  const double negative = RadiansFromDms(-10, 30, 0);
  EXPECT_EQ(AngleDegreesOf(negative), 349);
  EXPECT_EQ(AngleMinutesOf(negative), 30);
  EXPECT_NEAR(AngleSecondsOf(negative), 0.0, 1e-6);
}

}  // namespace
