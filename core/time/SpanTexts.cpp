/*
 * Writes amounts of time as a number with the right word form in Russian or English. The unit,
 * language and style pick three word forms from one table, and the plural rule picks one of them
 * by the number. A duration is rounded to whole seconds, split into units and built from the same
 * single-unit texts, with the sign handed back separately and never written.
 */
#include "core/time/SpanTexts.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/time/DateTextDetail.h"
#include "core/text/Format.h"

using datetext_detail::WholePart;

namespace {

// The order is that of the outer rows of kUnitWords, which is indexed by these values; a new unit
// needs its row at the same place.
enum Unit { kYears, kMonths, kDays, kHours, kMinutes, kSeconds, kUnitCount };

// A cell with one text uses it for all three forms.
constexpr CountForms One(std::u16string_view text) { return {text, text, text}; }

// [unit][english][style]
constexpr std::array<std::array<std::array<CountForms, 3>, 2>, kUnitCount> kUnitWords = {{
    {{{{{u"год", u"года", u"лет"}, One(u"гд."), One(u"г.")}},
      {{{u"year", u"years", u"years"}, One(u"yr."), One(u"y.")}}}},
    {{{{{u"месяц", u"месяца", u"месяцев"}, One(u"мес."), One(u"м.")}},
      {{{u"month", u"months", u"months"}, One(u"mn."), One(u"m.")}}}},
    {{{{{u"день", u"дня", u"дней"}, One(u"дн."), One(u"д.")}},
      {{{u"day", u"days", u"days"}, {u"day", u"ds.", u"ds."}, One(u"d.")}}}},
    {{{{{u"час", u"часа", u"часов"}, {u"час", u"час.", u"час."}, One(u"ч.")}},
      {{{u"hour", u"hours", u"hours"}, {u"hr.", u"hrs.", u"hrs."}, One(u"h.")}}}},
    {{{{{u"минута", u"минуты", u"минут"}, One(u"мин."), One(u"м.")}},
      {{{u"minute", u"minutes", u"minutes"}, One(u"min."), One(u"m.")}}}},
    {{{{{u"секунда", u"секунды", u"секунд"}, One(u"сек."), One(u"с.")}},
      {{{u"second", u"seconds", u"seconds"}, One(u"sec."), One(u"s.")}}}},
}};

const CountForms& WordsOf(Unit unit, int style, bool english) {
  if (style < 0 || style > 2) throw std::invalid_argument("span text style outside 0..2");
  return kUnitWords[unit][english ? 1 : 0][static_cast<std::size_t>(style)];
}

std::u16string CountOf(Unit unit, int style, int n, bool english) {
  std::u16string text;
  FormatCount(english, n, WordsOf(unit, style, english), text);
  return text;
}

// Whole amount, with a half when the fraction exceeds 0.49 and the amount is below `halfLimit`.
std::u16string AmountWithHalf(Unit unit, int style, bool english, double amount, int halfLimit) {
  // A fraction is cut, not rounded: in Russian 2.4 years give "2 года", while both 2.5 and 2.9
  // give "2,5 года".
  const CountForms& forms = WordsOf(unit, style, english);
  const int whole = WholePart(amount);
  if (whole < halfLimit && amount - whole > 0.49) {
    int form = PluralForm(whole, english);
    // A half never takes the singular: 1.5 becomes "1,5 года" or "1.5 years", although 1 alone
    // would pick form 0.
    if (form == 0) form = 1;
    return FormatText(u"%d%c5 %s", whole, english ? u'.' : u',',
                      forms[static_cast<std::size_t>(form)]);
  }
  std::u16string text;
  FormatCount(english, whole, forms, text);
  return text;
}

std::u16string JoinTwo(const std::u16string& first, const std::u16string& second) {
  return FormatText(u"%s %s", first, second);
}

constexpr double kDaysPerYear = 365.25;
constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

// The last two digits are tested first, since 11 to 14 would otherwise follow their last digit: 12
// gives form 2, but 22 gives form 1 and 21 form 0.
int PluralForm(int n, bool english) {
  if (english) return n == 1 ? 0 : 1;
  const int hundreds = n % 100;
  if (hundreds >= 5 && hundreds <= 20) return 2;
  const int tens = n % 10;
  if (tens == 1) return 0;
  if (tens >= 2 && tens <= 4) return 1;
  return 2;
}

bool FormatCount(bool english, int n, const CountForms& forms, std::u16string& text) {
  if (n == 0) {
    text = FormatText(u"0 %s", forms[2]);
    return false;
  }
  text = FormatText(u"%d %s", n, forms[static_cast<std::size_t>(PluralForm(n, english))]);
  return true;
}

std::u16string FormatYears(int style, bool english, double years) {
  return AmountWithHalf(kYears, style, english, years, 10);
}

std::u16string FormatMonths(int style, bool english, double months) {
  // The limit is out of practical reach, so months keep their half at any size, while years lose
  // it from 10 on.
  return AmountWithHalf(kMonths, style, english, months, INT32_MAX);
}

std::u16string FormatDays(int style, int days, bool english) {
  return CountOf(kDays, style, days, english);
}

std::u16string FormatHours(int style, int hours, bool english) {
  return CountOf(kHours, style, hours, english);
}

std::u16string FormatMinutes(int style, int minutes, bool english) {
  return CountOf(kMinutes, style, minutes, english);
}

std::u16string FormatSeconds(int style, int seconds, bool english) {
  return CountOf(kSeconds, style, seconds, english);
}

int FormatDuration(std::u16string& text, int style, double days, bool english) {
  text.clear();
  // Without this call a bad style would go unnoticed for spans that return early with an empty
  // text.
  WordsOf(kDays, style, english);  // checks the style before anything is written
  const int sign = days < 0 ? -1 : 1;
  const double size = std::fabs(days);
  if (std::isnan(size)) return 0;
  // The same constant is limit and divisor, so at least one whole year is written here: 550 days
  // are about 1.506 years, "1,5 года". Exactly 365.25 days still go on as days.
  if (size > kDaysPerYear) {
    text = FormatYears(style, english, size / kDaysPerYear);
    return sign;
  }
  // At most 365.25 days: the seconds fit easily; rounding first carries 59.5 s into a minute.
  std::int64_t rest = std::llround(size * static_cast<double>(kSecondsPerDay));
  const int wholeDays = static_cast<int>(rest / kSecondsPerDay);
  rest %= kSecondsPerDay;
  const int hours = static_cast<int>(rest / 3600);
  rest %= 3600;
  const int minutes = static_cast<int>(rest / 60);
  const int seconds = static_cast<int>(rest % 60);
  // Tested after rounding, so a negative span under half a second also gives 0 and not -1.
  if (wholeDays == 0 && hours == 0 && minutes == 0 && seconds == 0) return 0;

  // Only neighbouring units are joined, and a zero in the second place is left out: 1.5 days are
  // 129600 s, "1 день 12 часов", but 2 h 0 min 40 s is just "2 часа". From 32 days on the hours
  // are dropped too.
  if (wholeDays != 0) {
    text = FormatDays(style, wholeDays, english);
    if (hours != 0 && wholeDays < 32) text = JoinTwo(text, FormatHours(style, hours, english));
  } else if (hours != 0) {
    text = FormatHours(style, hours, english);
    if (minutes != 0) text = JoinTwo(text, FormatMinutes(style, minutes, english));
  } else if (minutes == 0) {
    text = FormatSeconds(style, seconds, english);
  } else {
    text = FormatMinutes(style, minutes, english);
    if (seconds != 0) text = JoinTwo(text, FormatSeconds(style, seconds, english));
  }
  return sign;
}
