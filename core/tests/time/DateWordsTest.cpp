/*
 * Checks the formatters that take loose date numbers or a mode number, and the English and Russian
 * date texts in Windows-1251. Wide texts are compared with literals, and the narrow variants
 * mostly with the converted wide result, so the two can't drift apart. Numbers out of range are
 * expected to be corrected and not refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/tests/DateTestSupport.h"
#include "core/text/CodePage1251.h"
#include "core/time/CDateTime.h"
#include "core/time/DateTexts.h"

namespace {

using datetest::AD;
using datetest::BC;
using datetest::Make;

TEST(DateTextTest, DigitsOrWordsWithoutEra) {
  struct Row {
    int month, year, day;
    bool digits;
    std::u16string_view expected;
  };
  // A negative year means a date without one, as -1 and -7 show, but year 0 is raised to 1. Day
  // and month are clamped, to 1 to 31 and to January to December, so day 40 of March becomes 31;
  // the extreme values check that the clamping holds far outside the range.
  const Row rows[] = {
      {3, 2000, 5, true, u"05.03.2000"},
      {3, -1, 5, true, u"05.03"},
      {3, 2000, 5, false, u"5 марта 2000 г."},
      {3, -1, 5, false, u"5 марта"},
      {3, 0, 5, true, u"05.03.0001"},
      {3, 2000, 0, true, u"01.03.2000"},
      {3, 2000, 40, true, u"31.03.2000"},
      {3, 2000, -100000, false, u"1 марта 2000 г."},
      {0, 2000, 5, false, u"5 января 2000 г."},
      {13, 2000, 5, false, u"5 декабря 2000 г."},
      {-1000000, 2000, 5, true, u"05.01.2000"},
      {1000000, -7, 1000000, false, u"31 декабря"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.month << " " << row.year << " " << row.day);
    EXPECT_EQ(DateText(row.month, row.year, row.day, row.digits), row.expected);
    EXPECT_EQ(DateTextA(row.month, row.year, row.day, row.digits), ToCp1251(row.expected));
  }
}

TEST(FormatDateTimeValueTest, ModesGiveDigitsWordsAndTime) {
  const CDateTime tuesday = Make(2000, 2, 1, 10, 30, 5);
  const CDateTime beforeEra = Make(44, 3, 5, 7, 5, 0, BC);
  struct Row {
    // The row only refers to the value, so the two dates above have to be declared before the
    // table and outlive it.
    const CDateTime& value;
    int mode;
    std::u16string_view expected;
  };
  // Mode 3 drops the year, and the times have no seconds. An unlisted mode such as 9 acts like
  // mode 0. The era isn't written in these modes, so 44 BC shows as plain 44.
  const Row rows[] = {
      {tuesday, 0, u"01.02.2000"},
      {tuesday, 1, u"1 февраля 2000 г."},
      {tuesday, 2, u"1 февраля 2000 г. 10:30"},
      {tuesday, 3, u"01.02 10:30"},
      {tuesday, 9, u"01.02.2000"},
      {beforeEra, 0, u"05.03.0044"},
      {beforeEra, 1, u"5 марта 44 г."},
      {beforeEra, 2, u"5 марта 44 г. 07:05"},
      {beforeEra, 3, u"05.03 07:05"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    EXPECT_EQ(FormatDateTimeValue(row.value, row.mode), row.expected);
  }
}

TEST(FormatDateATest, EnglishFormsAndRussianOnes) {
  struct Row {
    bool ad;
    int year, month, day;
    bool digits, withYear;
    std::string_view english;
  };
  // English digits run year, month, day, and the era follows the date: "0044-03-05 BC". Without
  // the year the era goes too, and months are clamped as in the Russian texts.
  const Row rows[] = {
      {AD, 2000, 2, 1, true, true, "2000-02-01"},
      {BC, 44, 3, 5, true, true, "0044-03-05 BC"},
      {AD, 2000, 2, 1, true, false, "02-01"},
      {AD, 2000, 2, 1, false, true, "February 1, 2000"},
      {BC, 44, 3, 5, false, true, "March 5, 44 BC"},
      {AD, 2000, 2, 1, false, false, "February 1"},
      {AD, 2000, 0, 1, false, false, "January 1"},
      {AD, 2000, 99, 1, false, false, "December 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.english);
    EXPECT_EQ(FormatDateA(row.ad, row.year, row.month, row.day, true, row.digits, row.withYear),
              row.english);
    // The fifth argument selects English. With false the result has to be the Russian wide text
    // converted byte for byte, so FormatDateRu sets the standard for this half.
    EXPECT_EQ(FormatDateA(row.ad, row.year, row.month, row.day, false, row.digits, row.withYear),
              ToCp1251(FormatDateRu(row.ad, row.year, row.month, row.day, row.digits,
                                    row.withYear)));
  }
  // The literal anchors the Russian half, which the loop above checks just against another
  // formatter.
  EXPECT_EQ(FromCp1251(FormatDateA(BC, 44, 3, 5, false, false, true)), u"5 марта 44 г. до н.э.");
}

}  // namespace
