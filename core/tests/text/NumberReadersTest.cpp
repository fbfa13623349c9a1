/*
 * Tests the readers that turn text into numbers. ParseDecimal, ParseDigits and ParseInt report
 * through `end` how many characters they used, while the loose readers return just a value and put
 * up with blanks and a decimal comma. Fixed tables hold the rules, and std::from_chars serves as a
 * second opinion on random decimals. The table checks are plain functions so that the locale test
 * can run them again while the C runtime writes a decimal comma.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "core/text/NumberReaders.h"
#include "platform/Utf.h"
#include "tests/support/TempHome.h"

namespace {

constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Widens char by char, which is right for ASCII only.
std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Narrow(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// Same bits, so that -0.0 and 0.0 differ.
::testing::AssertionResult SameDouble(double actual, double expected) {
  if (std::signbit(actual) == std::signbit(expected) && (actual == expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// One text with its expected results. `kind` is 1 when the number is a plain integer that fits and
// 2 when it has a fraction, an exponent or too many digits. `integer` holds the digits before the
// point, and `end` is the number of characters read.
struct DecimalCase {
  const char* text;
  int kind;
  int64_t integer;
  double real;
  std::size_t end;
};

// "12.5e2" gives integer 12, real 1250 and end 6. A point or exponent counts only with a digit
// after it, so "1." and "1e+" both end at 1. Too large values are clamped to the largest int64_t
// or double, and too small ones become a zero that keeps its sign.
const DecimalCase kDecimalCases[] = {
    {"12.5e2", 2, 12, 1250.0, 6},
    {"-7", 1, -7, -7.0, 2},
    {"abc", 1, 0, 0.0, 0},
    {"", 1, 0, 0.0, 0},
    {"-", 1, 0, 0.0, 0},
    {"-abc", 1, 0, 0.0, 0},
    {"+5", 1, 0, 0.0, 0},
    {"99999999999999999999", 2, kMaxInt, 1e20, 20},
    {"0.3", 2, 0, 0.3, 3},
    {"1.", 1, 1, 1.0, 1},
    {"1.x", 1, 1, 1.0, 1},
    {".5", 2, 0, 0.5, 2},
    {"-.5x", 2, 0, -0.5, 3},
    {"1e", 1, 1, 1.0, 1},
    {"1e+", 1, 1, 1.0, 1},
    {"e5", 1, 0, 0.0, 0},
    {"1E-2", 2, 1, 0.01, 4},
    {"1e5", 2, 1, 100000.0, 3},
    {"2.5e-3x", 2, 2, 0.0025, 6},
    {"1.5.5", 2, 1, 1.5, 3},
    {"12;34", 1, 12, 12.0, 2},
    {"007", 1, 7, 7.0, 3},
    {"-0", 1, 0, -0.0, 2},
    {"9223372036854775807", 1, kMaxInt, 9223372036854775807.0, 19},
    {"-9223372036854775807", 1, -kMaxInt, -9223372036854775807.0, 20},
    {"9223372036854775808", 2, kMaxInt, 9223372036854775808.0, 19},
    {"0.1234567890123456789", 2, 0, 0.1234567890123456789, 21},
    {"1e400", 2, 1, kMaxDouble, 5},
    {"-1e400", 2, -1, -kMaxDouble, 6},
    {"1e-400", 2, 1, 0.0, 6},
    {"-1e-400", 2, -1, -0.0, 7},
    {"4.9e-324", 2, 4, 4.9e-324, 8},
};

void CheckDecimalTable() {
  for (const DecimalCase& c : kDecimalCases) {
    SCOPED_TRACE(c.text);
    // These start values occur nowhere in the table, so an output that is not written is noticed.
    int64_t integer = -99;
    double real = -99;
    std::size_t end = 99;
    EXPECT_EQ(ParseDecimalW(Wide(c.text), integer, real, end), c.kind);
    EXPECT_EQ(integer, c.integer);
    EXPECT_TRUE(SameDouble(real, c.real));
    EXPECT_EQ(end, c.end);
    integer = -99, real = -99, end = 99;
    EXPECT_EQ(ParseDecimalA(c.text, integer, real, end), c.kind);
    EXPECT_EQ(integer, c.integer);
    EXPECT_TRUE(SameDouble(real, c.real));
    EXPECT_EQ(end, c.end);
  }
}

TEST(ParseDecimal, ReadsTheTable) { CheckDecimalTable(); }

TEST(ParseDecimal, NullTextGivesNothing) {
  int64_t integer = 5;
  double real = 5;
  std::size_t end = 5;
  // A view without data gives 0, while the empty text in the table gives 1.
  EXPECT_EQ(ParseDecimalW(std::u16string_view(), integer, real, end), 0);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(real, 0.0);
  EXPECT_EQ(end, 0u);
  EXPECT_EQ(ParseDecimalA(std::string_view(), integer, real, end), 0);
  EXPECT_EQ(ParseDigitsW(std::u16string_view(), integer, real, end), 0);
  EXPECT_EQ(ParseIntW(std::u16string_view(), end), 0);
  EXPECT_EQ(end, 0u);
}

TEST(ParseDecimal, StopsAtTheEndOfTheView) {
  const std::string text = "12.5e3";
  int64_t integer;
  double real;
  std::size_t end;
  // The string goes on behind the view. "12." must end at 2 without seeing the 5, and "12.5e" must
  // end at 4 without seeing the 3.
  EXPECT_EQ(ParseDecimalA(std::string_view(text).substr(0, 3), integer, real, end), 1);
  EXPECT_EQ(end, 2u);
  EXPECT_EQ(ParseDecimalA(std::string_view(text).substr(0, 5), integer, real, end), 2);
  EXPECT_EQ(real, 12.5);
  EXPECT_EQ(end, 4u);
}

TEST(ParseDecimal, LongDigitRunsStayExact) {
  // The 400 zeros and the exponent 400 cancel out, leaving 0.17. Clamping either one too early
  // would lose the value.
  const std::string longFraction = "0." + std::string(400, '0') + "17e400";
  int64_t integer;
  double real;
  std::size_t end;
  EXPECT_EQ(ParseDecimalA(longFraction, integer, real, end), 2);
  EXPECT_EQ(real, 0.17);
  EXPECT_EQ(end, longFraction.size());
  const std::string manyDigits = std::string(400, '9');
  EXPECT_EQ(ParseDecimalW(Wide(manyDigits), integer, real, end), 2);
  EXPECT_EQ(real, kMaxDouble);
  EXPECT_EQ(integer, kMaxInt);
  EXPECT_EQ(end, 400u);
}

// A random decimal text of signs, long fractions and exponents, sometimes followed by
// characters that do not belong to it.
std::string RandomDecimal(std::mt19937_64& rng) {
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::string text;
  if (pick(2)) text += '-';
  const int wholeDigits = pick(4) == 0 ? 0 : 1 + pick(25);
  // Without whole digits a fraction is forced, so the text always holds a digit and from_chars
  // never finds it invalid.
  const int fractionDigits = (wholeDigits == 0 || pick(2)) ? 1 + pick(30) : 0;
  for (int i = 0; i < wholeDigits; ++i) text += char('0' + pick(10));
  if (fractionDigits > 0) {
    text += '.';
    for (int i = 0; i < fractionDigits; ++i) text += char('0' + pick(10));
  }
  if (pick(3) == 0) {
    text += pick(2) ? 'e' : 'E';
    const int sign = pick(3);
    if (sign == 1) text += '+';
    if (sign == 2) text += '-';
    const int exponentDigits = 1 + pick(3);
    for (int i = 0; i < exponentDigits; ++i) text += char('0' + pick(10));
  }
  // The empty tail appears three times to make clean numbers more frequent. "e", "e+" and "E-x"
  // look like exponents but have no digits, so reading must stop before them.
  static const char* const kTails[] = {"", "", "", ";", "x", "e", "e+", "E-x", " 1", "-"};
  text += kTails[pick(10)];
  if (fractionDigits > 0 && pick(8) == 0) text += ".5";  // a second point ends the number
  return text;
}

TEST(ParseDecimal, AgreesWithFromChars) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 100000; ++i) {
    const std::string text = RandomDecimal(rng);
    double expected = 0;
    const auto peer = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_NE(peer.ec, std::errc::invalid_argument) << text;
    const std::size_t expectedEnd = std::size_t(peer.ptr - text.data());
    // from_chars leaves `expected` untouched here, so it is set by hand: zero for underflow, the
    // largest double for overflow.
    if (peer.ec == std::errc::result_out_of_range) {
      // The tail is cut off first, as "E-x" would look like a negative exponent.
      const std::string read = text.substr(0, expectedEnd);
      const bool tiny =
          read.find("e-") != std::string::npos || read.find("E-") != std::string::npos;
      expected = tiny ? 0.0 : kMaxDouble;
      if (text[0] == '-') expected = -expected;
    }
    int64_t integer;
    double real;
    std::size_t end;
    ParseDecimalA(text, integer, real, end);
    ASSERT_TRUE(SameDouble(real, expected)) << text;
    ASSERT_EQ(end, expectedEnd) << text;
    ParseDecimalW(Wide(text), integer, real, end);
    ASSERT_TRUE(SameDouble(real, expected)) << text;
    ASSERT_EQ(end, expectedEnd) << text;
  }
}

struct DigitsCase {
  const char* text;
  int kind;
  int64_t integer;
  double real;
  std::size_t end;
};

TEST(ParseDigits, ReadsTheDigitRun) {
  // Signs and points end the run, so "-1" reads nothing and "1.5" gives 1. A run too long for
  // int64_t has kind 2, with the integer clamped and the real value still near 1e20.
  const DigitsCase cases[] = {
      {"123abc", 1, 123, 123.0, 3},
      {"", 1, 0, 0.0, 0},
      {"-1", 1, 0, 0.0, 0},
      {"1.5", 1, 1, 1.0, 1},
      {"9223372036854775807", 1, kMaxInt, 9223372036854775807.0, 19},
      {"99999999999999999999x", 2, kMaxInt, 1e20, 20},
  };
  for (const DigitsCase& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t integer;
    double real;
    std::size_t end;
    EXPECT_EQ(ParseDigitsW(Wide(c.text), integer, real, end), c.kind);
    EXPECT_EQ(integer, c.integer);
    EXPECT_EQ(real, c.real);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(ParseDigitsA(c.text, integer, real, end), c.kind);
    EXPECT_EQ(integer, c.integer);
    EXPECT_EQ(real, c.real);
    EXPECT_EQ(end, c.end);
  }
}

void CheckIntTable() {
  // One leading sign is accepted, blanks are not. Too large numbers are clamped to plus or minus
  // the largest int64_t, so even the smallest int64_t comes back one higher, yet `end` still
  // counts every digit.
  const struct {
    const char* text;
    int64_t value;
    std::size_t end;
  } cases[] = {
      {"+12", 12, 3},
      {"-5", -5, 2},
      {"12abc", 12, 2},
      {"0042x", 42, 4},
      {"abc", 0, 0},
      {"-", 0, 0},
      {"+", 0, 0},
      {"", 0, 0},
      {" 5", 0, 0},
      {"9223372036854775807", kMaxInt, 19},
      {"99999999999999999999", kMaxInt, 20},
      {"-99999999999999999999", -kMaxInt, 21},
      {"-9223372036854775808", -kMaxInt, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t end = 99;
    EXPECT_EQ(ParseIntW(Wide(c.text), end), c.value);
    EXPECT_EQ(end, c.end);
    end = 99;
    EXPECT_EQ(ParseIntA(c.text, end), c.value);
    EXPECT_EQ(end, c.end);
  }
}

TEST(ParseInt, ReadsTheTable) { CheckIntTable(); }

void CheckLooseTables() {
  // A second decimal mark or an exponent ends the number: "12,5,6" gives 12.5 and "1e5" gives 1.
  // Fraction digits after the ninth are dropped, and "-0" gives a positive zero.
  const struct {
    std::u16string text;
    double value;
  } simple[] = {
      {u" -12,75 ", -12.75}, {u"1 000.5", 1000.5}, {u"1.2.3", 1.2},
      {u"12,5,6", 12.5},     {u"0-5", -5.0},       {u"5-3", 5.0},
      {u"--2", -2.0},        {u"\t3\t", 3.0},      {u"1e5", 1.0},
      {u".5", 0.5},          {u"abc", 0.0},        {u"", 0.0},
      {u"-0", 0.0},          {u"0.3", 0.3},        {u"1.1234567891", 1.123456789},
  };
  for (const auto& c : simple) {
    EXPECT_TRUE(SameDouble(ParseNumberSimpleW(c.text), c.value)) << Narrow(c.text);
  }

  // Amounts are in ten-thousandths. Further digits are cut, not rounded: 1.23456 gives 12345, and
  // the negative text gives -12345. Values beyond int64_t are clamped at either end.
  const struct {
    std::u16string text;
    int64_t amount;
  } currency[] = {
      {u"10.5", 105000},
      {u"1.234", 12340},
      {u"0.01", 100},
      {u"1.13", 11300},
      {u"-12,75", -127500},
      {u"1.23456", 12345},
      {u"-1.23456", -12345},
      {u"1 000,5", 10005000},
      {u"0.001", 10},
      {u"0.00009", 0},
      {u"12abc", 120000},
      {u"", 0},
      {u"abc", 0},
      {u"922337203685477.5807", kMaxInt},
      {u"922337203685477.5808", kMaxInt},
      {u"-922337203685477.5808", kMinInt},
      {u"-922337203685477.5807", -kMaxInt},
      {u"99999999999999999999", kMaxInt},
      {u"-99999999999999999999", kMinInt},
  };
  for (const auto& c : currency) {
    EXPECT_EQ(ParseCurrencyW(c.text), c.amount) << Narrow(c.text);
  }

  // Point and comma both serve as the decimal mark, blanks are skipped, and two signs in a row
  // give 0.
  const struct {
    std::u16string text;
    double value;
  } number[] = {
      {u" +3.5", 3.5},     {u"1,5", 1.5},   {u"12abc", 12.0}, {u"", 0.0},    {u"abc", 0.0},
      {u"\t-2.25", -2.25}, {u"1.2.3", 1.2}, {u"1 000", 1000.0},  {u"+-1", 0.0}, {u"5.", 5.0},
      {u".5", 0.5},        {u"1,5e3", 1.5}, {u"0.1", 0.1},
  };
  for (const auto& c : number) {
    EXPECT_TRUE(SameDouble(ParseNumberW(c.text), c.value)) << Narrow(c.text);
  }
}

TEST(LooseNumbers, ReadTheTables) { CheckLooseTables(); }

TEST(LooseNumbers, EveryTwoDecimalAmountIsExact) {
  for (int whole = 0; whole < 200; ++whole) {
    for (int cents = 0; cents < 100; ++cents) {
      const std::u16string digits =
          Wide(std::to_string(whole) + "." + (cents < 10 ? "0" : "") + std::to_string(cents));
      // For 12 and 5 the text is "12.05" and the amount 120000 + 500 = 120500. Most cents have no
      // exact double, so a detour through one could lose a unit.
      const int64_t expected = int64_t(whole) * 10000 + cents * 100;
      ASSERT_EQ(ParseCurrencyW(digits), expected) << whole << "." << cents;
      std::u16string comma = u"-" + digits;
      comma[comma.find(u'.')] = u',';
      ASSERT_EQ(ParseCurrencyW(comma), -expected) << whole << "," << cents;
    }
  }
}

TEST(NumberHelpers, PowersAndSigns) {
  EXPECT_EQ(Pow10(0), 1.0);
  EXPECT_EQ(Pow10(22), 1e22);
  EXPECT_EQ(Pow10(23), 1e23);
  EXPECT_EQ(Pow10(-1), 0.1);
  EXPECT_EQ(Pow10(-16), 1e-16);
  EXPECT_EQ(Pow10(308), 1e308);
  // Out of range, the result is infinity or zero and is not clamped as in ParseDecimal.
  EXPECT_EQ(Pow10(309), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Pow10(-400), 0.0);
  EXPECT_EQ(SignOfDouble(-0.5), -1);
  // Zero counts as positive, and so does -0.0, so testing the sign bit would be wrong here.
  EXPECT_EQ(SignOfDouble(0.0), 1);
  EXPECT_EQ(SignOfDouble(-0.0), 1);
  EXPECT_EQ(SignOfDouble(7), 1);
  EXPECT_EQ(SignOfInt(-3), -1);
  EXPECT_EQ(SignOfInt(0), 1);
  EXPECT_EQ(SignOfInt(kMinInt), -1);
}

// Sets LC_NUMERIC to a locale with a decimal comma: an installed one, else one compiled with
// localedef into the scratch folder. False when neither is possible.
bool UseDecimalCommaLocale() {
  auto hasComma = [] {
    const std::lconv* conv = std::localeconv();
    return conv != nullptr && std::string(conv->decimal_point) == ",";
  };
  for (const char* name :
       {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU.CP1251", "ru_RU", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr && hasComma()) return true;
  }
  const std::filesystem::path folder = testsupport::MakeScratchFolder("locales");
  const std::string command =
      "localedef -i ru_RU -f CP1251 '" + (folder / "ru_RU.CP1251").string() + "' >/dev/null 2>&1";
  // Any failure, including a missing localedef, just means that no locale can be made.
  if (std::system(command.c_str()) != 0) return false;
  // The C library looks for locale files in LOCPATH, so it has to be set before setlocale. Once
  // loaded, the locale stays in force after the variable is removed.
  setenv("LOCPATH", folder.c_str(), 1);
  const bool made = std::setlocale(LC_NUMERIC, "ru_RU.CP1251") != nullptr && hasComma();
  if (!made) std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  return made;
}

TEST(ParseDecimal, IgnoresTheDecimalCommaLocale) {
  if (!UseDecimalCommaLocale()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed or can be made";
  }
  char shown[8];
  std::snprintf(shown, sizeof(shown), "%.1f", 1.5);
  // Without this check the tables could pass without having met a comma locale.
  EXPECT_STREQ(shown, "1,5");  // the C runtime itself now writes a comma
  CheckDecimalTable();
  CheckIntTable();
  CheckLooseTables();
  // LC_NUMERIC belongs to the whole process, so later tests would inherit the comma.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace

namespace {

TEST(LooseNumbers, BlanksAnywhereSignFirstNineteenFractionDigits) {
  // Blanks and tabs are skipped even between digits and after the sign: "1\t2 3" gives 123 and "-
  // 7" gives -7. A minus after digits ends the number, so "1-2" gives 1. Whole parts may be longer
  // than an int64_t can hold.
  const struct {
    std::u16string text;
    double value;
  } rows[] = {
      {u"1 234,5", 1234.5},
      {u"5-", 5.0},
      {u"1.2.3", 1.2},
      {u"- 7", -7.0},
      {u"+3.5", 3.5},
      {u"\t12", 12.0},
      {u"1\t2 3", 123.0},
      {u"3000000000", 3e9},
      {u"1234567890123456789012345", 1234567890123456789012345.0},
      {u"0.1234567890123456789999999", 0.1234567890123456789},
      {u"", 0.0},
      {u"abc", 0.0},
      {u"-", 0.0},
      {u"1-2", 1.0},
  };
  for (const auto& row : rows) {
    // Compared by value, so the sign of a zero does not matter here, unlike in the tables that use
    // SameDouble.
    EXPECT_EQ(ParseNumberW(row.text), row.value) << Narrow(row.text);
  }
}

}  // namespace
