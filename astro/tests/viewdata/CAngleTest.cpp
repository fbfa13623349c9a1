/*
 * Checks CAngle through its ways in (degree parts, radians, a vector, text) and its ways out
 * (parts, radians, two text forms). Most tests are parameterised: a table row pairs an input with
 * the expected result, and the test body runs once per row. Two rules recur: results are folded
 * into one turn, from 0 up to but not including 360 degrees, and an empty angle is a different
 * state from an angle of zero. DmsToRadians is held to the same folding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/viewdata/CAngle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Parts {
  int degrees;
  int minutes;
  double seconds;
};

// Only the seconds have a tolerance. A result left at 59.9999999 seconds instead of carrying
// therefore fails on the minutes, however close the angle is.
void ExpectParts(const CAngle& angle, Parts expected) {
  EXPECT_EQ(angle.Degrees(), expected.degrees);
  EXPECT_EQ(angle.Minutes(), expected.minutes);
  EXPECT_NEAR(angle.Seconds(), expected.seconds, 1e-6);
}

struct SetCase {
  Parts in;
  Parts out;
};

class CAngleSet : public testing::TestWithParam<SetCase> {};

TEST_P(CAngleSet, NormalisesNegativeAngles) {
  CAngle angle;
  angle.Set(GetParam().in.degrees, GetParam().in.minutes, GetParam().in.seconds);
  EXPECT_FALSE(angle.IsEmpty());
  ExpectParts(angle, GetParam().out);
}

// The sign of the degrees covers the minutes and seconds too: -10 20 30 means 10 degrees 20' 30"
// below zero, and taking that from 360 gives 349 39 30. Adding the minutes to -10 instead would
// give 350 20 30.
INSTANTIATE_TEST_SUITE_P(
    Table, CAngleSet,
    testing::Values(SetCase{{-10, 20, 30}, {349, 39, 30}}, SetCase{{-10, 20, 0}, {349, 40, 0}},
                    SetCase{{-10, 0, 0}, {350, 0, 0}}, SetCase{{12, 5, 7.5}, {12, 5, 7.5}},
                    SetCase{{0, 0, 0.000001}, {0, 0, 0}}, SetCase{{-1, 59, 59}, {358, 0, 1}}));

TEST(CAngle, EmptyByDefaultAndAfterClear) {
  CAngle angle;
  EXPECT_TRUE(angle.IsEmpty());
  // An empty angle still reads as 0 radians, so only IsEmpty tells it from a real zero.
  EXPECT_EQ(angle.Radians(), 0.0);
  angle.Set(1, 2, 3);
  angle.Clear();
  EXPECT_TRUE(angle.IsEmpty());
  ExpectParts(angle, {0, 0, 0});
}

struct RadiansCase {
  double radians;
  Parts out;
};

class CAngleRadians : public testing::TestWithParam<RadiansCase> {};

TEST_P(CAngleRadians, FoldsIntoOneTurn) {
  CAngle angle;
  angle.SetRadians(GetParam().radians);
  ExpectParts(angle, GetParam().out);
}

// A full turn becomes 0, not 360. Minus a quarter turn gains one turn to reach 270 degrees, and 5
// pi loses two turns to reach 180.
INSTANTIATE_TEST_SUITE_P(Table, CAngleRadians,
                         testing::Values(RadiansCase{2 * kPi, {0, 0, 0}},
                                         RadiansCase{kPi, {180, 0, 0}},
                                         RadiansCase{-kPi / 2, {270, 0, 0}},
                                         RadiansCase{5 * kPi, {180, 0, 0}},
                                         RadiansCase{kPi / 180 * 12.5, {12, 30, 0}}));

TEST(CAngle, RadiansRoundTrip) {
  CAngle angle;
  angle.Set(123, 45, 6.5);
  const double radians = angle.Radians();
  EXPECT_NEAR(radians, (123 + 45 / 60.0 + 6.5 / 3600.0) * kPi / 180, 1e-12);
  CAngle back;
  back.SetRadians(radians);
  // The value has been converted to radians and back, so Equals has to hold here despite any
  // floating-point rounding on the way.
  EXPECT_TRUE(back.Equals(angle));
}

TEST(CAngle, SecondsNearSixtyCarryIntoTheMinutes) {
  CAngle angle;
  // The input is a millionth of a second short of 11 degrees, so the carry has to run through both
  // places: 60 seconds into the minutes, then 60 minutes into the degrees. The returned whole
  // degrees must already include it.
  const int degrees =
      angle.SetDegreesFromRadians((10 + 59 / 60.0 + 59.999999 / 3600.0) * kPi / 180);
  EXPECT_EQ(degrees, 11);
  EXPECT_EQ(angle.Minutes(), 0);
  EXPECT_LT(angle.Seconds(), 5e-6);
}

struct DirectionCase {
  double x;
  double y;
  bool accepted;
  double degrees;
};

class CAngleDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(CAngleDirection, GivesTheVectorsAngle) {
  CAngle angle;
  EXPECT_EQ(angle.SetDirection(GetParam().x, GetParam().y), GetParam().accepted);
  // A rejected vector still leaves the angle non-empty, so callers have to use the return value to
  // notice it. The degrees in rejected rows are not compared.
  EXPECT_FALSE(angle.IsEmpty());
  if (GetParam().accepted) {
    EXPECT_NEAR(angle.Radians() * 180 / kPi, GetParam().degrees, 1e-6);
  }
}

// Angles run from the positive x axis towards positive y, so (0, 2) is 90 and (0, -1) is 270. The
// length does not matter unless it is tiny: 1e-11 in each coordinate is refused like a zero
// vector.
INSTANTIATE_TEST_SUITE_P(
    Table, CAngleDirection,
    testing::Values(DirectionCase{0, 0, false, 0}, DirectionCase{1e-11, -1e-11, false, 0},
                    DirectionCase{0, -1, true, 270}, DirectionCase{-1, 0, true, 180},
                    DirectionCase{0, 2, true, 90}, DirectionCase{3, 0, true, 0},
                    DirectionCase{1, 1, true, 45}, DirectionCase{-1, 1, true, 135},
                    DirectionCase{-1, -1, true, 225}, DirectionCase{1, -1, true, 315}));

TEST(CAngle, OppositeTurnsByHalfATurn) {
  CAngle angle;
  angle.Set(200, 10, 0);
  // 200 + 180 = 380 folds to 20. The second call stays below 360 and needs no folding.
  angle.Opposite();
  ExpectParts(angle, {20, 10, 0});
  angle.Opposite();
  ExpectParts(angle, {200, 10, 0});
}

struct ParseCase {
  std::u16string text;
  bool secondsFraction;
  bool empty;
  Parts out;
};

class CAngleParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CAngleParse, ReadsCommaSeparatedNumbers) {
  CAngle angle;
  // Preset values make sure that text without a number really empties the angle, rather than
  // leaving it as it was.
  angle.Set(1, 2, 3);
  angle.Parse(GetParam().text, GetParam().secondsFraction);
  EXPECT_EQ(angle.IsEmpty(), GetParam().empty);
  ExpectParts(angle, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, CAngleParse,
                         testing::Values(ParseCase{u"#", false, true, {0, 0, 0}},
                                         ParseCase{u"", false, true, {0, 0, 0}},
                                         ParseCase{u"  # ", false, true, {0, 0, 0}},
                                         ParseCase{u"12,30", false, false, {12, 30, 0}},
                                         ParseCase{u"12,30,", false, false, {12, 30, 0}},
                                         ParseCase{u"12,30,5", false, false, {12, 30, 30}},
                                         ParseCase{u"12,30,25", false, false, {12, 30, 15}},
                                         ParseCase{u"12,30,5.5", false, false, {12, 30, 5.5}},
                                         ParseCase{u"12,30,15,5", true, false, {12, 30, 15.5}},
                                         ParseCase{u"12.5", false, false, {12, 30, 0}},
                                         ParseCase{u" 12.25 ", false, false, {12, 15, 0}},
                                         ParseCase{u"-12,30", false, false, {347, 30, 0}},
                                         ParseCase{u"-0,30", false, false, {359, 30, 0}},
                                         ParseCase{u"-0,30,10", false, false, {359, 29, 54}}));

struct TextCase {
  Parts in;
  std::u16string text;
  std::u16string column;
};

class CAngleText : public testing::TestWithParam<TextCase> {};

TEST_P(CAngleText, WritesBothForms) {
  CAngle angle;
  angle.Set(GetParam().in.degrees, GetParam().in.minutes, GetParam().in.seconds);
  EXPECT_EQ(angle.Text(), GetParam().text);
  EXPECT_EQ(angle.ColumnText(), GetParam().column);
}

// Text leaves out degrees or minutes that are zero, even minutes in the middle, as in 300d59.50".
// ColumnText keeps all three parts and pads the degrees to three characters, so the values line up
// under each other.
INSTANTIATE_TEST_SUITE_P(Table, CAngleText,
                         testing::Values(TextCase{{0, 0, 0}, u"00.00\"", u"  0 00 00.00"},
                                         TextCase{{12, 5, 7.5}, u"12d5'07.50\"", u" 12 05 07.50"},
                                         TextCase{{0, 7, 0}, u"7'00.00\"", u"  0 07 00.00"},
                                         TextCase{
                                             {300, 0, 59.5}, u"300d59.50\"", u"300 00 59.50"}));

struct DmsCase {
  double degrees;
  double minutes;
  double seconds;
  // The same angle without a negative part, so the expected radians are computed without the sign
  // handling under test.
  Parts same;
};

class DmsToRadiansTable : public testing::TestWithParam<DmsCase> {};

TEST_P(DmsToRadiansTable, FoldsNegativeDegrees) {
  const DmsCase& c = GetParam();
  const double expected =
      (c.same.degrees + c.same.minutes / 60.0 + c.same.seconds / 3600.0) * kPi / 180;
  EXPECT_NEAR(DmsToRadians(c.degrees, c.minutes, c.seconds), expected, 1e-12);
}

// A millionth of a second is about 4.8e-12 radians, more than the 1e-12 tolerance, so the fourth
// row passes only if that remainder is dropped.
INSTANTIATE_TEST_SUITE_P(Table, DmsToRadiansTable,
                         testing::Values(DmsCase{-10, 20, 30, {349, 39, 30}},
                                         DmsCase{-10, 20, 0, {349, 40, 0}},
                                         DmsCase{-10, 0, 0, {350, 0, 0}},
                                         DmsCase{-10, 0, 0.000001, {350, 0, 0}},
                                         DmsCase{12, 30, 15, {12, 30, 15}}));

}  // namespace
