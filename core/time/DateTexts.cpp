/*
 * Builds Russian and English date texts from loose parts or from a CDateTime. The Russian texts
 * come together in FormatDateRu, which the other formatters reach directly, through DateText or
 * through DateTimeInMode; these differ in how they treat year 0, odd days and the era before
 * calling it. Texts are composed in UTF-16, and the functions returning std::string convert to
 * code page 1251 as their last step.
 */
#include "core/time/DateTexts.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/time/DateTextDetail.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"

using datetext_detail::EraSuffix;
using datetext_detail::GenitiveMonthName;

namespace {

using NameTable = std::array<std::u16string_view, 12>;
using WeekdayTable = std::array<std::u16string_view, 7>;

// [english][short]
constexpr std::array<std::array<NameTable, 2>, 2> kMonthNames = {{
    {{{u"Январь", u"Февраль", u"Март", u"Апрель", u"Май", u"Июнь", u"Июль", u"Август", u"Сентябрь",
       u"Октябрь", u"Ноябрь", u"Декабрь"},
      {u"янв", u"фев", u"мар", u"апр", u"май", u"июн", u"июл", u"авг", u"сен", u"окт", u"ноя",
       u"дек"}}},
    {{{u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
       u"September", u"October", u"November", u"December"},
      {u"jan", u"feb", u"mar", u"apr", u"may", u"jun", u"jul", u"aug", u"sep", u"oct", u"nov",
       u"dec"}}},
}};

// Indexed like kMonthNames, [english][short], with Sunday as day 0.
constexpr std::array<std::array<WeekdayTable, 2>, 2> kWeekdayNames = {{
    {{{u"воскресенье", u"понедельник", u"вторник", u"среда", u"четверг", u"пятница", u"суббота"},
      {u"вс", u"пн", u"вт", u"ср", u"чт", u"пт", u"сб"}}},
    {{{u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
      {u"sun", u"mon", u"tue", u"wed", u"thu", u"fri", u"sat"}}},
}};

// Sun, Moon, Mars, Mercury, Jupiter, Venus, Saturn.
constexpr std::array<char16_t, 7> kWeekdayGlyphs = {162, 161, 165, 163, 166, 164, 167};

}  // namespace

// The view points into a constant table, so it stays valid for the whole run. The range test comes
// before the subtraction, which would turn month 0 into a huge index.
std::u16string_view MonthName(int month, bool shortName, bool english) {
  if (month < 1 || month > 12) return {};
  return kMonthNames[english ? 1 : 0][shortName ? 1 : 0][static_cast<std::size_t>(month - 1)];
}

std::u16string_view WeekdayName(int weekday, bool shortName, bool english) {
  if (weekday < 0 || weekday > 6) return {};
  return kWeekdayNames[english ? 1 : 0][shortName ? 1 : 0][static_cast<std::size_t>(weekday)];
}

char16_t WeekdayGlyph(int year, int month, int day, bool ad) {
  CDateTime noon(0);
  // Noon is only a time within the day; the glyph depends on the date alone.
  noon.Set(year, month, day, 12, 0, 0, ad, true);
  // The result is used as an index without a range check, so DayOfWeek(false) has to give 0..6 in
  // the table's order, the Sun's day first.
  return kWeekdayGlyphs[static_cast<std::size_t>(noon.DayOfWeek(false))];
}

std::u16string WeekdayGlyphText(int year, int month, int day, bool ad) {
  return FormatText(u"%c", WeekdayGlyph(year, month, day, ad));
}

std::u16string FormatDateRu(bool ad, int year, int month, int day, bool digits, bool withYear) {
  // Keeps GenitiveMonthName from returning an empty name: month 0 prints as January, 13 as
  // December. The day and year are printed as passed.
  month = std::clamp(month, 1, 12);
  if (digits) {
    return withYear ? FormatText(u"%02d.%02d.%04d%s", day, month, year, EraSuffix(ad))
                    : FormatText(u"%02d.%02d", day, month);
  }
  // The era suffix brings its own leading blank, so no blank stands before the last %s: year 44
  // with `ad` false ends in "44 г. до н.э.", and a common-era date has no trailing blank.
  return withYear ? FormatText(u"%d %s %d г.%s", day, GenitiveMonthName(month), year, EraSuffix(ad))
                  : FormatText(u"%d %s", day, GenitiveMonthName(month));
}

std::u16string DateText(int month, int year, int day, bool digits) {
  // The year also works as a switch: 0 is shown as 1, and a negative year leaves the year out. The
  // day is held to 1..31 whatever the month, so day 40 of February with year -1 in digits gives
  // "31.02".
  return FormatDateRu(true, year == 0 ? 1 : year, month, std::clamp(day, 1, 31), digits,
                      year >= 0);
}

std::string DateTextA(int month, int year, int day, bool digits) {
  return ToCp1251(DateText(month, year, day, digits));
}

std::string FormatDateA(bool ad, int year, int month, int day, bool english, bool digits,
                        bool withYear) {
  if (!english) return ToCp1251(FormatDateRu(ad, year, month, day, digits, withYear));
  // The Russian branch has its month clamped in FormatDateRu; here it is needed so that MonthName
  // finds a name.
  month = std::clamp(month, 1, 12);
  const std::u16string_view era = ad ? u"" : u" BC";
  std::u16string text;
  if (digits) {
    // English digits run from year to day, "2000-01-05", where the Russian ones give "05.01.2000";
    // in words the same date is "January 5, 2000".
    text = withYear ? FormatText(u"%04d-%02d-%02d%s", year, month, day, era)
                    : FormatText(u"%02d-%02d", month, day);
  } else {
    const std::u16string_view name = MonthName(month, false, true);
    text = withYear ? FormatText(u"%s %d, %d%s", name, day, year, era)
                    : FormatText(u"%s %d", name, day);
  }
  return ToCp1251(text);
}

namespace {

// The text of FormatDateTimeValue for the parts `p`, before the common era unless `ad`.
std::u16string DateTimeInMode(const CDateTime::Parts& p, int mode, bool ad) {
  // Replaces year 0 by 1 and holds the day to 1..31, so parts that are zero still print as a date.
  // The time is printed unchanged.
  const auto date = [&p, ad](bool digits, bool withYear) {
    return FormatDateRu(ad, p.year == 0 ? 1 : p.year, p.month, std::clamp(p.day, 1, 31), digits,
                        withYear);
  };
  switch (mode) {
    case 1:
      return date(false, true);
    case 2:
      return FormatText(u"%s %02d:%02d", date(false, true), p.hour, p.minute);
    case 3:
      return FormatText(u"%s %02d:%02d", date(true, false), p.hour, p.minute);
    // Mode 0 and unknown modes end here, with the date in digits, the year and no time.
    default:
      return date(true, true);
  }
}

}  // namespace

std::u16string FormatDateTimeValue(const CDateTime& value, int mode) {
  // The era is fixed to the common one, so a date before it prints its year number without a
  // suffix; FormatDateTimeValueInEra passes the value's own era instead.
  return DateTimeInMode(value.GetParts(), mode, true);
}

std::u16string FormatDateTimeValueInEra(const CDateTime& value, int mode) {
  const CDateTime::Parts p = value.GetParts();
  return DateTimeInMode(p, mode, p.ad);
}

std::u16string FormatDateValue(const CDateTime& date, int mode) {
  const CDateTime::Parts p = date.GetParts();
  // DateText knows no era either, so p.ad is not used and the year appears without a suffix.
  return DateText(p.month, p.year, p.day, mode != 0);
}

std::u16string FormatDateTimeText(const CDateTime& value, bool digits, bool withTime,
                                  bool withYear) {
  const CDateTime::Parts p = value.GetParts();
  // The parts go to FormatDateRu as they are: unlike DateTimeInMode, this changes neither year 0
  // nor the day, and it does write the era.
  std::u16string text = FormatDateRu(p.ad, p.year, p.month, p.day, digits, withYear);
  if (!withTime) return text;
  return FormatText(u"%s %02d:%02d:%02d", text, p.hour, p.minute, p.second);
}
