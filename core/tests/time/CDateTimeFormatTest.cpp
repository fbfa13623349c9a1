#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/time/CDateTime.h"
#include "core/time/CalendarParts.h"
#include "core/text/CodePage1251.h"
#include "core/tests/DateTestSupport.h"

namespace {

using datetest::AD;
using datetest::BC;
using datetest::Make;

std::string Describe(const CDateTime& value) {
  int year, month, day, hour, minute, second;
  bool ad;
  value.Get(year, month, day, hour, minute, second, ad);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %s", year, month, day, hour,
                minute, second, ad ? "AD" : "BC");
  return text;
}

// 2000-02-01 10:30:05, a Tuesday.
const CDateTime kTuesday = Make(2000, 2, 1, 10, 30, 5);
const CDateTime kIdes = Make(44, 3, 15, 0, 0, 0, BC);

TEST(CDateTimeFormatTest, DateWithOptionalTime) {
  struct Row {
    CDateTime value;
    bool withTime, withSeconds;
    std::u16string_view expected;
  };
  const Row rows[] = {
      {kIdes, true, true, u"15.03.0044 до н.э."},
      {kIdes, true, false, u"15.03.0044 до н.э."},
      {kTuesday, true, true, u"01.02.2000 10:30:05"},
      {kTuesday, true, false, u"01.02.2000 10:30"},
      {kTuesday, false, true, u"01.02.2000"},
      {Make(7, 1, 2, 0, 0, 1), true, false, u"02.01.0007 00:00"},
      {Make(44, 3, 15, 24, 0, 0, BC), true, true, u"15.03.0044 до н.э. 24:00:00"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.value.Format(row.withTime, row.withSeconds), row.expected);
}

TEST(CDateTimeFormatTest, WithCommaInBothCodePages) {
  struct Row {
    CDateTime value;
    std::u16string_view expected;
  };
  const Row rows[] = {
      {kTuesday, u"01.02.2000, 10:30:05"},
      {Make(2000, 2, 1), u"01.02.2000"},
      {Make(44, 3, 15, 10, 30, 0, BC), u"15.03.0044 до н.э., 10:30:00"},
      {Make(1, 1, 1, 0, 0, 59), u"01.01.0001, 00:00:59"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.value.FormatWithComma(), row.expected);
    EXPECT_EQ(row.value.FormatWithCommaA(), ToCp1251(row.expected));
  }
  EXPECT_EQ(Make(44, 3, 15, 10, 30, 0, BC).FormatWithCommaA(),
            "15.03.0044 \xE4\xEE \xED.\xFD., 10:30:00");
}

TEST(CDateTimeFormatTest, TimeAndDate) {
  EXPECT_EQ(kTuesday.FormatTime(true), u"10:30:05");
  EXPECT_EQ(kTuesday.FormatTime(false), u"10:30");
  EXPECT_EQ(Make(2000, 2, 1).FormatTime(true), u"00:00:00");
  EXPECT_EQ(kTuesday.FormatDate(false), u"1 февраля 2000 г.");
  EXPECT_EQ(kTuesday.FormatDate(true), u"01.02.2000");
  EXPECT_EQ(kIdes.FormatDate(false), u"15 марта 44 г. до н.э.");
  EXPECT_EQ(kIdes.FormatDate(true), u"15.03.0044 до н.э.");
}

TEST(CDateTimeFormatPatternTest, EveryCode) {
  struct Row {
    std::u16string_view pattern, expected;
  };
  const Row rows[] = {
      {u"%a", u"вт"},
      {u"%A", u"вторник"},
      {u"%b", u"фев"},
      {u"%B", u"Февраль"},
      {u"%Q", u"февраля"},
      {u"%d", u"01"},
      {u"%#d", u"1"},
      {u"%H", u"10"},
      {u"%I", u"10"},
      {u"%j", u"32"},
      {u"%#j", u"32"},
      {u"%m", u"02"},
      {u"%M", u"30"},
      {u"%S", u"05"},
      {u"%p", u"A.M."},
      {u"%w", u"2"},
      {u"%#w", u"2"},
      {u"%x", u"01.02.2000"},
      {u"%#x", u"1 февраля 2000 г."},
      {u"%X", u"10:30"},
      {u"%#X", u"10:30:05"},
      {u"%c", u"01.02.2000 10:30"},
      {u"%#c", u"1 февраля 2000 г. 10:30:05"},
      {u"%y", u"00"},
      {u"%Y", u"2000"},
      {u"%#Y", u"2000"},
      {u"%U%W%z%Z", u""},
      {u"%%", u"%"},
      {u"a%kb", u"ab"},
      {u"%", u""},
      {u"x%#", u"x"},
      {u"Сегодня %A, %#d %Q %Y г.", u"Сегодня вторник, 1 февраля 2000 г."},
      {u"%d.%m.%y %H:%M:%S", u"01.02.00 10:30:05"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(kTuesday.FormatPattern(row.pattern), row.expected) << ToCp1251(row.pattern);
  }
}

TEST(CDateTimeFormatPatternTest, HoursDaysAndYears) {
  const CDateTime afternoon = Make(2000, 2, 1, 15, 0, 0);
  EXPECT_EQ(afternoon.FormatPattern(u"%I %p"), u"03 P.M.");
  EXPECT_EQ(Make(2000, 2, 1, 12, 0, 0).FormatPattern(u"%I %p"), u"12 P.M.");
  EXPECT_EQ(Make(2000, 2, 1, 0, 5, 0).FormatPattern(u"%I %p"), u"00 A.M.");
  EXPECT_EQ(Make(2000, 2, 1).FormatPattern(u"%c|%#c"), u"01.02.2000|1 февраля 2000 г.");
  EXPECT_EQ(Make(2001, 1, 5).FormatPattern(u"%j %#j"), u"05 5");
  EXPECT_EQ(Make(2000, 12, 31).FormatPattern(u"%j"), u"366");
  EXPECT_EQ(Make(1900, 12, 31).FormatPattern(u"%j"), u"365");
  EXPECT_EQ(Make(1500, 12, 31).FormatPattern(u"%j"), u"366");  // Julian leap year
  // The reform year: 4 October is followed by 15 October.
  EXPECT_EQ(Make(1582, 10, 4).FormatPattern(u"%j"), u"277");
  EXPECT_EQ(Make(1582, 10, 15).FormatPattern(u"%j"), u"278");
  EXPECT_EQ(Make(1582, 12, 31).FormatPattern(u"%j"), u"355");
  EXPECT_EQ(kIdes.FormatPattern(u"%Y %#Y %y %x"), u"0044 44 44 15.03.0044 до н.э.");
  EXPECT_EQ(Make(5, 1, 1).FormatPattern(u"%Y|%#Y"), u"0005|5");
}

TEST(CDateTimeFormatPatternTest, LongResultsComeBackWhole) {
  std::u16string pattern;
  std::u16string expected;
  for (int i = 0; i < 40; ++i) {
    pattern += u"%A %#c; ";
    expected += u"вторник 1 февраля 2000 г. 10:30:05; ";
  }
  ASSERT_GT(expected.size(), 260u);
  EXPECT_EQ(kTuesday.FormatPattern(pattern), expected);
}

// Day of the year and weekday against Python's calendar for Gregorian dates.
TEST(CDateTimeFormatPatternTest, DayOfYearAndWeekdayAgreeWithPython) {
  std::mt19937 random(5);
  std::vector<CDateTime> values;
  std::ostringstream dates;
  for (int i = 0; i < 300; ++i) {
    const int year = std::uniform_int_distribution<int>(1583, 5399)(random);
    const int month = std::uniform_int_distribution<int>(1, 12)(random);
    const int day = std::uniform_int_distribution<int>(
        1, DaysInMonth(month, year, true, IsLeapYear(year, true, true), true))(random);
    values.push_back(Make(year, month, day));
    dates << ' ' << year << '-' << month << '-' << day;
  }
  const std::string command =
      "/usr/bin/python3 -c 'import sys, datetime\n"
      "for a in sys.argv[1:]:\n"
      "  d = datetime.date(*map(int, a.split(\"-\")))\n"
      "  print(d.timetuple().tm_yday, d.isoweekday() % 7)'" +
      dates.str();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  for (const CDateTime& value : values) {
    int dayOfYear = 0, weekday = 0;
    ASSERT_EQ(std::fscanf(pipe.get(), "%d %d", &dayOfYear, &weekday), 2) << "python3 failed";
    EXPECT_EQ(value.FormatPattern(u"%#j %w"),
              std::u16string(FromCp1251(std::to_string(dayOfYear) + " " + std::to_string(weekday))))
        << Describe(value);
  }
}

TEST(CDateTimeParseTextTest, DateWithOptionalTime) {
  struct Row {
    std::u16string_view text;
    CDateTime expected;
  };
  const Row rows[] = {
      {u"01.02.2000 10:30", Make(2000, 2, 1, 10, 30, 0)},
      {u"1 января 2000 10:30", Make(2000, 1, 1, 10, 30, 0)},
      {u"1 февраля 2000 г. 10:30:05", kTuesday},
      {u"01.02.2000, 10:30:05", kTuesday},
      {u"15.03.0044 до н.э., 10:30:00", Make(44, 3, 15, 10, 30, 0, BC)},
      {u"15.03.0044 до н.э. 10:30:00", Make(44, 3, 15, 10, 30, 0, BC)},
      {u"15.03.0044 до н.э.", kIdes},
      {u"01.02.2000", Make(2000, 2, 1)},
      {u"01.02.2000 1:30PM", Make(2000, 2, 1, 13, 30, 0)},
      {u"10:30", Make(1, 1, 1, 10, 30, 0, BC)},
      {u"", Make(1, 1, 1, 0, 0, 0, BC)},
      {u"?? ?? ??", Make(1, 1, 1, 0, 0, 0, BC)},
      {u"31.02.2001 25:61:61", Make(2001, 2, 28, 24, 59, 59)},
      {u"\"01.02.2000\" 10:30", Make(2000, 2, 1, 10, 30, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text));
    CDateTime value(123);
    value.ParseText(row.text);
    EXPECT_EQ(Describe(value), Describe(row.expected));
    CDateTime narrow(123);
    narrow.ParseTextA(ToCp1251(row.text));
    EXPECT_EQ(Describe(narrow), Describe(row.expected));
  }
}

TEST(CDateTimeParseTextTest, QuotesGroupOnlyInTheWideForm) {
  const std::u16string_view text = u"01.02.2000 \"10:30 x\"";
  CDateTime wide(0);
  wide.ParseText(text);
  EXPECT_EQ(Describe(wide), Describe(Make(2000, 2, 1, 10, 30, 0)));
  CDateTime narrow(0);
  narrow.ParseTextA(ToCp1251(text));  // items 01.02.2000 "10:30 x": the last is no time
  EXPECT_EQ(Describe(narrow), Describe(Make(2000, 2, 1)));
}

TEST(CDateTimeParseTextTest, SkipsAByteOrderMark) {
  CDateTime value(0);
  value.ParseText(u"\uFEFF01.02.2000 10:30");
  EXPECT_EQ(Describe(value), Describe(Make(2000, 2, 1, 10, 30, 0)));
}

// Valid values of both eras, years 1..31 often, read back from every date-time text.
TEST(CDateTimeParseTextTest, RoundTripsOverRandomValues) {
  std::mt19937 random(20260215);
  int checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const bool ad = random() % 2 == 0;
    const int year = random() % 4 == 0 ? 1 + int(random() % 31) : 1 + int(random() % 5399);
    const int month = 1 + int(random() % 12);
    const int day = 1 + int(random() % 31);
    const int hour = random() % 5 == 0 ? 0 : int(random() % 25);
    const int minute = random() % 5 == 0 ? 0 : int(random() % 60);
    const int second = random() % 5 == 0 ? 0 : int(random() % 60);
    int y = year, mo = month, d = day, h = hour, mi = minute, s = second;
    bool era = ad;
    if (!ValidateDateParts(y, mo, d, h, mi, s, era)) continue;  // only valid values
    const CDateTime x = Make(year, month, day, hour, minute, second, ad);
    ++checked;
    SCOPED_TRACE(Describe(x));

    CDateTime back(0);
    back.ParseText(x.Format(true, true));
    EXPECT_EQ(back, x);
    back.SetRaw(0);
    back.ParseText(x.FormatWithComma());
    EXPECT_EQ(back, x);
    back.SetRaw(0);
    back.ParseTextA(x.FormatWithCommaA());
    EXPECT_EQ(back, x);
    back.SetRaw(0);
    back.ParseTextA(ToCp1251(x.Format(true, true)));
    EXPECT_EQ(back, x);
  }
  EXPECT_GT(checked, 3000);
}

}  // namespace
