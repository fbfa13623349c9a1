/*
 * Checks the conversion between coordinates in decimal degrees and their texts in several
 * notations. Texts go through a writer and through separate readers that differ in which letters
 * they accept and in what they return for unusable input, so each reader has its own table of
 * cases. A round trip ties the writer to two of the readers within the rounding error of a whole
 * minute. Expected values are signed degrees, negative for south and west.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "core/text/CodePage1251.h"
#include "core/time/CoordinateTexts.h"

namespace {

// The sets mix Latin and Cyrillic letters. Point and comma stand in the two positive sets, so
// "55.45" means 55 degrees 45 minutes, or 55.75, and not a decimal fraction; a negative value in
// that form needs a leading minus.
constexpr std::u16string_view kNorth = u"nNсС.,";
constexpr std::u16string_view kSouth = u"sSюЮ";
constexpr std::u16string_view kEast = u"eEвВ.,";
constexpr std::u16string_view kWest = u"wWзЗ";

TEST(FormatCoordinateTest, DegreesLetterAndWholeMinutes) {
  struct Row {
    double degrees;
    char16_t positive, negative;
    std::u16string_view expected;
  };
  // Minutes are rounded, and a full 60 carries into the degrees: -37.9999 is 37 degrees 59.994
  // minutes and becomes 38S00, while 5.99 has 59.4 minutes and stays 05e59. The sign is shown by
  // the letter alone, so -0.5 keeps its side as 00s30, and zero takes the positive letter.
  const Row rows[] = {
      {55.75, u'n', u's', u"55n45"},
      {-37.9999, u'N', u'S', u"38S00"},
      {120.5, u'e', u'w', u"120e30"},
      {0, u'n', u's', u"00n00"},
      {-0.5, u'n', u's', u"00s30"},
      {5.99, u'e', u'w', u"05e59"},
      {59.9999, u'n', u's', u"60n00"},
      {-122.4194, u'e', u'w', u"122w25"},
      {37.61666666666667, u'e', u'w', u"37e37"},
      {179.999, u'e', u'w', u"180e00"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatCoordinate(row.degrees, row.positive, row.negative), row.expected)
        << row.degrees;
  }
}

TEST(FormatCoordinateTest, ReadsBackWithinHalfAMinute) {
  // A fixed seed keeps the run repeatable, so a failing angle can be met again.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(-180, 180);
  for (int i = 0; i < 2000; ++i) {
    const double degrees = angle(random);
    // The same angle up to 180 is written with both pairs of letters; the writer sets no lower
    // limit for latitudes.
    std::u16string latitude = FormatCoordinate(degrees, u'n', u's');
    std::u16string longitude = FormatCoordinate(degrees, u'e', u'w');
    SCOPED_TRACE(ToCp1251(latitude));
    // Rounding to whole minutes loses at most half a minute, 0.5 / 60 of a degree; the extra 1e-9
    // absorbs floating-point error at the exact half.
    EXPECT_NEAR(ParseLatLonText(latitude), degrees, 0.5 / 60 + 1e-9);
    EXPECT_NEAR(ParseLatLonText(longitude), degrees, 0.5 / 60 + 1e-9);
    EXPECT_NEAR(ParseDegreesWithLetters(latitude, kNorth, kSouth, 99), degrees, 0.5 / 60 + 1e-9);
    EXPECT_NEAR(ParseDegreesWithLetters(longitude, kEast, kWest, 99), degrees, 0.5 / 60 + 1e-9);
  }
}

TEST(ParseDegreesWithLettersTest, LettersSignsAndDefaults) {
  struct Row {
    std::u16string_view text;
    bool latitude;
    double expected;
  };
  // Whole turns are taken off large degrees, but 720 ends at 360 and not at 0. Text that is empty,
  // a lone minus or has a second minus gives the fallback, whereas text that merely lacks leading
  // digits, such as "n45" or "abc", gives 0. Sixty minutes are accepted, so 37S60 is -38.
  const Row rows[] = {
      {u"55с45", true, 55.75},
      {u"55С45", true, 55.75},
      {u"55.45", true, 55.75},
      {u"55,45", true, 55.75},
      {u"55n45", true, 55.75},
      {u"55N45", true, 55.75},
      {u"37ю30", true, -37.5},
      {u"37s30", true, -37.5},
      {u"37S60", true, -38},
      {u"-37,30", true, -37.5},
      {u"-37.30", true, -37.5},
      {u"-37", true, -37},
      {u"-400.30", true, -40.5},
      {u"-400", true, -40},
      {u"400", true, 40},
      {u"720", true, 360},
      {u"55", true, 55},
      {u"", true, 55.75},
      {u"-", true, 55.75},
      // A second minus is a bad coordinate, never a negated smallest int.
      {u"--2147483648", true, 55.75},
      {u"--5,30", false, 37.61666666666667},
      {u"- -5", true, 55.75},
      {u"37в37", false, 37 + 37 / 60.0},
      {u"122з25", false, -(122 + 25 / 60.0)},
      {u"122w25", false, -(122 + 25 / 60.0)},
      {u"n45", true, 0},
      {u"abc", true, 0},
  };
  for (const Row& row : rows) {
    // The fallback depends on the axis, which is why the longitude row "--5,30" expects
    // 37.61666666666667 while the latitude rows with a double minus expect 55.75.
    const double fallback = row.latitude ? 55.75 : 37.61666666666667;
    EXPECT_DOUBLE_EQ(ParseDegreesWithLetters(row.text, row.latitude ? kNorth : kEast,
                                             row.latitude ? kSouth : kWest, fallback),
                     row.expected)
        << ToCp1251(row.text);
  }
}

TEST(ParseLatLonTextTest, DirectionLettersAndDegreeSigns) {
  struct Row {
    std::u16string_view text;
    double expected;
  };
  // Without a degree sign the direction letter separates degrees from minutes and has to be lower
  // case; after degree marks an upper-case letter works too. In the form with marks, 55°45'30"N is
  // 55 + 0.75 + 0.00833. Text with no usable direction gives 0, which can't be told from a real
  // zero coordinate.
  const Row rows[] = {
      {u"55n45", 55.75},
      {u"37s30", -37.5},
      {u"37s60", -38},  // older texts wrote 60 minutes
      {u"37e36", 37.6},
      {u"122w25.5", -(122 + 25.5 / 60)},
      {u"55°45'30\"N", 55 + 45 / 60.0 + 30 / 3600.0},
      {u"55°45'S", -55.75},
      {u"10°30'w", -10.5},
      {u"10°30'E", 10.5},
      {u"55.75", 0},  // no direction letter
      {u"37S60", 0},  // the letters are lower case
      {u"", 0},
      {u"   ", 0},
      {u"n", 0},
  };
  for (const Row& row : rows) {
    // The reader trims its argument in place, so it needs a string of its own and can't take the
    // view from the table.
    std::u16string text(row.text);
    EXPECT_NEAR(ParseLatLonText(text), row.expected, 1e-12) << ToCp1251(row.text);
  }
}

// Numbers beyond a double in the degrees or minutes, or a sum beyond it, read as no coordinate;
// large finite values stay as read.
TEST(ParseLatLonTextTest, HugePartsAreNoCoordinate) {
  struct Row {
    std::u16string_view text;
    double expected;
  };
  // The letter e can be an exponent or the direction east. In "5e2n30" the n is the direction, so
  // the degrees are 5e2 and the result is 500.5. A south or west letter negates the whole sum:
  // "-95s30" is -(-95 + 0.5) = 94.5. An exponent too small for a double counts as 0 and doesn't
  // spoil the text, so "5e-902n30" leaves 0.5.
  const Row rows[] = {
      {u"5e902n9e902", 0},
      {u"5e902n00", 0},
      {u"00n9e902", 0},
      {u"5E902s00", 0},
      {u"-5E902w00", 0},
      {u"00s-9e902", 0},
      {u"5E902e9E902", 0},
      {u"-1E309e00", 0},
      {u"1.79e308n9e307", 0},  // each part finite, the sum is not
      {u"1e308n00", 1e308},
      {u"95n00", 95},
      {u"1000e00", 1000},
      {u"-95s30", 94.5},
      {u"5e2n30", 500.5},
      {u"5e-902n30", 0.5},
  };
  for (const Row& row : rows) {
    std::u16string text(row.text);
    const double value = ParseLatLonText(text);
    EXPECT_TRUE(std::isfinite(value)) << ToCp1251(row.text);
    EXPECT_EQ(value, row.expected) << ToCp1251(row.text);
  }
}

TEST(ParseLatLonTextTest, TrimsTheCallersText) {
  std::u16string text = u"  \t37e36 \r\n";
  EXPECT_DOUBLE_EQ(ParseLatLonText(text), 37.6);
  // Callers see the trimmed text afterwards, so the change to the argument is part of the
  // contract.
  EXPECT_EQ(text, u"37e36");
}

TEST(ParseDegreesMinutesSecondsTest, MarksSeparatorsAndCarries) {
  struct Row {
    std::u16string_view text;
    double expected;
  };
  // Degrees are capped at 359 but keep their fraction, so 400.5° gives 359.5. Minutes and seconds
  // above 59 carry upwards: 10°30'90" is 10 degrees, 31 minutes and 30 seconds. Spaces, tabs and
  // commas separate parts as well as the marks do.
  const Row rows[] = {
      {u"10 30 36", 10.51},
      {u"10,30,36", 10.51},
      {u"10\t30  36", 10.51},
      {u"400°", 359},
      {u"400.5°", 359.5},
      {u"55°45'30\"", 55 + 45 / 60.0 + 30 / 3600.0},
      {u"55° 45' 30\"", 55 + 45 / 60.0 + 30 / 3600.0},
      {u"55°45`", 55.75},
      {u"10°90'", 11.5},
      {u"10°30'90\"", 10 + 31 / 60.0 + 30 / 3600.0},
      {u"400°30'", 359.5},
      {u"10.5 30", 10.5},  // a part with a fraction ends the reading
      {u"10°30.5'", 10 + 30.5 / 60},
      {u"", 0},
      {u"  ", 0},
      {u"°", 0},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(ParseDegreesMinutesSeconds(row.text), row.expected, 1e-12) << ToCp1251(row.text);
  }
}

TEST(ParseDegreesMinutesSecondsTest, HugePartsStayFinite) {
  // Four hundred nines exceed the largest double, about 1.8e308, so a plain conversion would give
  // infinity.
  const std::u16string digits(400, u'9');
  EXPECT_EQ(ParseDegreesMinutesSeconds(digits + u"°"), 359);
  for (const std::u16string& text :
       {digits + u"°" + digits + u"'", digits + u"°" + digits + u"'" + digits + u"\"",
        u"1°" + digits + u"." + digits + u"'"}) {
    const double degrees = ParseDegreesMinutesSeconds(text);
    EXPECT_TRUE(std::isfinite(degrees));
    // The bound lies a little above the cap of 359 because huge minutes and seconds may still add
    // to the degrees.
    EXPECT_LE(degrees, 361);
  }
}

TEST(FormatPackedDegreesTest, MinutesRoundUpOnHalfAMinuteWithoutCarrying) {
  struct Row {
    const char16_t* text;
    char16_t letter;
    const char16_t* shown;
    int degrees;
  };
  // The last two digits are seconds, the two before them minutes and the rest degrees: "1772229"
  // is 177 degrees 22 minutes 29 seconds, and 29 seconds round down. Two digits alone count as
  // minutes. Unlike FormatCoordinate, 59 minutes 59 seconds become 60 minutes and the degrees stay
  // at 37.
  const Row rows[] = {
      {u"554530", u'n', u"55n46", 55}, {u"375959", u'e', u"37e60", 37},
      {u"1234", u'n', u"00n13", 0},    {u"1772229", u'w', u"177w22", 177},
      {u"12", u's', u"00s12", 0},      {u"", u'n', u"00n00", 0},
  };
  for (const Row& row : rows) {
    // Starting at -1 shows that the call sets the degrees itself, even for the empty text, where
    // they become 0.
    int degrees = -1;
    EXPECT_EQ(FormatPackedDegrees(row.text, row.letter, degrees), row.shown);
    EXPECT_EQ(degrees, row.degrees);
  }
}

}  // namespace
