#include <gtest/gtest.h>
#include <swephexp.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/time/CDateTime.h"
#include "core/time/JulianSeconds.h"
#include "platform/Clock.h"

namespace {

constexpr bool AD = true;
constexpr bool BC = false;

// Unpacked parts of a value; the year counts from 1 within its era.
struct Moment {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool ad = AD;

  bool operator==(const Moment&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Moment& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %s", m.year, m.month, m.day,
                m.hour, m.minute, m.second, m.ad ? "AD" : "BC");
  return out << text;
}

Moment Date(int year, int month, int day, bool ad = AD) { return {year, month, day, 0, 0, 0, ad}; }

Moment At(int year, int month, int day, int hour, int minute, int second, bool ad = AD) {
  return {year, month, day, hour, minute, second, ad};
}

CDateTime Make(const Moment& m, bool validate = true) {
  CDateTime value(0);
  value.Set(m.year, m.month, m.day, m.hour, m.minute, m.second, m.ad, validate);
  return value;
}

Moment PartsOf(const CDateTime& value) {
  Moment m;
  value.Get(m.year, m.month, m.day, m.hour, m.minute, m.second, m.ad);
  return m;
}

int CodeOf(const CDateTime& value) {
  int code = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  value.GetCode(code, month, day, hour, minute, second);
  return code;
}

int Astronomical(const Moment& m) { return m.ad ? m.year : 1 - m.year; }

// --- Packing and validation ---

static_assert(sizeof(CDateTime) == 8);
static_assert(std::is_trivially_copyable_v<CDateTime>);

TEST(CDateTimePacking, KnownValueAndByteOrder) {
  CDateTime value(0);
  EXPECT_TRUE(value.Set(2000, 1, 1, 12, 0, 0, AD, true));
  EXPECT_EQ(value.GetRaw(), 0x0000009C4042C000);
  const std::array<unsigned char, 8> expected = {0x00, 0xC0, 0x42, 0x40, 0x9C, 0x00, 0x00, 0x00};
  std::array<unsigned char, 8> bytes{};
  const std::int64_t raw = value.GetRaw();
  std::memcpy(bytes.data(), &raw, sizeof raw);
  EXPECT_EQ(bytes, expected);

  CDateTime copy(0);
  copy.SetRaw(raw);
  EXPECT_EQ(PartsOf(copy), At(2000, 1, 1, 12, 0, 0));
  EXPECT_EQ(copy.GetMinute(), 0);
  EXPECT_EQ(Make(At(2000, 1, 1, 12, 34, 56)).GetMinute(), 34);
  EXPECT_EQ(Make(At(2000, 1, 1, 12, 34, 56)).GetSecond(), 56);
}

TEST(CDateTimePacking, YearCodesAndEras) {
  struct Case {
    Moment in;
    int code;
    int year;
    bool ad;
  };
  const Case cases[] = {
      {Date(1, 1, 1, AD), 8001, 1, AD},          {Date(1, 1, 1, BC), 8000, 1, BC},
      {Date(2, 1, 1, BC), 7999, 2, BC},          {Date(5399, 1, 1, BC), 2602, 5399, BC},
      {Date(5399, 12, 31, AD), 13399, 5399, AD}, {Date(2000, 1, 1, AD), 10000, 2000, AD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in);
    const CDateTime value = Make(c.in);
    EXPECT_EQ(CodeOf(value), c.code);
    EXPECT_EQ(value.GetYear(), c.year);
    EXPECT_EQ(value.IsAD(), c.ad);
    EXPECT_EQ(PartsOf(value), c.in);
  }
}

TEST(CDateTimePacking, ValidationClampsInOrder) {
  struct Case {
    Moment in;
    Moment stored;
    bool verdict;
  };
  const Case cases[] = {
      {At(2000, 5, 6, 7, 8, 9), At(2000, 5, 6, 7, 8, 9), true},
      {Date(0, 6, 1, AD), Date(1, 6, 1, BC), false},
      {Date(0, 2, 29, AD), Date(1, 2, 29, BC), false},  // 1 BC is a leap year
      {At(2000, 1, 1, 10, 20, 60), At(2000, 1, 1, 10, 20, 59), false},
      {At(2000, 1, 1, 10, 20, -1), At(2000, 1, 1, 10, 20, 0), false},
      {At(2000, 1, 1, 10, 75, 0), At(2000, 1, 1, 10, 59, 0), false},
      {At(2000, 1, 1, 25, 0, 0), At(2000, 1, 1, 24, 0, 0), false},
      {At(2000, 1, 1, -3, 0, 0), At(2000, 1, 1, 0, 0, 0), false},
      {At(2000, 1, 1, 24, 0, 0), At(2000, 1, 1, 24, 0, 0), true},
      {Date(2000, 13, 31), Date(2000, 12, 31), false},
      {Date(2000, 0, 15), Date(2000, 1, 15), false},
      {Date(6000, 2, 29), Date(5399, 2, 28), false},  // year first, then the day of its February
      {Date(-5, 3, 1, AD), Date(1, 3, 1, AD), false},
      {Date(2001, 4, 31), Date(2001, 4, 30), false},
      {Date(2001, 4, 0), Date(2001, 4, 1), false},
      {Date(1900, 2, 29), Date(1900, 2, 28), false},
      {Date(1700, 2, 29), Date(1700, 2, 28), false},  // Gregorian by then
      {Date(1500, 2, 29), Date(1500, 2, 29), true},   // Julian leap year
      {Date(1582, 10, 31), Date(1582, 10, 31), true},
      {Date(1582, 10, 10), Date(1582, 10, 15), false},
      {Date(1582, 10, 5), Date(1582, 10, 15), false},
      {Date(1582, 10, 14), Date(1582, 10, 15), false},
      {Date(1582, 10, 4), Date(1582, 10, 4), true},
      {Date(10, 10, 10, BC), Date(10, 10, 10, BC), true},  // no gap before the era
      {Date(2, 2, 29, BC), Date(2, 2, 28, BC), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in);
    CDateTime value(0);
    EXPECT_EQ(value.Set(c.in.year, c.in.month, c.in.day, c.in.hour, c.in.minute, c.in.second,
                        c.in.ad, true),
              c.verdict);
    EXPECT_EQ(PartsOf(value), c.stored);

    Moment parts = c.in;
    EXPECT_EQ(ValidateDateParts(parts.year, parts.month, parts.day, parts.hour, parts.minute,
                                parts.second, parts.ad),
              c.verdict);
    EXPECT_EQ(parts, c.stored);
  }
}

TEST(CDateTimePacking, WithoutValidationFieldsAreMasked) {
  CDateTime value(0);
  EXPECT_TRUE(value.Set(1582, 10, 10, 0, 0, 0, AD, false));
  EXPECT_EQ(PartsOf(value), Date(1582, 10, 10));
  EXPECT_TRUE(value.Set(2000, 1, 1, 1, 2, 64 + 5, AD, false));
  EXPECT_EQ(PartsOf(value), At(2000, 1, 1, 1, 2, 5));
  EXPECT_TRUE(value.Set(2000, 16 + 3, 32 + 7, 32 + 4, 64 + 1, 0, AD, false));
  EXPECT_EQ(PartsOf(value), At(2000, 3, 7, 4, 1, 0));
}

TEST(CDateTimePacking, OrderFollowsTime) {
  // Each value is later than the one before it.
  const Moment ordered[] = {
      Date(5399, 1, 1, BC),       Date(44, 3, 15, BC),      At(1, 12, 31, 23, 59, 59, BC),
      Date(1, 1, 1, AD),          Date(1582, 10, 4),        Date(1582, 10, 15),
      At(2000, 1, 1, 23, 59, 59), At(2000, 1, 1, 24, 0, 0), Date(2000, 1, 2),
      Date(5399, 12, 31, AD),
  };
  for (size_t i = 1; i < std::size(ordered); ++i) {
    SCOPED_TRACE(::testing::Message() << ordered[i - 1] << " < " << ordered[i]);
    const CDateTime earlier = Make(ordered[i - 1]);
    const CDateTime later = Make(ordered[i]);
    EXPECT_TRUE(later.IsAfter(earlier));
    EXPECT_FALSE(earlier.IsAfter(later));
    EXPECT_TRUE(earlier.IsBefore(later));
    EXPECT_FALSE(later.IsBefore(earlier));
    EXPECT_TRUE(later.IsNotBefore(earlier));
    EXPECT_TRUE(earlier.IsNotAfter(later));
    EXPECT_FALSE(earlier.IsNotBefore(later));
    EXPECT_FALSE(later.IsNotAfter(earlier));
    EXPECT_FALSE(earlier.Equals(later));
    EXPECT_LT(earlier, later);
    EXPECT_TRUE(later.Equals(Make(ordered[i])));
    EXPECT_TRUE(later.IsNotBefore(later));
    EXPECT_TRUE(later.IsNotAfter(later));
    EXPECT_FALSE(later.IsAfter(later));
  }
}

// --- Calendar rules on parts ---

TEST(CDateTimeCalendar, LeapYears) {
  struct Case {
    int year;
    bool gregorian;
    bool ad;
    bool leap;
  };
  const Case cases[] = {
      {1700, false, AD, true}, {1700, true, AD, false}, {1600, true, AD, true},
      {2000, true, AD, true},  {1900, true, AD, false}, {2004, true, AD, true},
      {4, false, AD, true},    {1, false, AD, false},   {1, false, BC, true},
      {2, false, BC, false},   {5, false, BC, true},    {9, false, BC, true},
      {4, false, BC, false},   {1000, false, AD, true}, {5000, true, AD, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeapYear(c.year, c.gregorian, c.ad), c.leap)
        << c.year << (c.ad ? " AD" : " BC") << (c.gregorian ? " Gregorian" : " Julian");
  }
}

TEST(CDateTimeCalendar, MonthAndYearLengths) {
  struct MonthCase {
    int month, year;
    bool ad, leap, plain;
    int days;
  };
  const MonthCase months[] = {
      {10, 1582, AD, false, false, 21}, {10, 1582, AD, false, true, 31},
      {10, 1582, BC, false, false, 31}, {10, 1583, AD, false, false, 31},
      {2, 2000, AD, true, false, 29},   {2, 2001, AD, false, false, 28},
      {4, 2001, AD, false, false, 30},  {11, 1582, AD, false, false, 30},
      {12, 1582, AD, false, false, 31}, {1, 5, BC, true, false, 31},
  };
  for (const MonthCase& c : months) {
    EXPECT_EQ(DaysInMonth(c.month, c.year, c.ad, c.leap, c.plain), c.days)
        << c.month << "/" << c.year;
  }

  struct YearCase {
    int year;
    bool ad;
    int days;
    int before;  // days of the years 1 .. year - 1 of the era
  };
  const YearCase years[] = {
      {1582, AD, 355, 577460}, {1583, AD, 365, 577815}, {1700, AD, 365, 620549},
      {1600, AD, 366, 584024}, {2000, AD, 366, 730121}, {1, AD, 365, 0},
      {5, AD, 365, 1461},      {1, BC, 366, 0},         {2, BC, 365, 366},
      {5, BC, 366, 1461},
  };
  for (const YearCase& c : years) {
    EXPECT_EQ(DaysInYear(c.year, c.ad), c.days) << c.year;
    EXPECT_EQ(DaysInYearsBefore(c.year, c.ad), c.before) << c.year;
  }
}

TEST(CDateTimeCalendar, DayOfYearAndBack) {
  struct Case {
    int day, month, year;
    bool ad, leap;
    int dayOfYear;
  };
  const Case cases[] = {
      {1, 1, 2001, AD, false, 0},     {31, 12, 2001, AD, false, 364}, {31, 12, 2000, AD, true, 365},
      {29, 2, 2000, AD, true, 59},    {1, 3, 2000, AD, true, 60},     {4, 10, 1582, AD, false, 276},
      {15, 10, 1582, AD, false, 277}, {16, 10, 1582, AD, false, 278}, {1, 11, 1582, AD, false, 294},
      {31, 12, 1582, AD, false, 354}, {15, 10, 1582, BC, false, 287}, {29, 2, 1, BC, true, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.day << "." << c.month << "." << c.year);
    EXPECT_EQ(DayOfYear(c.day, c.month, c.year, c.ad, c.leap), c.dayOfYear);
    int month = -1;
    EXPECT_EQ(DateFromDayOfYear(c.dayOfYear, month, c.year, c.ad, c.leap), c.day);
    EXPECT_EQ(month, c.month);
  }
  for (int day = 5; day <= 15; ++day) {
    EXPECT_EQ(DayOfYear(day, 10, 1582, AD, false), 277) << day;
  }
  struct Beyond {
    int dayOfYear, year;
    bool ad, leap;
  };
  for (const Beyond& c :
       {Beyond{355, 1582, AD, false}, Beyond{365, 2001, AD, false}, Beyond{366, 2000, AD, true}}) {
    int month = -1;
    EXPECT_EQ(DateFromDayOfYear(c.dayOfYear, month, c.year, c.ad, c.leap), 0) << c.year;
    EXPECT_EQ(month, 0) << c.year;
  }
}

TEST(CDateTimeCalendar, ReformGapAndSmallHelpers) {
  struct GapCase {
    int day, month, year;
    bool gregorian, exists;
  };
  const GapCase gap[] = {
      {4, 10, 1582, false, true}, {5, 10, 1582, false, false}, {14, 10, 1582, false, false},
      {15, 10, 1582, true, true}, {1, 11, 1582, true, true},   {30, 9, 1582, false, true},
      {1, 1, 1583, true, true},   {31, 12, 1581, false, true},
  };
  for (const GapCase& c : gap) {
    bool exists = true;
    EXPECT_EQ(IsGregorianDate(c.day, c.month, c.year, exists), c.gregorian) << c.day;
    EXPECT_EQ(exists, c.exists) << c.day;
  }

  struct SkipCase {
    int day;
    bool forward;
    int result;
    bool moved;
  };
  for (const SkipCase& c : {SkipCase{10, true, 15, true}, SkipCase{10, false, 4, true},
                            SkipCase{5, false, 4, true}, SkipCase{14, true, 15, true},
                            SkipCase{4, true, 4, false}, SkipCase{15, false, 15, false}}) {
    int day = c.day;
    EXPECT_EQ(SkipReformGap(1582, 10, day, c.forward), c.moved) << c.day;
    EXPECT_EQ(day, c.result) << c.day;
  }
  int day = 10;
  EXPECT_FALSE(SkipReformGap(1583, 10, day, true));
  EXPECT_EQ(day, 10);

  int value = 70;
  EXPECT_FALSE(ClampPart(value, 0, 59));
  EXPECT_EQ(value, 59);
  EXPECT_TRUE(ClampPart(value, 0, 59));
  value = -1;
  EXPECT_FALSE(ClampPart(value, 0, 59));
  EXPECT_EQ(value, 0);

  struct DivCase {
    std::int64_t value, base, rest, carry;
  };
  for (const DivCase& c :
       {DivCase{-1, 12, 11, -1}, DivCase{12, 12, 0, 1}, DivCase{-24, 12, 0, -2},
        DivCase{16000, 16000, 0, 1}, DivCase{-398, 16000, 15602, -1}, DivCase{59, 60, 59, 0}}) {
    std::int64_t v = c.value;
    EXPECT_EQ(FloorDivMod(v, c.base), c.carry) << c.value;
    EXPECT_EQ(v, c.rest) << c.value;
  }

  bool ad = false;
  EXPECT_EQ(YearFromCode(8001, ad), 1);
  EXPECT_TRUE(ad);
  EXPECT_EQ(YearFromCode(8000, ad), 1);
  EXPECT_FALSE(ad);
  EXPECT_EQ(YearFromCode(2602, ad), 5399);
  EXPECT_FALSE(ad);
}

// --- Adding fractional days ---

TEST(CDateTimeDays, AddAndSubtract) {
  struct Case {
    Moment from;
    double days;
    Moment to;
  };
  const Case cases[] = {
      {Date(1582, 10, 4), 1, Date(1582, 10, 15)},
      {Date(1582, 10, 3), 5, Date(1582, 10, 18)},
      {Date(1582, 10, 20), -10, Date(1582, 9, 30)},
      {Date(1582, 1, 1), 354, Date(1582, 12, 31)},
      {Date(1582, 1, 1), 355, Date(1583, 1, 1)},
      {Date(1, 12, 31, BC), 1, Date(1, 1, 1, AD)},
      {Date(1, 2, 28, BC), 1, Date(1, 2, 29, BC)},
      {Date(1, 2, 28, BC), 366, Date(1, 2, 28, AD)},
      {Date(1700, 2, 28), 1, Date(1700, 3, 1)},
      {Date(1500, 2, 28), 1, Date(1500, 2, 29)},
      {Date(2000, 2, 28), 1, Date(2000, 2, 29)},
      {Date(44, 3, 15, BC), 16436, Date(2, 3, 15, AD)},
      {At(2000, 1, 1, 23, 0, 0), 2.0 / 24, At(2000, 1, 2, 1, 0, 0)},
      {At(2000, 1, 1, 0, 30, 0), -1.0 / 24, At(1999, 12, 31, 23, 30, 0)},
      {At(2000, 1, 1, 10, 5, 0), -60.0 / 86400, At(2000, 1, 1, 10, 4, 0)},
      {At(2000, 1, 1, 10, 5, 0), 11.0 / 86400, At(2000, 1, 1, 10, 5, 11)},
      {At(2000, 1, 1, 12, 0, 0), -4.0 / 24, At(2000, 1, 1, 8, 0, 0)},
      {At(2000, 1, 1, 12, 0, 0), 1.5, At(2000, 1, 3, 0, 0, 0)},
      {At(2000, 1, 1, 12, 0, 0), 0.0000001, At(2000, 1, 1, 12, 0, 0)},  // below half a millisecond
      {At(2000, 1, 1, 12, 0, 0), 0.999999999, At(2000, 1, 2, 12, 0, 0)},  // rounds to a whole day
      {At(1582, 10, 4, 23, 0, 0), 1.0 / 24, At(1582, 10, 15, 0, 0, 0)},
      {At(1582, 10, 15, 0, 30, 0), -1.0 / 24, At(1582, 10, 4, 23, 30, 0)},
      {At(2000, 1, 1, 24, 0, 0), 0.5, At(2000, 1, 2, 12, 0, 0)},
      {Date(5399, 12, 31, AD), 1, Date(5399, 1, 1, AD)},  // the year stays in range
      {Date(5399, 1, 1, BC), -1, Date(5399, 12, 31, BC)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " + " << c.days);
    CDateTime value = Make(c.from);
    value.AddDays(c.days);
    EXPECT_EQ(PartsOf(value), c.to);
    EXPECT_EQ(PartsOf(AddDaysToDateTime(Make(c.from), c.days)), c.to);

    CDateTime back = Make(c.from);
    back.SubtractDays(-c.days);
    EXPECT_EQ(PartsOf(back), c.to);
    const CDateTime original = Make(c.from);
    EXPECT_EQ(PartsOf(original.MinusDays(-c.days)), c.to);
    EXPECT_EQ(PartsOf(original), c.from);  // the receiver stays as it was
  }
}

TEST(CDateTimeDays, ReverseSteps) {
  struct Case {
    Moment from;
    double days;
    Moment to;
  };
  const Case cases[] = {
      {Date(1582, 10, 15), 1, Date(1582, 10, 4)},  {Date(1582, 10, 18), 5, Date(1582, 10, 3)},
      {Date(1, 1, 1, AD), 1, Date(1, 12, 31, BC)}, {Date(1, 3, 1, BC), 1, Date(1, 2, 29, BC)},
      {Date(2000, 1, 1), 36524, Date(1900, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " - " << c.days);
    CDateTime value = Make(c.from);
    value.SubtractDays(c.days);
    EXPECT_EQ(PartsOf(value), c.to);
  }
}

TEST(CDateTimeDays, BadDayCountsLoseNothing) {
  CDateTime value = Make(At(2000, 6, 15, 10, 20, 30));
  value.AddDays(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(PartsOf(value), At(2000, 6, 15, 10, 20, 30));
  value.AddDays(std::numeric_limits<double>::infinity());
  EXPECT_EQ(PartsOf(value).year, 5399);
  EXPECT_TRUE(PartsOf(value).ad);
  value.AddDays(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(PartsOf(value).year, 5399);
  EXPECT_FALSE(PartsOf(value).ad);
}

// --- Spans ---

TEST(CDateTimeSpans, AddSpan) {
  struct Case {
    Moment from;
    std::array<int, 6> span;  // years, months, days, hours, minutes, seconds
    Moment to;
  };
  const Case cases[] = {
      {Date(2001, 1, 31), {0, 1, 0, 0, 0, 0}, Date(2001, 2, 28)},
      {Date(2000, 1, 31), {0, 1, 0, 0, 0, 0}, Date(2000, 2, 29)},
      {Date(1700, 1, 31), {0, 1, 0, 0, 0, 0}, Date(1700, 2, 28)},
      {Date(1500, 1, 31), {0, 1, 0, 0, 0, 0}, Date(1500, 2, 29)},
      {Date(2001, 1, 31), {0, 1, 1, 0, 0, 0}, Date(2001, 3, 4)},  // the day moves before clamping
      {At(2000, 5, 5, 10, 5, 0), {0, 0, 0, 0, 0, -60}, At(2000, 5, 5, 10, 4, 0)},
      {Date(2000, 1, 15), {0, -1, 0, 0, 0, 0}, Date(1999, 12, 15)},
      {Date(2000, 1, 15), {0, -25, 0, 0, 0, 0}, Date(1997, 12, 15)},
      {Date(2000, 3, 15), {0, 22, 0, 0, 0, 0}, Date(2002, 1, 15)},
      {Date(5399, 6, 1, AD), {1, 0, 0, 0, 0, 0}, Date(5399, 6, 1, AD)},
      {Date(5399, 6, 1, BC), {-1, 0, 0, 0, 0, 0}, Date(5399, 6, 1, BC)},
      {Date(1, 6, 1, BC), {-8001, 0, 0, 0, 0, 0}, Date(5399, 6, 1, AD)},  // code -1 wraps to 15999
      {Date(1, 6, 1, BC), {1, 0, 0, 0, 0, 0}, Date(1, 6, 1, AD)},
      {Date(1, 6, 1, AD), {-1, 0, 0, 0, 0, 0}, Date(1, 6, 1, BC)},
      {Date(2000, 2, 29), {1, 0, 0, 0, 0, 0}, Date(2001, 2, 28)},
      {Date(1582, 10, 4), {0, 0, 1, 0, 0, 0}, Date(1582, 10, 15)},
      {Date(1582, 10, 15), {0, 0, -1, 0, 0, 0}, Date(1582, 10, 4)},
      {Date(1582, 9, 10), {0, 1, 0, 0, 0, 0}, Date(1582, 10, 15)},
      {At(1582, 10, 4, 23, 0, 0), {0, 0, 0, 1, 0, 0}, Date(1582, 10, 15)},
      {Date(1, 12, 31, BC), {0, 0, 1, 0, 0, 0}, Date(1, 1, 1, AD)},
      {Date(1, 1, 1, AD), {0, 0, 0, 0, 0, -1}, At(1, 12, 31, 23, 59, 59, BC)},
      {Date(2000, 3, 1), {0, 0, -1, 0, 0, 0}, Date(2000, 2, 29)},
      {Date(2000, 1, 1), {0, 0, 0, 0, -1441, 0}, At(1999, 12, 30, 23, 59, 0)},
      {Date(2000, 1, 1), {0, 0, 366, 0, 0, 0}, Date(2001, 1, 1)},
      {Date(2000, 1, 1), {0, 0, -1000000, 0, 0, 0}, Date(739, 2, 11, BC)},
      {At(2000, 1, 1, 24, 0, 0), {0, 0, 0, 0, 0, 1}, At(2000, 1, 2, 0, 0, 1)},
      {At(2000, 1, 1, 12, 0, 0), {0, 0, 0, 36, 0, 0}, At(2000, 1, 3, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.from << " + " << c.span[0] << "y " << c.span[1] << "m " << c.span[2] << "d "
                 << c.span[3] << "h " << c.span[4] << "min " << c.span[5] << "s");
    CDateTime value = Make(c.from);
    value.AddSpan(c.span[0], c.span[1], c.span[2], c.span[3], c.span[4], c.span[5]);
    EXPECT_EQ(PartsOf(value), c.to);
  }
}

TEST(CDateTimeSpans, ZeroSpanLeavesEvenUncheckedValues) {
  CDateTime value = Make(Date(1582, 10, 10), false);
  const std::int64_t raw = value.GetRaw();
  value.AddSpan(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(value.GetRaw(), raw);
  value.AddSpan(0, 0, 0, 0, 0, 1);
  EXPECT_EQ(PartsOf(value), At(1582, 10, 15, 0, 0, 1));
}

TEST(CDateTimeSpans, ExtremeSpansStayInRange) {
  CDateTime value = Make(Date(2000, 1, 1));
  value.AddSpan(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
  const Moment parts = PartsOf(value);
  EXPECT_GE(parts.year, 1);
  EXPECT_LE(parts.year, 5399);
  value.AddSpan(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
  EXPECT_LE(PartsOf(value).year, 5399);
}

// --- The clock ---

TEST(CDateTimeNow, ReadsThePlatformClockAndRounds) {
  struct Case {
    int hour, minute, second, millisecond;
    Moment stored;
  };
  const Case cases[] = {
      {23, 59, 59, 700, At(2024, 2, 29, 23, 59, 59)},
      {23, 59, 59, 500, At(2024, 2, 29, 23, 59, 59)},
      {12, 0, 0, 500, At(2024, 2, 29, 12, 0, 1)},
      {12, 0, 0, 499, At(2024, 2, 29, 12, 0, 0)},
      {8, 15, 30, 0, At(2024, 2, 29, 8, 15, 30)},
  };
  for (const Case& c : cases) {
    platform::LocalTime now;
    now.year = 2024;
    now.month = 2;
    now.day = 29;
    now.hour = c.hour;
    now.minute = c.minute;
    now.second = c.second;
    now.millisecond = c.millisecond;
    platform::ScopedClock clock(now);
    CDateTime value(0);
    value.SetNow();
    EXPECT_EQ(PartsOf(value), c.stored);
    EXPECT_EQ(PartsOf(CDateTime()), c.stored);
  }
}

// --- Differences ---

TEST(CDateTimeDifferences, DaysMinutesAndSpans) {
  struct Case {
    Moment earlier;
    Moment later;
    double days;
    double minutes;
  };
  const Case cases[] = {
      {At(2000, 3, 1, 6, 0, 0), At(2000, 3, 1, 12, 0, 0), 0.25, 360},
      {At(2001, 1, 15, 8, 0, 0), At(2001, 2, 15, 8, 0, 0), 31, 44640},
      {Date(1582, 10, 4), Date(1582, 10, 15), 1, 1440},
      {Date(1582, 10, 1), Date(1582, 10, 31), 20, 28800},
      {Date(1, 12, 31, BC), Date(1, 1, 1, AD), 1, 1440},
      {Date(1, 1, 1, BC), Date(1, 1, 1, AD), 366, 527040},
      {Date(5, 1, 1, BC), Date(1, 1, 1, AD), 1827, 2630880},
      {At(2000, 1, 1, 23, 59, 59), At(2000, 1, 1, 24, 0, 0), 1.0 / 86400, 1.0 / 60},
      {At(1999, 12, 31, 18, 0, 30), At(2000, 1, 1, 6, 0, 0), 0.5 - 30.0 / 86400, 720 - 0.5},
      {Date(1582, 1, 1), Date(1583, 1, 1), 355, 355 * 1440},
      {Date(1900, 1, 1), Date(2000, 1, 1), 36524, 36524 * 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.earlier << " .. " << c.later);
    const CDateTime earlier = Make(c.earlier);
    const CDateTime later = Make(c.later);
    EXPECT_DOUBLE_EQ(later.DaysSince(earlier), c.days);
    EXPECT_DOUBLE_EQ(earlier.DaysSince(later), -c.days);
    EXPECT_DOUBLE_EQ(later.MinutesBetween(earlier), c.minutes);
    EXPECT_DOUBLE_EQ(earlier.MinutesBetween(later), -c.minutes);
    EXPECT_DOUBLE_EQ(
        DaySpan(c.earlier.year, c.earlier.month, c.earlier.day, c.earlier.hour, c.earlier.minute,
                c.earlier.second, c.earlier.ad, c.later.year, c.later.month, c.later.day,
                c.later.hour, c.later.minute, c.later.second, c.later.ad),
        c.days);
  }
  const CDateTime same = Make(At(2000, 1, 1, 5, 6, 7));
  EXPECT_EQ(same.DaysSince(same), 0.0);
  EXPECT_EQ(same.MinutesBetween(same), 0.0);
  EXPECT_EQ(DaySpan(1582, 10, 10, 0, 0, 0, AD, 2000, 1, 1, 0, 0, 0, AD), 0.0);
  EXPECT_EQ(DaySpan(2000, 1, 1, 0, 0, 0, AD, 1582, 10, 5, 0, 0, 0, AD), 0.0);
  EXPECT_EQ(DaySpan(1582, 10, 10, 0, 0, 0, BC, 1582, 10, 11, 0, 0, 0, BC), 1.0);
}

// --- Day of the week ---

TEST(CDateTimeWeekday, KnownDays) {
  struct Case {
    Moment date;
    bool forceJulian;
    bool validate;
    int weekday;
  };
  const Case cases[] = {
      {Date(44, 3, 15, BC), false, true, 3},  {Date(1, 1, 1, AD), false, true, 6},
      {Date(2000, 1, 1), false, true, 6},     {Date(1582, 10, 10), false, false, 4},
      {Date(1582, 10, 7), false, false, 4},   {Date(1582, 10, 4), false, true, 4},
      {Date(1582, 10, 15), false, true, 5},   {Date(1, 12, 31, BC), false, true, 5},
      {Date(5399, 1, 1, BC), false, true, 5}, {Date(2000, 1, 1), true, true, 5},
      {Date(1582, 10, 10), true, false, 3},   {Date(44, 3, 15, BC), true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.date << (c.forceJulian ? " forced Julian" : ""));
    EXPECT_EQ(Make(c.date, c.validate).DayOfWeek(c.forceJulian), c.weekday);
  }
}

// --- Calendar conversion ---

TEST(CDateTimeConversion, JulianAndGregorianLabels) {
  struct Case {
    Moment from;
    bool fromValidated;
    Moment to;
    bool toValid;  // the result is a date of this calendar
  };
  const Case toGregorian[] = {
      {Date(1582, 10, 5), false, Date(1582, 10, 15), true},
      {Date(1582, 10, 4), true, Date(1582, 10, 4), true},
      {Date(1900, 3, 1), true, Date(1900, 3, 14), true},
      {Date(1900, 2, 29), false, Date(1900, 3, 13), true},
      {Date(1700, 2, 29), false, Date(1700, 3, 11), true},
      {Date(3100, 3, 1), true, Date(3100, 3, 23), true},
      {Date(5399, 3, 1), true, Date(5399, 4, 8), true},
      {Date(5399, 12, 31), true, Date(5399, 2, 7), true},  // 5400-02-07, clamped
      {Date(44, 3, 15, BC), true, Date(44, 3, 15, BC), true},
      {At(1900, 3, 1, 13, 45, 10), true, At(1900, 3, 14, 13, 45, 10), true},
  };
  for (const Case& c : toGregorian) {
    SCOPED_TRACE(::testing::Message() << "Julian " << c.from);
    EXPECT_EQ(PartsOf(Make(c.from, c.fromValidated).JulianToGregorian()), c.to);
  }
  const Case toJulian[] = {
      {Date(1900, 3, 14), true, Date(1900, 3, 1), true},
      {Date(1900, 3, 13), true, Date(1900, 2, 29), false},
      {Date(1700, 3, 12), true, Date(1700, 3, 1), true},
      {Date(1700, 3, 11), true, Date(1700, 2, 29), false},
      {Date(1582, 10, 15), true, Date(1582, 10, 5), false},
      {Date(1582, 10, 25), true, Date(1582, 10, 15), true},
      {Date(1582, 10, 4), true, Date(1582, 10, 4), true},
      {Date(1582, 10, 10), false, Date(1582, 10, 10), false},
      {Date(5399, 12, 31), true, Date(5399, 11, 23), true},
      {At(2000, 1, 14, 24, 0, 0), true, At(2000, 1, 1, 24, 0, 0), true},
  };
  for (const Case& c : toJulian) {
    SCOPED_TRACE(::testing::Message() << "Gregorian " << c.from);
    const CDateTime julian = Make(c.from, c.fromValidated).GregorianToJulian();
    EXPECT_EQ(PartsOf(julian), c.to);
    CDateTime checked(0);
    EXPECT_EQ(checked.Set(c.to.year, c.to.month, c.to.day, c.to.hour, c.to.minute, c.to.second,
                          c.to.ad, true),
              c.toValid);
  }
}

TEST(CDateTimeConversion, InvertEachOtherOverTheWholeRange) {
  CDateTime day = Make(Date(1582, 10, 15));
  const CDateTime last = Make(Date(5399, 12, 31));
  int count = 0;
  for (;; ++count) {
    const CDateTime julian = day.GregorianToJulian();
    ASSERT_TRUE(julian.JulianToGregorian().Equals(day)) << PartsOf(day);
    ASSERT_EQ(julian.DayOfWeek(true), day.DayOfWeek(false)) << PartsOf(day);
    if (day.Equals(last)) {
      break;
    }
    day.AddDays(1);  // the day after the last one would be clamped back into the range
  }
  EXPECT_EQ(count, 1394208);
}

// --- Julian-day seconds ---

TEST(CDateTimeJulianSeconds, KnownMomentsAndCorrections) {
  struct Case {
    Moment astro;  // year as an astronomical number
    std::uint64_t seconds;
    bool valid;
  };
  const Case cases[] = {
      {At(2000, 1, 1, 12, 0, 0), 211813488000, true},
      {At(1582, 10, 15, 0, 0, 0), 198647467200, true},
      {At(1582, 10, 4, 23, 59, 59), 198647467199, true},
      {At(1582, 10, 10, 0, 0, 0), 198647467200, false},
      {At(-4712, 1, 1, 12, 0, 0), 0, true},
      {At(-4712, 1, 1, 12, 0, 1), 1, true},
      {At(-4712, 1, 1, 11, 59, 59), 0, true},
      {At(-5000, 6, 1, 0, 0, 0), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.astro);
    bool valid = true;
    EXPECT_EQ(JulianSeconds(c.astro.day, c.astro.hour, c.astro.minute, c.astro.second, valid,
                            c.astro.year, c.astro.month),
              c.seconds);
    EXPECT_EQ(valid, c.valid);
  }

  struct Correction {
    Moment given;
    Moment corrected;
  };
  const Correction corrections[] = {
      {At(30131, 5, 5, 5, 5, 5), At(30130, 5, 5, 5, 5, 5)},
      {At(2001, 2, 30, 6, 0, 0), At(2001, 2, 28, 6, 0, 0)},
      {At(2000, 2, 30, 6, 0, 0), At(2000, 2, 29, 6, 0, 0)},
      {At(2001, 4, 0, 6, 0, 0), At(2001, 4, 1, 6, 0, 0)},
      {At(1582, 10, 10, 6, 0, 0), At(1582, 10, 15, 6, 0, 0)},
      {At(2001, 13, 1, 6, 0, 0), At(2001, 12, 1, 6, 0, 0)},
      {At(2001, 0, 1, 6, 0, 0), At(2001, 1, 1, 6, 0, 0)},
      {At(2001, 1, 1, 24, 0, 0), At(2001, 1, 1, 23, 0, 0)},
      {At(2001, 1, 1, -1, 0, 0), At(2001, 1, 1, 0, 0, 0)},
      {At(2001, 1, 1, 6, 60, 0), At(2001, 1, 1, 6, 59, 0)},
      {At(2001, 1, 1, 6, 0, 60), At(2001, 1, 1, 6, 0, 59)},
      {At(2001, 1, 1, 6, 0, -5), At(2001, 1, 1, 6, 0, 0)},
  };
  for (const Correction& c : corrections) {
    SCOPED_TRACE(::testing::Message() << c.given);
    bool valid = true;
    const std::uint64_t given = JulianSeconds(c.given.day, c.given.hour, c.given.minute,
                                              c.given.second, valid, c.given.year, c.given.month);
    EXPECT_FALSE(valid);
    valid = true;
    EXPECT_EQ(given, JulianSeconds(c.corrected.day, c.corrected.hour, c.corrected.minute,
                                   c.corrected.second, valid, c.corrected.year, c.corrected.month));
    EXPECT_TRUE(valid);
  }
  EXPECT_EQ(ThreeHoursInSeconds(), 10800);
}

TEST(CDateTimeJulianSeconds, PartsInvertSeconds) {
  struct Case {
    std::uint64_t seconds;
    Moment astro;
  };
  const Case cases[] = {
      {211813488000, At(2000, 1, 1, 12, 0, 0)},    {198647467200, At(1582, 10, 15, 0, 0, 0)},
      {198647467199, At(1582, 10, 4, 23, 59, 59)}, {0, At(-4712, 1, 1, 12, 0, 0)},
      {43200, At(-4712, 1, 2, 0, 0, 0)},           {43199, At(-4712, 1, 1, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    Moment m;
    PartsFromJulianSeconds(c.seconds, m.year, m.month, m.day, m.hour, m.minute, m.second);
    EXPECT_EQ(m, c.astro) << c.seconds;
  }

  std::mt19937_64 random(1101);
  std::uniform_int_distribution<std::uint64_t> anySecond(0, 1099510000000ull);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t seconds = anySecond(random);
    Moment m;
    PartsFromJulianSeconds(seconds, m.year, m.month, m.day, m.hour, m.minute, m.second);
    bool valid = true;
    ASSERT_EQ(JulianSeconds(m.day, m.hour, m.minute, m.second, valid, m.year, m.month), seconds)
        << m;
    ASSERT_TRUE(valid) << m;
  }
}

TEST(CDateTimeJulianSeconds, CalendarRules) {
  struct Case {
    int year;
    bool leap;
  };
  for (const Case& c :
       {Case{0, true}, Case{-1, false}, Case{-4, true}, Case{1500, true}, Case{1582, false},
        Case{1600, true}, Case{1700, false}, Case{2000, true}, Case{2100, false}}) {
    EXPECT_EQ(IsLeapYearAstro(c.year), c.leap) << c.year;
  }
  EXPECT_EQ(DaysInMonthAstro(10, 1582), 31);
  EXPECT_EQ(DaysInMonthAstro(2, 0), 29);
  EXPECT_EQ(DaysInMonthAstro(2, 1700), 28);
  EXPECT_EQ(DaysInMonthAstro(9, 2001), 30);
  EXPECT_TRUE(IsGregorianDay(1582, 10, 15));
  EXPECT_FALSE(IsGregorianDay(1582, 10, 14));
  EXPECT_TRUE(IsGregorianDay(1582, 11, 1));
  EXPECT_FALSE(IsGregorianDay(-100, 12, 31));
}

// --- Automation dates ---

TEST(CDateTimeOleDate, DaysSinceItsEpoch) {
  struct Case {
    Moment moment;
    bool validate;
    double ole;
  };
  const Case cases[] = {
      {At(1899, 12, 30, 0, 0, 0), true, 0.0},
      {At(1900, 1, 1, 12, 0, 0), true, 2.5},
      {At(2000, 1, 1, 0, 0, 0), true, 36526.0},
      {At(1899, 12, 29, 6, 0, 0), true, -1.25},
      {At(1899, 12, 29, 0, 0, 0), true, -1.0},
      {At(1899, 12, 30, 18, 0, 0), true, 0.75},
      {At(99, 6, 1, 0, 0, 0), true, 0.0},
      {At(100, 1, 1, 0, 0, 0), true, -657434.0},
      {At(1500, 1, 1, 0, 0, 0, BC), true, -146095.0},  // the era is not consulted
      {At(2000, 1, 1, 24, 0, 0), true, 0.0},           // no such hour in that calendar
      {At(1700, 2, 29, 0, 0, 0), false, 0.0},          // no such day in that calendar
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Make(c.moment, c.validate).ToOleDate(), c.ole) << c.moment;
  }
}

// --- Peer: the ephemeris library's calendar ---

int GregorianFlag(const Moment& m) {
  bool exists = true;
  return m.ad && IsGregorianDate(m.day, m.month, m.year, exists) ? SE_GREG_CAL : SE_JUL_CAL;
}

double SweJulianDay(const Moment& m) {
  return swe_julday(Astronomical(m), m.month, m.day, m.hour + m.minute / 60.0 + m.second / 3600.0,
                    GregorianFlag(m));
}

// The date of the day that contains Julian date `jd`, by the historical calendar.
Moment SweDate(double jd) {
  int year = 0, month = 0, day = 0;
  double hours = 0;
  swe_revjul(jd, jd >= 2299160.5 ? SE_GREG_CAL : SE_JUL_CAL, &year, &month, &day, &hours);
  return Date(year >= 1 ? year : 1 - year, month, day, year >= 1);
}

bool InRange(const Moment& m) { return m.year >= 1 && m.year <= 5399; }

Moment RandomMoment(std::mt19937_64& random) {
  std::uniform_int_distribution<int> code(2602, 13399), month(1, 12), hour(0, 23), sixty(0, 59);
  for (;;) {
    Moment m;
    const int c = code(random);
    m.ad = c > 8000;
    m.year = m.ad ? c - 8000 : 8001 - c;
    m.month = month(random);
    bool exists = true;
    const bool gregorian = m.ad && IsGregorianDate(15, m.month, m.year, exists);
    const int length =
        DaysInMonth(m.month, m.year, m.ad, IsLeapYear(m.year, gregorian, m.ad), true);
    m.day = std::uniform_int_distribution<int>(1, length)(random);
    if (m.ad && m.year == 1582 && m.month == 10 && m.day >= 5 && m.day <= 14) {
      continue;
    }
    m.hour = hour(random);
    m.minute = sixty(random);
    m.second = sixty(random);
    return m;
  }
}

TEST(CDateTimePeerEphemeris, RandomMomentsAgree) {
  std::mt19937_64 random(101);
  std::uniform_int_distribution<int> wholeDays(-400000, 400000);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  int compared = 0;
  for (int i = 0; i < 10000; ++i) {
    const Moment m = RandomMoment(random);
    SCOPED_TRACE(::testing::Message() << m);
    CDateTime value(0);
    ASSERT_TRUE(value.Set(m.year, m.month, m.day, m.hour, m.minute, m.second, m.ad, true));
    const double jd = SweJulianDay(m);

    EXPECT_EQ(value.DayOfWeek(false), (swe_day_of_week(jd) + 1) % 7);

    bool valid = true;
    const std::uint64_t seconds =
        JulianSeconds(m.day, m.hour, m.minute, m.second, valid, Astronomical(m), m.month);
    EXPECT_TRUE(valid);
    EXPECT_EQ(seconds, jd >= 0 ? static_cast<std::uint64_t>(std::llround(jd * 86400)) : 0u);

    // Whole days: the date moves, the time stays.
    const int days = wholeDays(random);
    const Moment target = SweDate(SweJulianDay(At(m.year, m.month, m.day, 12, 0, 0, m.ad)) + days);
    if (InRange(target)) {
      Moment expected = target;
      expected.hour = m.hour;
      expected.minute = m.minute;
      expected.second = m.second;
      CDateTime added = value;
      added.AddDays(days);
      EXPECT_EQ(PartsOf(added), expected) << " + " << days;
      CDateTime subtracted = value;
      subtracted.SubtractDays(-days);
      EXPECT_EQ(PartsOf(subtracted), expected) << " - " << -days;

      const double span = added.DaysSince(value);
      EXPECT_DOUBLE_EQ(span, days);
      EXPECT_NEAR(value.DaysSince(added), jd - SweJulianDay(expected), 1e-6);
      EXPECT_NEAR(DaySpan(m.year, m.month, m.day, m.hour, m.minute, m.second, m.ad, expected.year,
                          expected.month, expected.day, expected.hour, expected.minute,
                          expected.second, expected.ad),
                  days, 1e-9);
      ++compared;
    }

    // Fractional days: the result is the exact moment cut to whole seconds.
    const double step = days / 7.0 + fraction(random);
    const Moment exact = SweDate(jd + step);
    if (InRange(exact)) {
      CDateTime moved = value;
      moved.AddDays(step);
      const double error = (SweJulianDay(PartsOf(moved)) - (jd + step)) * 86400;
      EXPECT_GT(error, -1.001) << " + " << step;
      EXPECT_LT(error, 0.001) << " + " << step;
      CDateTime back = value;
      back.SubtractDays(step);
      const double backError = (SweJulianDay(PartsOf(back)) - (jd - step)) * 86400;
      if (InRange(SweDate(jd - step))) {
        EXPECT_GT(backError, -1.001) << " - " << step;
        EXPECT_LT(backError, 0.001) << " - " << step;
      }
    }
  }
  EXPECT_GT(compared, 5000);
}

TEST(CDateTimePeerEphemeris, EveryDayOfTheRange) {
  CDateTime day = Make(Date(5399, 1, 1, BC));
  const CDateTime last = Make(Date(5399, 12, 31, AD));
  double jd = SweJulianDay(At(5399, 1, 1, 12, 0, 0, BC));
  int count = 0;
  for (;; jd += 1, ++count) {
    const Moment expected = SweDate(jd);
    ASSERT_EQ(PartsOf(day), expected);
    const auto dayNumber = static_cast<long long>(std::floor(jd + 0.5));
    ASSERT_EQ(day.DayOfWeek(false), ((dayNumber + 1) % 7 + 7) % 7) << expected;
    if (day.Equals(last)) {
      break;
    }
    day.AddDays(1);
  }
  EXPECT_EQ(count, 3943930);
}

// --- Peer: ncal's calendar with the Italian reform ---

struct NcalMonth {
  int lengths = 0;
  std::vector<std::pair<int, int>> days;  // day of month, weekday 0 Sunday .. 6 Saturday
};

NcalMonth RunNcal(int month, int year) {
  const std::string command =
      "LC_ALL=C ncal -h -s IT " + std::to_string(month) + " " + std::to_string(year) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  NcalMonth result;
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return result;
  }
  static const char* const kWeekdays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  char line[256];
  int row = -1;  // the title comes first
  std::string output;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    output += line;
    if (row >= 0 && row < 7) {
      EXPECT_EQ(std::strncmp(line, kWeekdays[row], 2), 0) << line;
      std::istringstream numbers(line + 2);
      int day = 0;
      while (numbers >> day) {
        result.days.emplace_back(day, row);
      }
    }
    ++row;
  }
  EXPECT_EQ(pclose(pipe), 0) << "ncal failed (is it installed?): " << output;
  result.lengths = static_cast<int>(result.days.size());
  return result;
}

TEST(CDateTimePeerNcal, MonthLengthsAndWeekdays) {
  std::vector<std::pair<int, int>> months = {{10, 1582}, {2, 1700}, {3, 44}};
  for (int year : {1, 1000, 2000, 5000}) {
    for (int month = 1; month <= 12; ++month) {
      months.emplace_back(month, year);
    }
  }
  for (const auto& [month, year] : months) {
    SCOPED_TRACE(::testing::Message() << month << "/" << year);
    const NcalMonth ncal = RunNcal(month, year);
    bool exists = true;
    const bool gregorian = IsGregorianDate(15, month, year, exists);
    EXPECT_EQ(ncal.lengths, DaysInMonth(month, year, AD, IsLeapYear(year, gregorian, AD), false));
    for (const auto& [day, weekday] : ncal.days) {
      CDateTime value(0);
      EXPECT_TRUE(value.Set(year, month, day, 0, 0, 0, AD, true)) << day;
      EXPECT_EQ(value.DayOfWeek(false), weekday) << day;
    }
  }
}

}  // namespace
