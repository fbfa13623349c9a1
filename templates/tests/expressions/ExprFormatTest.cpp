/*
 * Checks the formatting and arithmetic helpers directly, without compiling an expression. Format
 * words are split at '|' into a CTextSplitter and handed to the formatters for text, reals and
 * integers, or to the functions that pick a currency or date mode. The arithmetic checks fix the
 * results at the limits, where plain C++ operators would overflow or trap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/text/CodePage1251.h"
#include "templates/expressions/ExprArithmetic.h"
#include "templates/expressions/ExprFormat.h"

namespace {

CTextSplitter Words(std::u16string_view text) {
  CTextSplitter words;
  // An empty text never reaches SetText, so the splitter stays as constructed and stands for a
  // value with no format words.
  if (!text.empty()) words.SetText(text, u'|', true, false);
  return words;
}

TEST(ExprFormatTest, EscapesInOrder) {
  struct Row {
    std::u16string_view word, expected;
  };
  // Each escape is replaced in a pass of its own, not in one scan from left to right. For two
  // backslashes and an n, the newline pass matches the second backslash with the n, leaving one
  // backslash and a newline. A lone backslash and an unknown escape stay as they are, and \r gives
  // a newline too.
  const Row rows[] = {
      {u"a\\tb", u"a\tb"},     {u"\\\\n", u"\\\n"},   {u"\\'", u"'"},       {u"\\r", u"\n"},
      {u"\\a\\b\\f\\v", u"\a\b\f\v"}, {u"\\\"", u"\""}, {u"\\?", u"?"},     {u"\\\\", u"\\"},
      {u"\\", u"\\"},          {u"\\x", u"\\x"},      {u"", u""},
  };
  for (const Row& row : rows) EXPECT_EQ(ExprFormatEscapes(row.word), row.expected) << ToCp1251(row.word);
}

TEST(ExprFormatTest, TextsByTheirFormatWord) {
  struct Row {
    std::u16string_view text, words;
    bool noTextFormat;
    std::u16string expected;
  };
  // The limit of 1000 units counts the text as well: 994 blanks and the six letters of the name. A
  // precision cuts the text, so "%.3" keeps three letters, and escapes in the word are resolved
  // before it is used.
  const Row rows[] = {
      {u"Иванов", u"%-10", false, u"Иванов    "},
      {u"Иванов", u"%-10", true, u"Иванов"},
      {u"Иванов", u"Имя: %", false, u"Имя: Иванов"},
      {u"Иванов", u"#", false, u"Иванов"},
      {u"", u"%-10", false, u""},
      {u"Иванов", u"", false, u"Иванов"},
      {u"Иванов", u"%n", false, u"%ns"},
      {u"Иванов", u"%s%s", false, u"Ивановs"},
      {u"Иванов", u"%%", false, u"%s"},
      {u"Иванов", u"%999999999", false, std::u16string(994, u' ') + u"Иванов"},
      {u"Иванов", u"%.3", false, u"Ива"},
      {u"Иванов", u"\\t%", false, u"\tИванов"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToCp1251(row.words));
    EXPECT_EQ(FormatTextByWords(row.text, Words(row.words), row.noTextFormat), row.expected);
  }
}

TEST(ExprFormatTest, NumbersByTheirFormatWord) {
  // Without a usable word a real gets three decimals and a decimal comma.
  EXPECT_EQ(FormatRealByWords(2.5, Words(u"")), u"2,500");
  EXPECT_EQ(FormatRealByWords(2.5, Words(u"%.1")), u"2,5");
  EXPECT_EQ(FormatRealByWords(2.5, Words(u".1")), u"2,500");
  EXPECT_EQ(FormatIntegerByWords(42, Words(u"%05")), u"00042");
  EXPECT_EQ(FormatIntegerByWords(5000000000, Words(u"")), u"5000000000");
  EXPECT_EQ(FormatIntegerByWords(-7, Words(u"%+")), u"-7");
  EXPECT_EQ(FormatIntegerByWords(7, Words(u"%+")), u"+7");
  EXPECT_EQ(FormatIntegerByWords(42, Words(u"x")), u"42");
  // Hostile words never crash or overrun.
  EXPECT_EQ(FormatIntegerByWords(42, Words(u"%n")), u"%nd");
  // The integer conversion adds d, making "%sd". The %s finds no text to write, so the literal d
  // is what remains.
  EXPECT_EQ(FormatIntegerByWords(42, Words(u"%s")), u"d");
  EXPECT_EQ(FormatIntegerByWords(42, Words(u"%999999999")).size(), 1000u);
  // Width and precision are limited separately, hence a bound above 1000.
  EXPECT_LE(FormatRealByWords(2.5, Words(u"%999999999.999999999")).size(), 2100u);
  // The word becomes "%d%df": the first %d writes 2.5 as 2, the second has no value left, and the
  // f is literal.
  EXPECT_EQ(FormatRealByWords(2.5, Words(u"%d%d")), u"2f");
}

TEST(ExprFormatTest, ModesFromTheWords) {
  EXPECT_EQ(CurrencyModeOfWords(Words(u"")), 0);
  EXPECT_EQ(CurrencyModeOfWords(Words(u"1")), 1);
  // When several words name a mode, the higher one wins wherever it stands, as "2|1" shows for
  // dates. Words that are not exactly a known mode, such as "12" or "4", count as 0.
  EXPECT_EQ(CurrencyModeOfWords(Words(u"1|2")), 2);
  EXPECT_EQ(CurrencyModeOfWords(Words(u"x|12")), 0);
  EXPECT_EQ(DateModeOfWords(Words(u"1")), 1);
  EXPECT_EQ(DateModeOfWords(Words(u"2|1")), 2);
  EXPECT_EQ(DateModeOfWords(Words(u"1|3")), 3);
  EXPECT_EQ(DateModeOfWords(Words(u"4")), 0);
}

TEST(ExprArithmeticTest, WrapsSaturatesAndGivesZeroForZeroDivisors) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(IntegerDivide(7, 2), 3);
  EXPECT_EQ(IntegerDivide(5, 0), 0);
  // The true quotient is one above the 64-bit maximum and overflows in C++, so the result wraps
  // back to the minimum.
  EXPECT_EQ(IntegerDivide(kMin, -1), kMin);
  EXPECT_EQ(WrappingAdd(kMax, 1), kMin);
  EXPECT_EQ(WrappingSubtract(kMin, 1), kMax);
  EXPECT_EQ(WrappingMultiply(kMax, 2), -2);
  EXPECT_DOUBLE_EQ(RealDivide(7, 2.0), 3.5);
  EXPECT_EQ(RealDivide(5.0, 0), 0.0);
  EXPECT_EQ(CurrencyMultiply(105000, 20000), 210000);
  // The dividend is scaled before dividing: 10000 * 10000 / 30000 is 3333, which is 0.3333.
  EXPECT_EQ(CurrencyDivide(10000, 30000), 3333);
  EXPECT_EQ(CurrencyDivide(10000, 0), 0);
  // Currency saturates where integers wrap, keeping the sign of the true result. Dividing by 1
  // saturates too, because that is one ten-thousandth of a unit and multiplies the amount by
  // 10000.
  EXPECT_EQ(CurrencyMultiply(kMax, kMax), kMax);
  EXPECT_EQ(CurrencyMultiply(kMin, kMax), kMin);
  EXPECT_EQ(CurrencyDivide(kMax, 1), kMax);
  EXPECT_EQ(IntegerRemainder(7, 3), 1);
  EXPECT_EQ(IntegerRemainder(-7, 3), -1);
  EXPECT_EQ(IntegerRemainder(5, 0), 0);
  EXPECT_EQ(IntegerRemainder(kMin, -1), 0);
  EXPECT_DOUBLE_EQ(RealRemainder(7.5, 2), 1.5);
  EXPECT_EQ(RealRemainder(7.5, 0), 0.0);
  EXPECT_EQ(CurrencyRemainder(105000, 40000), 25000);
}

}  // namespace
