#include <gtest/gtest.h>

#include <cmath>

#include "astro/chart/CChart.h"
#include "astro/records/RecordTexts.h"
#include "core/time/CDateTime.h"

namespace {

TEST(RecordTexts, ZoneFieldOffset) {
  struct Case {
    std::u16string_view field;
    double hours;
  } cases[] = {
      {u"-03:30:00", -3.5}, {u"+03:00:00", 3.0},    {u"3:00:00", 3.0},   {u"", 0.0},
      {u"+00:00:00", 0.0},  {u"-11:45:00", -11.75}, {u"12:30:00", 12.5}, {u"x05:00:00", 5.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ZoneFieldOffset(c.field), c.hours / 24.0, 1e-12)
        << std::string(c.field.begin(), c.field.end());
  }
}

TEST(RecordTexts, ZoneFieldTextRoundsToMinutes) {
  struct Case {
    double hours;
    std::u16string_view text;
  } cases[] = {{-3.5, u"-03:30:00"}, {3.0, u"+03:00:00"},  {0.0, u"+00:00:00"},
               {5.75, u"+05:45:00"}, {-0.5, u"-00:30:00"}, {2.9999999, u"+03:00:00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZoneFieldText(c.hours / 24.0), c.text) << c.hours;
    EXPECT_NEAR(ZoneFieldOffset(ZoneFieldText(c.hours / 24.0)) * 24.0, c.hours, 1.0 / 60.0);
  }
}

TEST(RecordTexts, SexFieldValue) {
  struct Case {
    std::u16string_view field;
    int sex;
  } cases[] = {{u"М", 1}, {u"м", 1}, {u"m", 1}, {u"M", 1}, {u" Мужской ", 1},
               {u"Ж", 2}, {u"ж", 2}, {u"F", 2}, {u"f", 2}, {u"-", 0},
               {u"", 0},  {u"x", 0}, {u"W", 0}, {u"  ", 0}};
  for (const auto& c : cases) EXPECT_EQ(SexFieldValue(c.field), c.sex);
}

TEST(RecordTexts, LineFieldText) {
  EXPECT_EQ(LineFieldText(u"a;b\r\nc\rd\ne", false), u"a:b|c|d|e");
  EXPECT_EQ(LineFieldText(u"a;b\r\n", true), u"a;b|");
  EXPECT_EQ(LineFieldText(u"\n\n", false), u"||");
}

TEST(RecordTexts, CharOperations) {
  std::u16string text = u"abc";
  PrependChar(text, u'"');
  AppendChar(text, u'"');
  EXPECT_EQ(text, u"\"abc\"");
  text = u"notes;;;";
  TrimRightChar(text, u';');
  EXPECT_EQ(text, u"notes");
  text = u";;;";
  TrimRightChar(text, u';');
  EXPECT_EQ(text, u"");
  EXPECT_EQ(NotesFieldText(u"  a;b; ;; "), u"a;b; ");
}

TEST(RecordTexts, HourOfPacked) {
  CDateTime moment(0);
  moment.Set(2000, 2, 29, 23, 59, 58, true, true);
  EXPECT_EQ(HourOfPacked(uint32_t(moment.GetRaw())), 23);
  EXPECT_EQ(TimeFieldText(moment, true), u"23:59:58");
  EXPECT_EQ(TimeFieldText(moment, false), u"23:59:00");
  EXPECT_EQ(HourOfPacked(0x1F000u | 0xFFFE0000u), 31);
}

TEST(RecordTexts, MomentFields) {
  CDateTime moment(0);
  ReadMomentFields(u"05.03.0044 до н.э. ", u"10:20:30", moment);
  int year, month, day, hour, minute, second;
  bool ad = true;
  moment.Get(year, month, day, hour, minute, second, ad);
  EXPECT_EQ(year, 44);
  EXPECT_FALSE(ad);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(hour, 10);
  EXPECT_EQ(minute, 20);
  EXPECT_EQ(second, 30);
  EXPECT_EQ(DateFieldText(moment), u"05.03.0044 до н.э.");

  const CDateTime before = moment;
  ReadMomentFields(u"no date", u"10:00:00", moment);
  EXPECT_EQ(moment, before);
}

TEST(RecordTexts, RecordTimeTextTruncatesTheOffsetToWholeHours) {
  struct Case {
    int year, month, day, hour, minute;
    bool ad;
    double hours;
    std::u16string_view text;
  } cases[] = {
      {2019, 12, 11, 14, 5, true, 3.0, u"11.12.2019 14:05  +3"},
      {44, 3, 15, 12, 0, false, 2.0, u"15.03.0044 12:00 до н.э. +2"},
      {1990, 1, 2, 0, 0, true, 5.75, u"02.01.1990 00:00  +5"},
      {1990, 1, 2, 23, 59, true, -0.5, u"02.01.1990 23:59  +0"},
      {1990, 1, 2, 9, 30, true, -3.5, u"02.01.1990 09:30  -3"},
  };
  for (const Case& c : cases) {
    CDateTime moment(0);
    moment.Set(c.year, c.month, c.day, c.hour, c.minute, 0, c.ad, false);
    CChart chart;
    chart.ZoneMode = 0;
    chart.SetMoment(moment, c.hours / 24.0);
    EXPECT_EQ(RecordTimeText(chart), c.text) << c.year << " " << c.hours;
  }
}

}  // namespace
