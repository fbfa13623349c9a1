/*
 * Checks the tables of month and weekday names, the weekday glyphs and the formatters that build
 * Russian date texts from them. The names are picked by number, length and language, while the
 * formatters add padding, year, era and time according to their flags. The tables spell out the
 * expected texts in full, so punctuation, letter case and word order are all part of what is fixed
 * here. Out-of-range numbers either give an empty name or are moved to the nearest month,
 * depending on the function.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/time/CDateTime.h"
#include "core/time/DateTexts.h"
#include "core/tests/DateTestSupport.h"

namespace {

using datetest::AD;
using datetest::BC;
using datetest::Make;

// 2000-02-01 10:30:05, a Tuesday.
const CDateTime kTuesday = Make(2000, 2, 1, 10, 30, 5);

TEST(MonthNameTest, GivesEachTableInBothLanguages) {
  struct Row {
    int month;
    std::u16string_view ruFull, ruShort, enFull, enShort;
  };
  // Months count from 1. The second argument asks for the short name and the third for English;
  // full names are capitalised in both languages and short ones are lower case.
  const Row rows[] = {
      {1, u"Январь", u"янв", u"January", u"jan"},
      {2, u"Февраль", u"фев", u"February", u"feb"},
      {3, u"Март", u"мар", u"March", u"mar"},
      {4, u"Апрель", u"апр", u"April", u"apr"},
      {5, u"Май", u"май", u"May", u"may"},
      {6, u"Июнь", u"июн", u"June", u"jun"},
      {7, u"Июль", u"июл", u"July", u"jul"},
      {8, u"Август", u"авг", u"August", u"aug"},
      {9, u"Сентябрь", u"сен", u"September", u"sep"},
      {10, u"Октябрь", u"окт", u"October", u"oct"},
      {11, u"Ноябрь", u"ноя", u"November", u"nov"},
      {12, u"Декабрь", u"дек", u"December", u"dec"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.month);
    EXPECT_EQ(MonthName(row.month, false, false), row.ruFull);
    EXPECT_EQ(MonthName(row.month, true, false), row.ruShort);
    EXPECT_EQ(MonthName(row.month, false, true), row.enFull);
    EXPECT_EQ(MonthName(row.month, true, true), row.enShort);
  }
}

TEST(MonthNameTest, OutsideTheTableGivesNoText) {
  for (int month : {0, 13, -1, 1000}) {
    // The two low bits of the counter run through the four combinations of the short and English
    // flags.
    for (int flags = 0; flags < 4; ++flags) {
      EXPECT_TRUE(MonthName(month, flags & 1, flags & 2).empty()) << month;
    }
  }
}

TEST(WeekdayNameTest, GivesEachTableInBothLanguages) {
  struct Row {
    int weekday;
    std::u16string_view ruFull, ruShort, enFull, enShort;
  };
  // Weekdays count from 0 for Sunday. Russian full names are lower case here, unlike the Russian
  // months.
  const Row rows[] = {
      {0, u"воскресенье", u"вс", u"Sunday", u"sun"}, {1, u"понедельник", u"пн", u"Monday", u"mon"},
      {2, u"вторник", u"вт", u"Tuesday", u"tue"},    {3, u"среда", u"ср", u"Wednesday", u"wed"},
      {4, u"четверг", u"чт", u"Thursday", u"thu"},   {5, u"пятница", u"пт", u"Friday", u"fri"},
      {6, u"суббота", u"сб", u"Saturday", u"sat"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.weekday);
    EXPECT_EQ(WeekdayName(row.weekday, false, false), row.ruFull);
    EXPECT_EQ(WeekdayName(row.weekday, true, false), row.ruShort);
    EXPECT_EQ(WeekdayName(row.weekday, false, true), row.enFull);
    EXPECT_EQ(WeekdayName(row.weekday, true, true), row.enShort);
  }
  // Seven isn't wrapped round to Sunday: a number outside 0 to 6 gives an empty name.
  EXPECT_TRUE(WeekdayName(7, false, false).empty());
  EXPECT_TRUE(WeekdayName(-1, true, true).empty());
}

TEST(WeekdayGlyphTest, IsTheRulerOfEachWeekday) {
  // 30 January 2000 was a Sunday.
  const char16_t expected[] = {162, 161, 165, 163, 166, 164, 167};
  // The seven days run over the end of January: for i = 2 the day is 32, which becomes 1 February,
  // the Tuesday at index 2 of the table.
  for (int i = 0; i < 7; ++i) {
    const int day = 30 + i;
    const int month = day > 31 ? 2 : 1;
    const int dayOfMonth = day > 31 ? day - 31 : day;
    EXPECT_EQ(WeekdayGlyph(2000, month, dayOfMonth, AD), expected[i]) << dayOfMonth;
    // The text variant has to give the same glyph as a string of exactly one character.
    EXPECT_EQ(WeekdayGlyphText(2000, month, dayOfMonth, AD), std::u16string(1, expected[i]));
  }
  EXPECT_EQ(WeekdayGlyph(2000, 2, 1, AD), 165);  // Tuesday: Mars
}

TEST(WeekdayGlyphTest, TakesTheValidatedDate) {
  // 30 February 2000 becomes 29 February, a Tuesday; 10 October 1582 becomes the 15th, a Friday.
  EXPECT_EQ(WeekdayGlyph(2000, 2, 30, AD), 165);
  // The days from 5 to 14 October 1582 were dropped when the calendar changed, so the weekday is
  // that of the date after correction.
  EXPECT_EQ(WeekdayGlyph(1582, 10, 10, AD), 164);
  // 1 January 1 BC (Julian) was a Thursday (its day number 1721058 + 1 is 4 mod 7).
  EXPECT_EQ(WeekdayGlyph(1, 1, 1, BC), 166);
}

TEST(FormatDateRuTest, DigitsAndWordsWithAndWithoutYear) {
  struct Row {
    bool ad;
    int year, month, day;
    bool digits, withYear;
    std::u16string_view expected;
  };
  // Digits pad the day and month to two places and the year to four, whereas words pad nothing and
  // add "г." after the year. Leaving out the year also leaves out the era, so 5 March 44 BC
  // becomes just "05.03". Months are clamped in both styles: 0 and -5 give January, 13 gives
  // December.
  const Row rows[] = {
      {BC, 44, 3, 5, false, true, u"5 марта 44 г. до н.э."},
      {BC, 44, 3, 5, true, true, u"05.03.0044 до н.э."},
      {BC, 44, 3, 5, true, false, u"05.03"},
      {BC, 44, 3, 5, false, false, u"5 марта"},
      {AD, 2000, 2, 1, true, true, u"01.02.2000"},
      {AD, 2000, 2, 1, false, true, u"1 февраля 2000 г."},
      {AD, 7, 12, 31, true, true, u"31.12.0007"},
      {AD, 2000, 0, 1, false, true, u"1 января 2000 г."},
      {AD, 2000, 0, 1, true, true, u"01.01.2000"},
      {AD, 2000, -5, 1, false, false, u"1 января"},
      {AD, 2000, 13, 1, false, true, u"1 декабря 2000 г."},
      {AD, 2000, 13, 1, true, false, u"01.12"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatDateRu(row.ad, row.year, row.month, row.day, row.digits, row.withYear),
              row.expected);
  }
}

TEST(FormatDateRuTest, EveryMonthHasItsGenitiveName) {
  // A Russian date needs the genitive, "12 января", which differs from the nominative "Январь"
  // that MonthName gives; the formatter therefore can't simply reuse that name.
  const std::u16string_view names[] = {u"января",   u"февраля", u"марта",  u"апреля",
                                       u"мая",      u"июня",    u"июля",   u"августа",
                                       u"сентября", u"октября", u"ноября", u"декабря"};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(FormatDateRu(AD, 1990, month, 12, false, false),
              u"12 " + std::u16string(names[month - 1]));
  }
}

TEST(FormatDateValueTest, DigitsOrWordsWithoutEraOrTime) {
  // A second argument other than 0 selects digits, as 1 and 2 show; 0 selects words.
  EXPECT_EQ(FormatDateValue(kTuesday, 1), u"01.02.2000");
  EXPECT_EQ(FormatDateValue(kTuesday, 2), u"01.02.2000");
  EXPECT_EQ(FormatDateValue(kTuesday, 0), u"1 февраля 2000 г.");
  const CDateTime ides = Make(44, 3, 15, 10, 0, 0, BC);
  // The era is left out on purpose here, so the text alone doesn't tell 44 BC from AD 44.
  // FormatDateTimeText below does write it.
  EXPECT_EQ(FormatDateValue(ides, 1), u"15.03.0044");
  EXPECT_EQ(FormatDateValue(ides, 0), u"15 марта 44 г.");
}

TEST(FormatDateTimeTextTest, AppendsTheTimeWhenAsked) {
  struct Row {
    CDateTime value;
    bool digits, withTime, withYear;
    std::u16string_view expected;
  };
  // The time comes last, after the era if there is one, and has seconds. Midnight is written out
  // as 00:00:00 and not treated as a missing time.
  const Row rows[] = {
      {kTuesday, true, true, true, u"01.02.2000 10:30:05"},
      {kTuesday, false, true, true, u"1 февраля 2000 г. 10:30:05"},
      {kTuesday, true, false, true, u"01.02.2000"},
      {kTuesday, true, true, false, u"01.02 10:30:05"},
      {kTuesday, false, true, false, u"1 февраля 10:30:05"},
      {Make(2000, 2, 1), true, true, true, u"01.02.2000 00:00:00"},
      {Make(44, 3, 15, 23, 59, 59, BC), true, true, true, u"15.03.0044 до н.э. 23:59:59"},
      {Make(44, 3, 15, 23, 59, 59, BC), false, true, true, u"15 марта 44 г. до н.э. 23:59:59"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatDateTimeText(row.value, row.digits, row.withTime, row.withYear), row.expected);
  }
}

}  // namespace
