/*
 * Tests a day-and-month number against a filter text by turning each date of the text into one
 * integer, so that every operator is a plain integer comparison.
 */
#include "ui/blocks/DayMonthFilter.h"

#include <cstddef>

#include "core/text/NumberReaders.h"

namespace {

// An integer after leading blanks, as far as it reads; 0 when none.
int ReadInt(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  std::size_t end = 0;
  return int(ParseIntW(text, end));
}

// "day.month" as day × 100 + month.
int DayMonthValue(std::u16string_view item) {
  const std::size_t dot = item.find(u'.');
  const int day = ReadInt(item.substr(0, dot));
  // A date without a dot gets month 0, so "15" reads as 1500.
  const int month = dot == std::u16string_view::npos ? 0 : ReadInt(item.substr(dot + 1));
  return day * 100 + month;
}

}  // namespace

bool MatchDayMonthFilter(int value, std::u16string_view text, char16_t op) {
  const std::size_t comma = text.find(u',');
  const int first = DayMonthValue(text.substr(0, comma));
  // Without a comma the second bound is 0, so '~' with a single positive date matches nothing.
  const int second = comma == std::u16string_view::npos ? 0 : DayMonthValue(text.substr(comma + 1));
  switch (op) {
    case u'!':
      return value != first;
    case u'<':
    case u'l':
      return first > value;
    case u'=':
      return value == first;
    case u'>':
    case u'g':
      return first < value;
    case u'~':
      return first <= value && value <= second;
    default:
      return false;
  }
}
