/*
 * Checks the texts for counts and time spans in Russian and English, from the choice of plural
 * form up to the distance between two dates. A number picks a form, the form picks a word from the
 * unit's style and language, and durations join up to two such units. Durations start from a
 * number of days, while spans between dates follow the calendar in years and months where they
 * can. The direction of a span is carried by the return value, 1, 0 or -1, and not by the text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/time/CDateTime.h"
#include "core/time/SpanTexts.h"

namespace {

// These name the value of the language flag. Its place among the arguments differs between the
// functions: FormatYears takes it before the amount, FormatDays after the count.
constexpr bool RU = false;
constexpr bool EN = true;

// The CLDR cardinal rule for Russian integers: one, few, many.
int CldrRussianForm(int i) {
  // The last digit decides except in the teens: 21 takes the form for one, but 11 and 111 don't.
  if (i % 10 == 1 && i % 100 != 11) return 0;
  // By the same exception 22 takes the form for few, while 112 takes the one for many.
  if (i % 10 >= 2 && i % 10 <= 4 && !(i % 100 >= 12 && i % 100 <= 14)) return 1;
  return 2;
}

TEST(PluralFormTest, RussianFollowsTheCldrRule) {
  for (int n = 0; n <= 10000; ++n) {
    // Stops at the first mismatch, since a wrong rule would otherwise report thousands of numbers.
    ASSERT_EQ(PluralForm(n, RU), CldrRussianForm(n)) << n;
  }
  const int cases[][2] = {{1, 0}, {3, 1}, {11, 2}, {21, 0}, {112, 2}, {0, 2}, {5, 2}, {24, 1}};
  for (const auto& c : cases) EXPECT_EQ(PluralForm(c[0], RU), c[1]) << c[0];
}

TEST(PluralFormTest, EnglishHasOneAndOther) {
  EXPECT_EQ(PluralForm(1, EN), 0);
  // English looks at the whole number and not at its last digit, so 21 and 101 are plural.
  for (int n : {0, 2, 3, 11, 21, 101}) EXPECT_EQ(PluralForm(n, EN), 1) << n;
}

TEST(FormatCountTest, ZeroTakesTheFormForManyAndIsFalse) {
  const CountForms days = {u"день", u"дня", u"дней"};
  std::u16string text = u"old";
  // False only reports that the count is zero; the text is still replaced by "0 дней", and the
  // caller decides whether to use it.
  EXPECT_FALSE(FormatCount(RU, 0, days, text));
  EXPECT_EQ(text, u"0 дней");
  EXPECT_TRUE(FormatCount(RU, 1, days, text));
  EXPECT_EQ(text, u"1 день");
  EXPECT_TRUE(FormatCount(RU, 22, days, text));
  EXPECT_EQ(text, u"22 дня");
  EXPECT_TRUE(FormatCount(RU, 111, days, text));
  EXPECT_EQ(text, u"111 дней");
  // English has two forms but the structure holds three, so the plural is given twice.
  const CountForms englishDays = {u"day", u"days", u"days"};
  EXPECT_FALSE(FormatCount(EN, 0, englishDays, text));
  EXPECT_EQ(text, u"0 days");
  EXPECT_TRUE(FormatCount(EN, 1, englishDays, text));
  EXPECT_EQ(text, u"1 day");
}

// Each unit in each style and language, for 1, 2 and 5.
TEST(UnitWordsTest, TableOfAllStylesAndLanguages) {
  using Fn = std::u16string (*)(int style, int n, bool english);
  // Years and months take a fractional amount and a different order of arguments; the lambdas
  // bring them to the common signature used in the table.
  const Fn years = [](int s, int n, bool e) { return FormatYears(s, e, n); };
  const Fn months = [](int s, int n, bool e) { return FormatMonths(s, e, n); };
  struct Row {
    Fn fn;
    bool english;
    int style;
    std::u16string_view one, two, five;
  };
  // Style 0 writes full words, style 1 abbreviations and style 2 single letters. Style 1 isn't
  // uniform: some units change with the number ("1 day" but "2 ds.", "1 hr." but "2 hrs."). In
  // style 2 months and minutes share the same letter, so the text alone doesn't tell them apart.
  const Row rows[] = {
      {years, RU, 0, u"1 год", u"2 года", u"5 лет"},
      {years, RU, 1, u"1 гд.", u"2 гд.", u"5 гд."},
      {years, RU, 2, u"1 г.", u"2 г.", u"5 г."},
      {years, EN, 0, u"1 year", u"2 years", u"5 years"},
      {years, EN, 1, u"1 yr.", u"2 yr.", u"5 yr."},
      {years, EN, 2, u"1 y.", u"2 y.", u"5 y."},
      {months, RU, 0, u"1 месяц", u"2 месяца", u"5 месяцев"},
      {months, RU, 1, u"1 мес.", u"2 мес.", u"5 мес."},
      {months, RU, 2, u"1 м.", u"2 м.", u"5 м."},
      {months, EN, 0, u"1 month", u"2 months", u"5 months"},
      {months, EN, 1, u"1 mn.", u"2 mn.", u"5 mn."},
      {months, EN, 2, u"1 m.", u"2 m.", u"5 m."},
      {FormatDays, RU, 0, u"1 день", u"2 дня", u"5 дней"},
      {FormatDays, RU, 1, u"1 дн.", u"2 дн.", u"5 дн."},
      {FormatDays, RU, 2, u"1 д.", u"2 д.", u"5 д."},
      {FormatDays, EN, 0, u"1 day", u"2 days", u"5 days"},
      {FormatDays, EN, 1, u"1 day", u"2 ds.", u"5 ds."},
      {FormatDays, EN, 2, u"1 d.", u"2 d.", u"5 d."},
      {FormatHours, RU, 0, u"1 час", u"2 часа", u"5 часов"},
      {FormatHours, RU, 1, u"1 час", u"2 час.", u"5 час."},
      {FormatHours, RU, 2, u"1 ч.", u"2 ч.", u"5 ч."},
      {FormatHours, EN, 0, u"1 hour", u"2 hours", u"5 hours"},
      {FormatHours, EN, 1, u"1 hr.", u"2 hrs.", u"5 hrs."},
      {FormatHours, EN, 2, u"1 h.", u"2 h.", u"5 h."},
      {FormatMinutes, RU, 0, u"1 минута", u"2 минуты", u"5 минут"},
      {FormatMinutes, RU, 1, u"1 мин.", u"2 мин.", u"5 мин."},
      {FormatMinutes, RU, 2, u"1 м.", u"2 м.", u"5 м."},
      {FormatMinutes, EN, 0, u"1 minute", u"2 minutes", u"5 minutes"},
      {FormatMinutes, EN, 1, u"1 min.", u"2 min.", u"5 min."},
      {FormatMinutes, EN, 2, u"1 m.", u"2 m.", u"5 m."},
      {FormatSeconds, RU, 0, u"1 секунда", u"2 секунды", u"5 секунд"},
      {FormatSeconds, RU, 1, u"1 сек.", u"2 сек.", u"5 сек."},
      {FormatSeconds, RU, 2, u"1 с.", u"2 с.", u"5 с."},
      {FormatSeconds, EN, 0, u"1 second", u"2 seconds", u"5 seconds"},
      {FormatSeconds, EN, 1, u"1 sec.", u"2 sec.", u"5 sec."},
      {FormatSeconds, EN, 2, u"1 s.", u"2 s.", u"5 s."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "style " << row.style << (row.english ? " en" : " ru"));
    EXPECT_EQ(row.fn(row.style, 1, row.english), row.one);
    EXPECT_EQ(row.fn(row.style, 2, row.english), row.two);
    EXPECT_EQ(row.fn(row.style, 5, row.english), row.five);
  }
}

TEST(UnitWordsTest, StyleOutsideTheTableThrows) {
  // The style is checked and not clamped, unlike the months and days of the date formatters.
  EXPECT_THROW(FormatDays(3, 1, RU), std::invalid_argument);
  EXPECT_THROW(FormatYears(-1, EN, 1), std::invalid_argument);
  std::u16string text;
  EXPECT_THROW(FormatDuration(text, 3, 1.0, RU), std::invalid_argument);
}

TEST(FormatYearsTest, HalvesBelowTenYears) {
  struct Row {
    bool english;
    double amount;
    std::u16string_view expected;
  };
  // Below ten years a fraction of at least a half is written as a half and a smaller one is
  // dropped: 2.48 gives "2 года". From ten on the fraction goes, so 12.7 gives 12. The word
  // follows the whole part, except that 1.5 takes "года" and not "год". Russian uses a decimal
  // comma and English a point.
  const Row rows[] = {
      {RU, 2.5, u"2,5 года"},  {RU, 1.5, u"1,5 года"}, {RU, 5.5, u"5,5 лет"},
      {RU, 12.7, u"12 лет"},   {RU, 9.5, u"9,5 лет"},  {RU, 10.5, u"10 лет"},
      {RU, 2.48, u"2 года"},   {RU, 21.0, u"21 год"},  {EN, 2.5, u"2.5 years"},
      {EN, 1.5, u"1.5 years"}, {EN, 1.2, u"1 year"},   {RU, 0.0, u"0 лет"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatYears(0, row.english, row.amount), row.expected);
  EXPECT_EQ(FormatYears(2, RU, 2.5), u"2,5 г.");
  // Months have no such limit at ten: 12.5 keeps its half.
  EXPECT_EQ(FormatMonths(0, RU, 12.5), u"12,5 месяцев");
  EXPECT_EQ(FormatMonths(0, RU, 1.5), u"1,5 месяца");
  EXPECT_EQ(FormatMonths(0, EN, 7.5), u"7.5 months");
}

TEST(FormatDurationTest, TwoLargestUnits) {
  struct Row {
    double days;
    std::u16string_view expected;
    int result;
  };
  // Seconds are rounded before the units are split, so 59.7 seconds become one minute, and 1e-7 of
  // a day, under 0.01 seconds, becomes nothing. Longer spans lose their second unit: 31.5 days
  // still show the hours, 40.5 days don't. A length of 365.25 days is still given in days, while
  // 400 days are one year. Negative lengths give the same text as positive ones with the result
  // -1.
  const Row rows[] = {
      {1.5, u"1 день 12 часов", 1},
      {400, u"1 год", 1},
      {1e-7, u"", 0},
      {0, u"", 0},
      {0.25 + 1.0 / 1440, u"6 часов 1 минута", 1},
      {59.7 / 86400, u"1 минута", 1},
      {59.4 / 86400, u"59 секунд", 1},
      {90.0 / 86400, u"1 минута 30 секунд", 1},
      {2.0 / 24, u"2 часа", 1},
      {3, u"3 дня", 1},
      {40.5, u"40 дней", 1},
      {31.5, u"31 день 12 часов", 1},
      {365.25, u"365 дней", 1},
      {800, u"2 года", 1},
      {-1.5, u"1 день 12 часов", -1},
      {-2000, u"5 лет", -1},
  };
  for (const Row& row : rows) {
    // The old content shows that the text is replaced, even by an empty one when the length rounds
    // to zero.
    std::u16string text = u"old";
    EXPECT_EQ(FormatDuration(text, 0, row.days, RU), row.result) << row.days;
    EXPECT_EQ(text, row.expected) << row.days;
  }
  std::u16string text;
  EXPECT_EQ(FormatDuration(text, 2, 1.5, EN), 1);
  EXPECT_EQ(text, u"1 d. 12 h.");
}

// Builds a value on the full hour; passing false as the last argument places the year before the
// common era.
CDateTime Make(int year, int month, int day, int hour = 0, bool ad = true) {
  CDateTime value(0);
  value.Set(year, month, day, hour, 0, 0, ad, true);
  return value;
}

TEST(FormatSpanTest, YearsMonthsAndDaysBetweenTwoValues) {
  struct Row {
    CDateTime from, to;
    std::u16string_view expected;
  };
  // Whole calendar months are counted first and the days left over after them: from 20 December to
  // 10 February is one month to 20 January and then 21 days. With years, the months only decide
  // about a half: 2 years 7 months give 2,5 and 2 years 2 months give 2. For 7 months, 19 spare
  // days add a half and 9 are dropped, while 3 months still list their days.
  const Row rows[] = {
      {Make(2000, 1, 15), Make(2002, 8, 20), u"2,5 года"},
      {Make(2000, 1, 15), Make(2002, 3, 20), u"2 года"},
      {Make(2000, 1, 15), Make(2000, 4, 20), u"3 месяца 5 дней"},
      {Make(2000, 1, 15), Make(2000, 4, 15), u"3 месяца"},
      {Make(1990, 1, 15), Make(2002, 8, 20), u"12 лет"},
      {Make(2000, 1, 1), Make(2000, 8, 20), u"7,5 месяцев"},
      {Make(2000, 1, 1), Make(2000, 8, 10), u"7 месяцев"},
      {Make(2000, 1, 31), Make(2000, 3, 1), u"1 месяц 1 день"},
      {Make(2000, 12, 20), Make(2001, 2, 10), u"1 месяц 21 день"},
      {Make(2000, 1, 15, 10), Make(2000, 1, 15, 16), u"6 часов"},
      {Make(2000, 1, 10), Make(2000, 1, 25), u"15 дней"},
      // Across the calendar reform: October 1582 has 21 days.
      {Make(1582, 10, 3), Make(1582, 11, 1), u"19 дней"},
  };
  for (const Row& row : rows) {
    std::u16string text;
    EXPECT_EQ(row.from.FormatSpan(row.to, text, 0, RU), 1);
    EXPECT_EQ(text, row.expected);
    // Swapping the two dates must change the sign of the result but not the text.
    EXPECT_EQ(row.to.FormatSpan(row.from, text, 0, RU), -1);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(FormatSpanTest, EqualValuesGiveNothing) {
  std::u16string text = u"old";
  EXPECT_EQ(Make(2000, 1, 1).FormatSpan(Make(2000, 1, 1), text, 0, RU), 0);
  // Equal values clear the text instead of leaving the caller's old content.
  EXPECT_TRUE(text.empty());
}

TEST(FormatSpanTest, BeforeTheCommonEraCountsDays) {
  std::u16string text;
  EXPECT_EQ(Make(1, 1, 10, 0, false).FormatSpan(Make(1, 1, 12, 0, false), text, 0, RU), 1);
  EXPECT_EQ(text, u"2 дня");
  // There is no year 0, so 31 December 1 BC is directly followed by 1 January AD 1; the second
  // date is the earlier one, hence -1.
  EXPECT_EQ(Make(1, 1, 1).FormatSpan(Make(1, 12, 31, 0, false), text, 0, RU), -1);
  EXPECT_EQ(text, u"1 день");
  // 795 days across the eras (1 BC is a leap year): 2.18 years.
  EXPECT_EQ(Make(2, 1, 15, 0, false).FormatSpan(Make(1, 3, 20), text, 0, RU), 1);
  EXPECT_EQ(text, u"2 года");
  // A span within one day falls back to hours before the common era as well, here in the
  // abbreviated English style.
  EXPECT_EQ(Make(44, 3, 15, 0, false).FormatSpan(Make(44, 3, 15, 6, false), text, 1, EN), 1);
  EXPECT_EQ(text, u"6 hrs.");
}

}  // namespace
