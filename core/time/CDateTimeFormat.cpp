// Texts of CDateTime: formats, patterns, spans in words and the date-time reader.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/time/CDateTime.h"
#include "core/text/CTextSplitter.h"
#include "core/time/CalendarParts.h"
#include "core/text/CodePage1251.h"
#include "core/time/DateReaders.h"
#include "core/time/DateTextDetail.h"
#include "core/time/DateTexts.h"
#include "core/text/Format.h"
#include "core/time/SpanTexts.h"

using datetext_detail::EraSuffix;
using datetext_detail::GenitiveMonthName;
using datetext_detail::TrimRight;

namespace {

using Parts = CDateTime::Parts;

std::u16string DigitsDate(const Parts& p) {
  return FormatText(u"%02d.%02d.%04d%s", p.day, p.month, p.year, EraSuffix(p.ad));
}

// Before the common era the Julian rule applies without asking for the reform date. 1582 is not a
// leap year under either rule, so the day and month do not change the result, and `exists` is only
// there to satisfy the call.
bool IsLeap(const Parts& p) {
  if (!p.ad) return IsLeapYear(p.year, false, false);
  bool exists = true;
  return IsLeapYear(p.year, IsGregorianDate(p.day, p.month, p.year, exists), true);
}

// Reads a date with an optional time after it. When the last blank-separated item holds the
// time, the date is all the text before it, without a trailing ",".
void ReadDateTime(CDateTime& value, std::u16string_view text, bool quotes) {
  // Year, month and day start at 0. Where nothing is read into them, the validation in Set turns
  // year 0 into 1 BC and month 0 and day 0 into 1.
  Parts p;
  p.ad = true;
  // The search starts at index 1, so a colon in first place does not count, and a text such as
  // ":30" is read wholly as a date.
  if (text.size() < 2 || text.find(u':', 1) == std::u16string_view::npos) {
    ParseDateFields(text, p.day, p.month, p.year, p.ad);
  } else {
    CTextSplitter split;
    split.InitSkipBom(text, u' ', true, quotes);
    if (split.Count() > 0) {
      const int last = split.Count() - 1;
      const std::u16string_view time = split.ItemView(last);
      if (time.find(u':') != std::u16string_view::npos) {
        // Item offsets count from the start of Text(), where a byte order mark may still stand, so
        // the cut begins after it. In "01.02.2000, 12:30" the time item has offset 12, and the
        // date passed on is "01.02.2000".
        const std::size_t begin = split.Text().starts_with(u'\uFEFF') ? 1 : 0;
        const std::size_t end = static_cast<std::size_t>(split.Items()[last].offset);
        // A time that is the only item leaves no text before it, and the date is then empty.
        std::u16string date = split.Text().substr(begin, end > begin ? end - begin : 0);
        TrimRight(date);
        if (!date.empty() && date.back() == u',') date.pop_back();
        ParseDateFields(date, p.day, p.month, p.year, p.ad);
      } else {
        ParseDateFields(split.ItemView(0), p.day, p.month, p.year, p.ad);
      }
      ParseTimeFields(time, p.hour, p.minute, p.second);
    }
  }
  value.Set(p.year, p.month, p.day, p.hour, p.minute, p.second, p.ad, true);
}

}  // namespace

std::u16string CDateTime::Format(bool withTime, bool withSeconds) const {
  const Parts p = GetParts();
  std::u16string text = DigitsDate(p);
  // Seconds count as a time even when they are not printed: 00:00:30 without seconds still adds "
  // 00:00".
  if (withTime && p.HasTime()) {
    text += withSeconds ? FormatText(u" %02d:%02d:%02d", p.hour, p.minute, p.second)
                        : FormatText(u" %02d:%02d", p.hour, p.minute);
  }
  return text;
}

std::u16string CDateTime::FormatWithComma() const {
  const Parts p = GetParts();
  std::u16string text = DigitsDate(p);
  if (p.HasTime()) text += FormatText(u", %02d:%02d:%02d", p.hour, p.minute, p.second);
  return text;
}

std::string CDateTime::FormatWithCommaA() const { return ToCp1251(FormatWithComma()); }

// Unlike Format, this prints 00:00:00 as well.
std::u16string CDateTime::FormatTime(bool withSeconds) const {
  const Parts p = GetParts();
  return withSeconds ? FormatText(u"%02d:%02d:%02d", p.hour, p.minute, p.second)
                     : FormatText(u"%02d:%02d", p.hour, p.minute);
}

std::u16string CDateTime::FormatDate(bool digits) const {
  const Parts p = GetParts();
  return FormatDateRu(p.ad, p.year, p.month, p.day, digits, true);
}

// Walks the pattern once, copying plain characters and expanding codes from one set of unpacked
// parts. A pattern that ends right after % or %# stops there and writes nothing for it.
std::u16string CDateTime::FormatPattern(std::u16string_view pattern) const {
  const Parts p = GetParts();
  std::u16string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'%') {
      text += pattern[i];
      continue;
    }
    if (++i == pattern.size()) break;
    // The # flag drops zero padding for d, j and Y, chooses words instead of digits for c and x,
    // and adds seconds for c and X. The other codes ignore it.
    const bool alternate = pattern[i] == u'#';
    if (alternate && ++i == pattern.size()) break;
    switch (pattern[i]) {
      case u'a':
        text += WeekdayName(DayOfWeek(false), true, false);
        break;
      case u'A':
        text += WeekdayName(DayOfWeek(false), false, false);
        break;
      case u'b':
        text += MonthName(p.month, true, false);
        break;
      case u'B':
        text += MonthName(p.month, false, false);
        break;
      case u'Q':
        text += GenitiveMonthName(p.month);
        break;
      case u'c':
        text += FormatDate(!alternate);
        if (p.HasTime()) text += u' ' + FormatTime(alternate);
        break;
      case u'd':
        text += FormatText(alternate ? u"%d" : u"%02d", p.day);
        break;
      case u'H':
        text += FormatText(u"%02d", p.hour);
        break;
      case u'I':
        // Hour 17 gives 05 and hour 24 gives 12.
        text += FormatText(u"%02d", p.hour > 12 ? p.hour - 12 : p.hour);
        break;
      case u'j':
        // DayOfYear counts from 0, so 1 January is 0 there and prints as 01.
        text += FormatText(alternate ? u"%d" : u"%02d",
                           DayOfYear(p.day, p.month, p.year, p.ad, IsLeap(p)) + 1);
        break;
      case u'm':
        text += FormatText(u"%02d", p.month);
        break;
      case u'M':
        text += FormatText(u"%02d", p.minute);
        break;
      case u'S':
        text += FormatText(u"%02d", p.second);
        break;
      case u'p':
        text += p.hour < 12 ? u"A.M." : u"P.M.";
        break;
      case u'w':
        text += FormatText(u"%d", DayOfWeek(false));
        break;
      case u'x':
        text += FormatDate(!alternate);
        break;
      case u'X':
        text += FormatTime(alternate);
        break;
      case u'y':
        text += FormatText(u"%02d", p.year % 100);
        break;
      case u'Y':
        text += FormatText(alternate ? u"%d" : u"%04d", p.year);
        break;
      case u'%':
        text += u'%';
        break;
      default:  // U, W, z, Z and unknown codes write nothing
        break;
    }
  }
  return text;
}

// Puts the two moments in time order, subtracts them part by part and then words the result more
// coarsely the longer the span is. The time of day matters only where the span goes through
// DaysSince.
int CDateTime::FormatSpan(const CDateTime& other, std::u16string& text, int style,
                          bool english) const {
  text.clear();
  if (Equals(other)) return 0;
  const bool otherLater = other.IsAfter(*this);
  const int result = otherLater ? 1 : -1;
  const Parts from = (otherLater ? *this : other).GetParts();
  const Parts to = (otherLater ? other : *this).GetParts();
  // Year numbers before the common era run backwards, so subtracting parts would not work; the
  // span is taken from day numbers instead.
  if (!from.ad || !to.ad) {
    FormatDuration(text, style, DaysSince(other), english);
    return result;
  }
  int years = to.year - from.year;
  int months = to.month - from.month;
  int days = to.day - from.day;
  // Borrows the length of the earlier date's month. From 31 January to 1 March 2001 the day
  // difference is -30, which becomes 1, and the months drop from 2 to 1.
  if (days < 0) {
    days += DaysInMonth(from.month, from.year, true, IsLeap(from), false);
    --months;
  }
  // Must follow the day borrow, which can itself push the months below 0. From 20 May 2000 to 10
  // May 2001 the months go from 0 to -1, giving 0 years and 11 months.
  if (months < 0) {
    --years;
    months += 12;
  }
  // From ten years on the months are dropped; below that, 6 or more months count as half a year,
  // so 3 years 7 months becomes 3.5.
  if (years >= 10) {
    text = FormatYears(style, english, years);
  } else if (years >= 1) {
    text = FormatYears(style, english, months > 5 ? years + 0.5 : years);
  } else if (months > 5) {
    // Six to eleven months are given in half steps: 7 months 20 days becomes 7.5.
    text = FormatMonths(style, english, days >= 15 ? months + 0.5 : months);
  } else if (months < 1) {
    // Less than a full month, so the exact difference with its time of day is worded instead of
    // the parts.
    FormatDuration(text, style, DaysSince(other), english);
  } else {
    text = FormatMonths(style, english, months);
    // Days are added only for spans of one to five months.
    if (days >= 1) text += u' ' + FormatDays(style, days, english);
  }
  return result;
}

void CDateTime::ParseText(std::u16string_view text) { ReadDateTime(*this, text, true); }

// The converted text is a temporary that lives until the call returns, so the view of it stays
// valid while it is read.
void CDateTime::ParseTextA(std::string_view text) { ReadDateTime(*this, FromCp1251(text), false); }
