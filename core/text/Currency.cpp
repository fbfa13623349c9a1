#include "core/text/Currency.h"

#include <cmath>

#include "core/text/AmountWords.h"
#include "core/text/NumberReaders.h"
#include "core/text/Saturating.h"

namespace {

bool IsDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int64_t RoundCurrencyToCents(int64_t amount) {
  const int64_t rest = amount % 100;  // same sign as amount
  if (rest >= 50) return amount - rest + 100;
  if (rest <= -50) return amount - rest - 100;
  return amount - rest;
}

std::string FormatCurrencyA(int64_t amount) {
  const int64_t rounded = RoundCurrencyToCents(amount);
  // Magnitudes as unsigned, so that the most negative amount needs no special case.
  const uint64_t magnitude = rounded < 0 ? 0 - uint64_t(rounded) : uint64_t(rounded);
  uint64_t whole = magnitude / 10000;
  const unsigned cents = unsigned(magnitude % 10000 / 100);
  char digits[32];
  char* p = digits + sizeof(digits);
  *--p = char('0' + cents % 10);
  *--p = char('0' + cents / 10);
  *--p = '.';
  do {
    *--p = char('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (rounded < 0) *--p = '-';
  return std::string(p, digits + sizeof(digits));
}

std::u16string FormatCurrency(int64_t amount, int mode) {
  const std::string digits = FormatCurrencyA(amount);
  std::u16string text(digits.begin(), digits.end());
  if (mode == 0) return text;
  // Words modes 1, 2 and 3 are the speller's modes 2, 3 and 1; any other mode spells fully.
  const int spelling = mode == 1 ? 2 : mode == 2 ? 3 : mode == 3 ? 1 : 0;
  return SpellCurrency(text, spelling, false);
}

void ParseCurrencyText(std::u16string_view text, int64_t& whole, int64_t& hundredths) {
  whole = hundredths = 0;
  int64_t integer = 0;
  double real = 0;
  size_t end = 0;
  const int kind = ParseDecimalW(text, integer, real, end);
  const bool negative = end > 0 && text[0] == u'-';
  if (kind == 2) {
    whole = integer;
    const double fraction = std::fabs(real - std::trunc(real));
    hundredths = std::llround(fraction * 100);
  } else if (kind == 1) {
    whole = integer;
    size_t next = end;
    while (next < text.size() && !IsDigitUnit(text[next])) ++next;
    if (next < text.size()) {
      double unused = 0;
      size_t stop = 0;
      ParseDecimalW(text.substr(next), hundredths, unused, stop);
    }
  }
  if (negative) hundredths = -hundredths;
}

int64_t CurrencyFromText(std::u16string_view text) {
  int64_t whole = 0, hundredths = 0;
  ParseCurrencyText(text, whole, hundredths);
  return SaturatingAdd(SaturatingMultiply(whole, 10000), SaturatingMultiply(hundredths, 100));
}
