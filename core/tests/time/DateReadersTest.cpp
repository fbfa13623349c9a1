/*
 * Checks the readers that turn typed dates and times in Russian and English into numbers, era
 * flags and date values. Each text goes through a wide reader, a Windows-1251 one and one whose
 * result isn't used, and the three have to agree. Outputs are preset to values that a correct call
 * must replace or, for seconds, may have to keep. Further tests feed the readers with the
 * program's own month names and formatted dates, so a change in the formats can break the reading
 * here.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/time/CDateTime.h"
#include "core/text/CodePage1251.h"
#include "core/time/DateReaders.h"
#include "core/time/DateTexts.h"

namespace {

// These are the values of the era flag that the readers fill in and the formatters take.
constexpr bool AD = true;
constexpr bool BC = false;

TEST(StripSuffixTest, RemovesAnEndingWordWithoutLetterCase) {
  struct Row {
    std::u16string_view text, word;
    bool found;
    std::u16string_view rest;
  };
  // The blanks before a removed word go with it, and the word needn't stand apart, so "1990ad"
  // becomes "1990". A blank after the word prevents the match: "B.C. " stays as it is. On a failed
  // match the text is left unchanged.
  const Row rows[] = {
      {u"5 BC", u"BC", true, u"5"},
      {u"5 bc", u"BC", true, u"5"},
      {u"1 ЯНВАРЯ 100 ДО Н.Э.", u"до н.э.", true, u"1 ЯНВАРЯ 100"},
      {u"1 января 100  \t до н.э.", u"ДО Н.Э.", true, u"1 января 100"},
      {u"BC", u"BC", true, u""},
      {u"1990ad", u"AD", true, u"1990"},
      {u"ABC", u"XBC", false, u"ABC"},
      {u"B.C. ", u"B.C.", false, u"B.C. "},
      {u"", u"BC", false, u""},
      {u"ёж", u"ЁЖ", true, u""},
  };
  for (const Row& row : rows) {
    // Both functions cut the string they are given, so each works on its own copy.
    std::u16string wide(row.text);
    EXPECT_EQ(StripSuffix(wide, row.word), row.found) << ToCp1251(row.text);
    EXPECT_EQ(wide, row.rest);
    std::string narrow = ToCp1251(row.text);
    EXPECT_EQ(StripSuffixA(narrow, ToCp1251(row.word)), row.found);
    EXPECT_EQ(narrow, ToCp1251(row.rest));
  }
}

// Where found is false, the day, month and year are mere fillers that ExpectDate doesn't compare;
// the era is compared in either case.
struct DateRow {
  std::u16string_view text;
  bool found;
  int day, month, year;
  bool ad;
};

// Reads one text with the three date readers. The first is held against the row and the other two
// against the first, so they also have to agree on what they leave in the outputs when no date is
// found.
void ExpectDate(const DateRow& row) {
  SCOPED_TRACE(ToCp1251(row.text));
  int day = -1, month = -1, year = -1;
  // Starting from the opposite era makes the check fail if the reader doesn't set the flag.
  bool ad = !row.ad;
  EXPECT_EQ(ParseDateText(row.text, day, month, year, ad), row.found);
  if (row.found) {
    EXPECT_EQ(day, row.day);
    EXPECT_EQ(month, row.month);
    EXPECT_EQ(year, row.year);
  }
  // The era is reported even without a date: "5 BC" isn't found but still sets the flag to BC.
  EXPECT_EQ(ad, row.ad);

  int dayA = -1, monthA = -1, yearA = -1;
  bool adA = !row.ad;
  EXPECT_EQ(ParseDateFieldsA(ToCp1251(row.text), dayA, monthA, yearA, adA), row.found);
  EXPECT_EQ(dayA, day);
  EXPECT_EQ(monthA, month);
  EXPECT_EQ(yearA, year);
  EXPECT_EQ(adA, ad);

  int dayF = -1, monthF = -1, yearF = -1;
  bool adF = !row.ad;
  ParseDateFields(row.text, dayF, monthF, yearF, adF);
  EXPECT_EQ(dayF, day);
  EXPECT_EQ(monthF, month);
  EXPECT_EQ(yearF, year);
  EXPECT_EQ(adF, ad);
}

TEST(ParseDateTextTest, OrdersNamesAndEras) {
  // Numbers are taken as day, month, year unless the text starts with the year or names the month.
  // Six digits are read in pairs and eight as 2+2+4, and a short year stays as written: "311299"
  // is the year 99, not 1999. The era word is taken off the end of the text in many spellings, and
  // a text without one is AD.
  const DateRow rows[] = {
      {u"1 января 2000", true, 1, 1, 2000, AD},
      {u"01.01.2000", true, 1, 1, 2000, AD},
      {u"1 January 2000", true, 1, 1, 2000, AD},
      {u"2000-01-01", true, 1, 1, 2000, AD},
      {u"January 1, 2000", true, 1, 1, 2000, AD},
      {u"December 25, 2000", true, 25, 12, 2000, AD},
      {u"May 5, 1945", true, 5, 5, 1945, AD},
      {u"12 июня 1990", true, 12, 6, 1990, AD},
      {u"1990 12 июня", true, 12, 6, 1990, AD},  // the month read as a number was the day
      {u"2000 1 января", true, 1, 1, 2000, AD},
      {u"  12 ИЮНЯ 1990  ", true, 12, 6, 1990, AD},
      {u"01012000", true, 1, 1, 2000, AD},
      {u"12/06/1990", true, 12, 6, 1990, AD},
      {u"010100", true, 1, 1, 0, AD},
      {u"311299", true, 31, 12, 99, AD},
      // Six characters that are not all digits are read as any other text.
      {u"cccccc", false, 0, 0, 0, AD},
      {u"1.1.99", true, 1, 1, 99, AD},
      {u"12:00a", false, 0, 0, 0, AD},
      {u"1 января 100 до н.э.", true, 1, 1, 100, BC},
      {u"15.03.0044 до н.э.", true, 15, 3, 44, BC},
      {u"5 марта 44 г. до н.э.", true, 5, 3, 44, BC},
      {u"1 февраля 2000 г.", true, 1, 2, 2000, AD},
      {u"15.03.0020", true, 15, 3, 20, AD},
      {u"05.03.0012", true, 5, 3, 12, AD},
      {u"31.12.0001", true, 31, 12, 1, AD},
      {u"10 Mar 100 BCE", true, 10, 3, 100, BC},
      {u"10 Mar 100 B.C.E.", true, 10, 3, 100, BC},
      {u"10 Mar 100 BC", true, 10, 3, 100, BC},
      {u"10 Mar 100 B.C.", true, 10, 3, 100, BC},
      {u"10 Mar 100 AD", true, 10, 3, 100, AD},
      {u"10 Mar 100 CE", true, 10, 3, 100, AD},
      {u"10 Mar 100 C.E.", true, 10, 3, 100, AD},
      {u"1 января 500 до Р.Х.", true, 1, 1, 500, BC},
      {u"1 января 500 от Р.Х.", true, 1, 1, 500, AD},
      {u"1 января 500 до нэ", true, 1, 1, 500, BC},
      {u"1 января 500 н.э.", true, 1, 1, 500, AD},
      {u"100 до н.э.", false, 0, 0, 0, BC},
      {u"5 BC", false, 0, 0, 0, BC},
      {u"", false, 0, 0, 0, AD},
      {u"    ", false, 0, 0, 0, AD},
      {u"января 2000", false, 0, 0, 0, AD},
      {u"no date at all", false, 0, 0, 0, AD},
  };
  for (const DateRow& row : rows) ExpectDate(row);
}

TEST(ParseDateTextTest, EveryMonthNameGivesItsMonth) {
  for (int month = 1; month <= 12; ++month) {
    // The fifth name is the genitive used inside Russian dates. It is cut out of a formatted date:
    // "5 января" without its first two characters leaves "января".
    std::u16string names[] = {
        std::u16string(MonthName(month, false, false)),
        std::u16string(MonthName(month, true, false)),
        std::u16string(MonthName(month, false, true)),
        std::u16string(MonthName(month, true, true)),
        FormatDateRu(AD, 2000, month, 5, false, false).substr(2),  // genitive
    };
    for (const std::u16string& name : names) {
      ExpectDate({u"5 " + name + u" 2000", true, 5, month, 2000, AD});
      ExpectDate({name + u" 5, 2000", true, 5, month, 2000, AD});
    }
  }
}

TEST(ParseDateTextTest, ReadsWhatItsOwnFormatsWrite) {
  // The years lie around the limits where a number could pass for a month or a day (12, 31, 32)
  // and where the count of digits changes (9, 99, 100).
  for (int year : {1, 9, 12, 31, 32, 99, 100, 1582, 2000, 5399}) {
    for (bool ad : {AD, BC}) {
      for (int month = 1; month <= 12; ++month) {
        for (bool digits : {true, false}) {
          // In words a year of 13..31 is taken for the day ("11 марта 31 г." is 31 March 11).
          if (!digits && year >= 13 && year <= 31) continue;
          // The remainder keeps the day within 1 to 28, which exists in each month, while varying
          // it: month 12 of 2000 gives 2084 % 28 + 1 = 13.
          const int day = (month * 7 + year) % 28 + 1;
          ExpectDate(
              {FormatDateRu(ad, year, month, day, digits, true), true, day, month, year, ad});
        }
      }
    }
  }
}

struct TimeRow {
  std::u16string_view text;
  int hours, minutes, seconds;
};

TEST(ParseTimeTextTest, FixedGroupsNumbersAndMarkers) {
  // An unusual preset shows when the reader leaves the caller's seconds alone.
  constexpr int kCallerSeconds = 77;
  // Seconds missing from the text keep the caller's value, but a text with an a.m. or p.m. marker
  // sets them to 0. Twelve is the special hour: 12 P.M. stays 12 and 12 A.M. becomes 0. With four
  // numbers the last one gives the seconds, so "1:2:3:4" ends in 4.
  const TimeRow rows[] = {
      {u"12 P.M.", 12, 0, 0},
      {u"1 P.M.", 13, 0, 0},
      {u"12 A.M.", 0, 0, 0},
      {u"11 a.m.", 11, 0, 0},
      {u"1:05 pm", 13, 5, 0},
      {u"10:30", 10, 30, kCallerSeconds},
      {u"1030", 10, 30, kCallerSeconds},
      {u"10.30.15", 10, 30, 15},
      {u"10:30:05", 10, 30, 5},
      {u"23:59:59", 23, 59, 59},
      {u"7", 7, 0, kCallerSeconds},
      {u" 7 ", 7, 0, kCallerSeconds},
      {u"17", 17, 0, kCallerSeconds},
      {u"", 0, 0, kCallerSeconds},
      {u"10 : 30", 10, 30, kCallerSeconds},
      {u"1:2:3:4", 1, 2, 4},
  };
  for (const TimeRow& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text));
    int hours = -1, minutes = -1, seconds = kCallerSeconds;
    // The result is true even for the empty text, which reads as 0:00, so it can't serve to detect
    // missing input.
    EXPECT_TRUE(ParseTimeText(row.text, hours, minutes, seconds));
    EXPECT_EQ(hours, row.hours);
    EXPECT_EQ(minutes, row.minutes);
    EXPECT_EQ(seconds, row.seconds);

    int hoursA = -1, minutesA = -1, secondsA = kCallerSeconds;
    EXPECT_TRUE(ParseTimeFieldsA(ToCp1251(row.text), hoursA, minutesA, secondsA));
    EXPECT_EQ(hoursA, row.hours);
    EXPECT_EQ(minutesA, row.minutes);
    EXPECT_EQ(secondsA, row.seconds);

    int hoursF = -1, minutesF = -1, secondsF = kCallerSeconds;
    ParseTimeFields(row.text, hoursF, minutesF, secondsF);
    EXPECT_EQ(hoursF, row.hours);
    EXPECT_EQ(minutesF, row.minutes);
    EXPECT_EQ(secondsF, row.seconds);
  }
}

TEST(DateFromTextTest, NoonOfTheDateOrZero) {
  CDateTime expected(0);
  expected.Set(2000, 2, 1, 12, 0, 0, AD, false);
  EXPECT_EQ(DateFromText(u"01.02.2000"), expected);
  EXPECT_EQ(DateFromText(u"1 февраля 2000 г."), expected);
  // A day beyond the end of its month is pulled back to the last one, so 31 February 2000 becomes
  // the 29th.
  expected.Set(2000, 2, 29, 12, 0, 0, AD, false);
  EXPECT_EQ(DateFromText(u"31.02.2000"), expected);
  expected.Set(44, 3, 15, 12, 0, 0, BC, false);
  EXPECT_EQ(DateFromText(u"15 марта 44 г. до н.э."), expected);
  // A raw value of 0 means that no date was read; an era with a bare number, as in "5 BC", isn't
  // enough for one.
  EXPECT_EQ(DateFromText(u"nothing").GetRaw(), 0);
  EXPECT_EQ(DateFromText(u"5 BC").GetRaw(), 0);
  EXPECT_EQ(DateFromText(u"").GetRaw(), 0);
}

}  // namespace
