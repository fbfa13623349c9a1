/*
 * Character-level helpers that trim UTF-16 texts, turn texts and doubles into int, and name
 * months. The trimming functions and LeadingInt share IsBlank, so they agree on what a blank is.
 * The conversions saturate instead of overflowing.
 */
#include "core/time/DateTextDetail.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/text/NumberReaders.h"

namespace datetext_detail {

bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' ||
         unit == u'\f';
}

std::u16string_view TrimmedView(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // The result points into the caller's characters and is valid only as long as they are; a text
  // of blanks gives an empty view.
  return text.substr(begin, end - begin);
}

void TrimRight(std::u16string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  text.resize(end);
}

void Trim(std::u16string& text) {
  // Cutting the end first leaves fewer characters for the erase below to move.
  TrimRight(text);
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  text.erase(0, begin);
}

int LeadingInt(std::u16string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  std::size_t end = 0;
  const int64_t value = ParseIntW(text.substr(begin), end);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int WholePart(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it and for
  // values outside int.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

std::u16string_view GenitiveMonthName(int month) {
  static constexpr std::array<std::u16string_view, 12> kNames = {
      u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
      u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
  if (month < 1 || month > 12) return {};
  return kNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace datetext_detail
