/*
 * Pins down the number helpers: Russian age phrases, rounding, degrees from radians, the
 * seven-year index and the angle of a position on the chart wheel. The cases crowd around the
 * edges, where a half, a sign boundary, a negative value or a NaN decides the result. Angles go in
 * as radians, and Radians lets the cases state them in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNumbers.h"

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) { return degrees * kPi / 180.0; }

TEST(AstroNumbers, AgeText) {
  // The noun follows the last digit, except that a remainder of 11 or 12 modulo 100 takes the
  // plural: 101 ends in 1 and gets "год", while 111 leaves 11 and gets "лет". Zero and negative
  // ages share one phrase.
  struct Case {
    int years;
    std::u16string want;
  } cases[] = {
      {0, u"меньше года"}, {-1, u"меньше года"}, {1, u"1 год"},     {2, u"2 года"},
      {3, u"3 года"},      {4, u"4 года"},       {5, u"5 лет"},     {11, u"11 лет"},
      {12, u"12 лет"},     {20, u"20 лет"},      {21, u"21 год"},   {22, u"22 года"},
      {25, u"25 лет"},     {100, u"100 лет"},    {101, u"101 год"}, {111, u"111 лет"},
      {112, u"112 лет"},   {122, u"122 года"},
  };
  for (const auto& c : cases) EXPECT_EQ(AgeText(c.years), c.want) << c.years;
}

TEST(AstroNumbers, RoundHalfAway) {
  // The value just below 0.5 rules out adding 0.5 and taking the floor, since that sum rounds up
  // to 1.0 in a double. Values beyond int must stop at its limits, as a plain cast would be
  // undefined.
  struct Case {
    double x;
    int want;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {2.4999, 2},
      {-2.4999, -2},
      {-0.5, -1},
      {0.5, 1},
      {0.49999999999999994, 0},
      {0.0, 0},
      {1e12, std::numeric_limits<int>::max()},
      {-1e12, std::numeric_limits<int>::min()},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.want) << c.x;
}

TEST(AstroNumbers, DegreesFromRadians) {
  EXPECT_EQ(RoundDegrees(kPi), 180);
  EXPECT_EQ(RoundDegrees(Radians(29.51)), 30);
  EXPECT_EQ(RoundDegrees(Radians(29.49)), 29);
  EXPECT_EQ(RoundDegrees(-Radians(0.5)), -1);
  EXPECT_EQ(DegreesText(Radians(29.9)), u"29");
  EXPECT_EQ(DegreesText(Radians(0.2)), u"0");
  // The text takes the floor and does not cut towards zero, so -0.2 degrees becomes -1.
  EXPECT_EQ(DegreesText(-Radians(0.2)), u"-1");
  EXPECT_EQ(DegreesText(Radians(359.99)), u"359");
}

TEST(AstroNumbers, WholeDegreesStayWithinTheSign) {
  // Rounding 29 degrees 59 minutes to 30 would name a degree that belongs to the next sign. The
  // 13.0 case must survive the trip through radians and back, and 29.9999999995 keeps any
  // tolerance for that below 5e-10 degrees.
  const std::pair<double, int> cases[] = {
      {29 + 59 / 60.0, 29}, {29 + 33 / 60.0, 29}, {12 + 53 / 60.0, 12}, {13.0, 13},
      {0.0, 0},            {-0.2, -1},           {359.99, 359},   {29.9999999995, 29},
  };
  for (const auto& [degrees, want] : cases) EXPECT_EQ(WholeDegrees(Radians(degrees)), want) << degrees;
  EXPECT_EQ(WholeDegrees(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(AstroNumbers, SeptenaryIndex) {
  // Each sign spans seven steps of 30/7, about 4.286 degrees: 4.3 in Aries gives 1, and 4.2 in
  // Taurus gives 7 + 0. A negative position stays at the first step of its sign, so Leo gives 4 *
  // 7 = 28 and not 27.
  struct Case {
    int sign;
    double radians;
    int want;
  } cases[] = {
      {kPisces, std::nextafter(kPi / 6, 0.0), 83},
      {kAries, 0.0, 0},
      {kAries, Radians(4.3), 1},
      {kTaurus, Radians(4.2), 7},
      {kPisces, kPi / 6, 84},  // the very end of a sign reaches the next seven years
      {kAries, kPi / 6, 7},
      {kLeo, -0.01, 28},
      {12, 0.1, 0},
      {kNoSign, 0.1, 0},
      {kAries, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SeptenaryIndex(c.sign, c.radians), c.want) << c.sign;
}

TEST(AstroNumbers, ChartAngle) {
  // The wheel starts at Cancer: the base is (sign * 30 + 270) mod 360 degrees, so Taurus gives 300
  // and Pisces 600 - 360 = 240. An invalid sign gives 0 and drops the position too.
  struct Case {
    int sign;
    double radians;
    double want;
  } cases[] = {
      {kAries, 0.0, 3 * kPi / 2},
      {kCancer, 0.0, 0.0},
      {kCapricorn, 0.1, kPi + 0.1},
      {kTaurus, 0.0, Radians(300)},
      {kGemini, 0.2, Radians(330) + 0.2},
      {kPisces, 0.0, Radians(240)},
      {12, 0.3, 0.0},
      {kNoSign, 0.3, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ChartAngle(c.sign, c.radians), c.want) << c.sign;
}

}  // namespace
