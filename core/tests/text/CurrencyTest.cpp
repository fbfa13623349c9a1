/*
 * Pins down how money amounts are rounded and written. An amount is an int64_t in ten-thousandths
 * of the unit, so 12345678 stands for 1234.5678 and prints as 1234.57. The tables cover rounding
 * to cents, the plain digits text in narrow and wide form, and the modes of FormatCurrency that
 * add roubles and kopecks as digits or words.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "core/text/Currency.h"

namespace {

TEST(Currency, RoundsToCentsHalvesAwayFromZero) {
  const struct {
    int64_t amount;
    int64_t rounded;
  } cases[] = {
      {12350, 12400},
      {12349, 12300},
      {-12350, -12400},
      {-12349, -12300},
      {0, 0},
      {49, 0},
      {50, 100},
      {-50, -100},
      {std::numeric_limits<int64_t>::max(), 9223372036854775800},
      {std::numeric_limits<int64_t>::min(), -9223372036854775800},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundCurrencyToCents(c.amount), c.rounded) << c.amount;
}

TEST(Currency, FormatsTheDigitsText) {
  // The sign follows the rounded value: -49 gives "0.00" without a minus, while -50 rounds to
  // "-0.01".
  const struct {
    int64_t amount;
    std::string text;
  } cases[] = {
      {12345678, "1234.57"},
      {-5000, "-0.50"},
      {0, "0.00"},
      {-12345678, "-1234.57"},
      {30000000000000, "3000000000.00"},
      {10000, "1.00"},
      {-10000, "-1.00"},
      {99, "0.01"},
      {-49, "0.00"},
      {-50, "-0.01"},
      {9999, "1.00"},
      {std::numeric_limits<int64_t>::max(), "922337203685477.58"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.58"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(FormatCurrencyA(c.amount), c.text);
    // The texts are ASCII, so copying char by char makes the UTF-16 form.
    EXPECT_EQ(FormatCurrency(c.amount, 0), std::u16string(c.text.begin(), c.text.end()));
  }
}

}  // namespace

namespace {

TEST(Currency, WordsModesSpellTheDigitsText) {
  // Mode 1 keeps digits, 2 spells out the roubles, 3 spells out both parts with short unit names.
  // Modes 7 and -1 give the same full wording.
  const struct {
    int mode;
    std::u16string text;
  } cases[] = {
      {1, u"1234 руб. 56 коп."},
      {2, u"Одна тысяча двести тридцать четыре рубля 56 копеек"},
      {3, u"Одна тысяча двести тридцать четыре руб. пятьдесят шесть коп."},
      {7, u"Одна тысяча двести тридцать четыре рубля пятьдесят шесть копеек"},
      {-1, u"Одна тысяча двести тридцать четыре рубля пятьдесят шесть копеек"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCurrency(12345600, c.mode), c.text) << c.mode;
  EXPECT_EQ(FormatCurrency(4500, 0), u"0.45");
  EXPECT_EQ(FormatCurrency(-4500, 0), u"-0.45");
  EXPECT_EQ(FormatCurrency(-123450, 0), u"-12.35");
  // The minus must survive although the rouble part is zero.
  EXPECT_EQ(FormatCurrency(-4500, 1), u"-0 руб. 45 коп.");
}

}  // namespace
