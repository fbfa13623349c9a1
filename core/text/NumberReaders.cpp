#include "core/text/NumberReaders.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace {

constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Powers of ten that doubles hold exactly, and the bound below which integers are exact.
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int64_t kMaxExactPower = 22;
constexpr uint64_t kMaxExactMantissa = uint64_t(1) << 53;

template <class Char>
bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

template <class Char>
std::size_t SkipDigits(std::basic_string_view<Char> t, std::size_t pos) {
  while (pos < t.size() && IsDigit(t[pos])) ++pos;
  return pos;
}

// Gathers the digits from `pos` into `value`; once one more digit would pass 2^63-1, `value`
// becomes 2^63-1 and `overflow` is set. Returns the index past the digits.
template <class Char>
std::size_t GatherDigits(std::basic_string_view<Char> t, std::size_t pos, uint64_t& value,
                         bool& overflow) {
  for (; pos < t.size() && IsDigit(t[pos]); ++pos) {
    const uint64_t digit = uint64_t(t[pos] - Char('0'));
    if (overflow || value > (uint64_t(kMaxInt) - digit) / 10) {
      overflow = true;
      value = uint64_t(kMaxInt);
    } else {
      value = value * 10 + digit;
    }
  }
  return pos;
}

// Rough decimal order of magnitude of a valid decimal text, to tell overflow from underflow.
double DecimalOrder(std::string_view s) {
  std::size_t pos = (!s.empty() && s[0] == '-') ? 1 : 0;
  while (pos < s.size() && s[pos] == '0') ++pos;
  double order = 0;
  std::size_t digits = 0;
  while (pos < s.size() && IsDigit(s[pos])) ++pos, ++digits;
  if (digits > 0) {
    order = double(digits) - 1;
    pos = SkipDigits(s, pos < s.size() && s[pos] == '.' ? pos + 1 : pos);
  } else if (pos < s.size() && s[pos] == '.') {
    ++pos;
    std::size_t zeros = 0;
    while (pos < s.size() && s[pos] == '0') ++pos, ++zeros;
    order = -double(zeros) - 1;
    pos = SkipDigits(s, pos);
  }
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    double exponent = 0;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
      if (exponent < 1e15) exponent = exponent * 10 + (s[pos] - '0');
    }
    order += negative ? -exponent : exponent;
  }
  return order;
}

// The correctly rounded double of a valid decimal text; beyond the range of doubles the
// largest double, below it zero, both with the text's sign.
double DecimalToDouble(std::string_view s) {
  double value = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = !s.empty() && s[0] == '-';
    const double magnitude = DecimalOrder(s) > 0 ? kMaxDouble : 0.0;
    value = negative ? -magnitude : magnitude;
  } else if (result.ec != std::errc()) {
    value = 0;
  }
  return value;
}

// DecimalToDouble of `length` ASCII characters of a UTF-16 or 8-bit text.
template <class Char>
double CharsToDouble(std::basic_string_view<Char> t) {
  if constexpr (sizeof(Char) == 1) {
    return DecimalToDouble(std::string_view(t.data(), t.size()));
  } else {
    std::array<char, 96> small;
    std::string large;
    char* out = small.data();
    if (t.size() > small.size()) {
      large.resize(t.size());
      out = large.data();
    }
    for (std::size_t i = 0; i < t.size(); ++i) out[i] = static_cast<char>(t[i]);
    return DecimalToDouble(std::string_view(out, t.size()));
  }
}

template <class Char>
int ParseDigitsT(std::basic_string_view<Char> t, int64_t& integer, double& real, std::size_t& end) {
  integer = 0;
  real = 0;
  end = 0;
  if (t.data() == nullptr) return 0;
  uint64_t value = 0;
  bool overflow = false;
  end = GatherDigits(t, 0, value, overflow);
  if (!overflow) {
    integer = int64_t(value);
    real = double(value);
    return 1;
  }
  integer = int64_t(value);
  real = CharsToDouble(t.substr(0, end));
  return 2;
}

template <class Char>
int ParseDecimalT(std::basic_string_view<Char> t, int64_t& integer, double& real,
                  std::size_t& end) {
  integer = 0;
  real = 0;
  end = 0;
  if (t.data() == nullptr) return 0;
  const std::size_t n = t.size();
  std::size_t pos = 0;
  const bool negative = n > 0 && t[0] == Char('-');
  if (negative) ++pos;
  uint64_t whole = 0;
  bool wholeOverflow = false;
  const std::size_t wholeStart = pos;
  pos = GatherDigits(t, pos, whole, wholeOverflow);
  bool isReal = wholeOverflow;
  bool anyDigit = pos > wholeStart;
  // Digits and power of ten of the number while they stay exact in a double.
  uint64_t mantissa = whole;
  int64_t power = 0;
  bool exact = !wholeOverflow && whole <= kMaxExactMantissa;
  if (pos + 1 < n && t[pos] == Char('.') && IsDigit(t[pos + 1])) {
    for (++pos; pos < n && IsDigit(t[pos]); ++pos) {
      if (exact) {
        mantissa = mantissa * 10 + uint64_t(t[pos] - Char('0'));
        --power;
        exact = mantissa <= kMaxExactMantissa;
      }
    }
    isReal = true;
    anyDigit = true;
  }
  if (!anyDigit) return 1;
  if (pos < n && (t[pos] == Char('e') || t[pos] == Char('E'))) {
    std::size_t q = pos + 1;
    const bool negativeExponent = q < n && t[q] == Char('-');
    if (q < n && (t[q] == Char('+') || t[q] == Char('-'))) ++q;
    if (q < n && IsDigit(t[q])) {
      int64_t exponent = 0;
      for (; q < n && IsDigit(t[q]); ++q) {
        if (exponent < 100000) exponent = exponent * 10 + int64_t(t[q] - Char('0'));
      }
      power += negativeExponent ? -exponent : exponent;
      pos = q;
      isReal = true;
    }
  }
  end = pos;
  integer = negative ? -int64_t(whole) : int64_t(whole);
  if (!isReal) {
    real = negative ? -double(whole) : double(whole);
    return 1;
  }
  if (exact && power >= -kMaxExactPower && power <= kMaxExactPower) {
    // Both factors are exact doubles, so one rounding gives the nearest double.
    const double m = double(mantissa);
    const double scale = kExactPowers[std::size_t(power < 0 ? -power : power)];
    real = power < 0 ? m / scale : m * scale;
    if (negative) real = -real;
  } else {
    real = CharsToDouble(t.substr(0, end));
  }
  return 2;
}

template <class Char>
int64_t ParseIntT(std::basic_string_view<Char> t, std::size_t& end) {
  end = 0;
  if (t.data() == nullptr) return 0;
  std::size_t pos = 0;
  bool negative = false;
  if (pos < t.size() && (t[pos] == Char('+') || t[pos] == Char('-'))) {
    negative = t[pos] == Char('-');
    ++pos;
  }
  if (pos >= t.size() || !IsDigit(t[pos])) return 0;
  uint64_t value = 0;
  bool overflow = false;
  end = GatherDigits(t, pos, value, overflow);
  return negative ? -int64_t(value) : int64_t(value);
}

// The digits of a loosely written number, gathered for one exact conversion.
struct LooseDigits {
  std::string whole;     // without leading zeros
  std::string fraction;  // as written
  bool negative = false;

  void AddWhole(char16_t c) {
    if (!(whole.empty() && c == u'0')) whole.push_back(static_cast<char>(c));
  }
  double Value() const {
    std::string text = whole.empty() ? std::string("0") : whole;
    if (!fraction.empty()) text += "." + fraction;
    const double value = DecimalToDouble(text);
    if (value == 0) return 0.0;
    return negative ? -value : value;
  }
};

// Scans a loosely written number: blanks and tabs anywhere, "," or "." once, "-" while the value
// is still 0. Calls `onWhole` and `onFraction` for each digit; `onFraction` returns false to end
// the reading. `isZero` tells whether the value read so far is 0.
template <class OnWhole, class OnFraction, class IsZero>
void ScanLoose(std::u16string_view t, bool& negative, OnWhole onWhole, OnFraction onFraction,
               IsZero isZero) {
  bool inFraction = false;
  for (const char16_t c : t) {
    if (c == u' ' || c == u'\t') continue;
    if (c == u',' || c == u'.') {
      if (inFraction) return;
      inFraction = true;
    } else if (c == u'-') {
      if (!isZero()) return;
      negative = true;
    } else if (IsDigit(c)) {
      if (!inFraction) {
        onWhole(c);
      } else if (!onFraction(c)) {
        return;
      }
    } else {
      return;
    }
  }
}

}  // namespace

int ParseDecimalW(std::u16string_view text, int64_t& integer, double& real, std::size_t& end) {
  return ParseDecimalT(text, integer, real, end);
}

int ParseDecimalA(std::string_view text, int64_t& integer, double& real, std::size_t& end) {
  return ParseDecimalT(text, integer, real, end);
}

int ParseDigitsW(std::u16string_view text, int64_t& integer, double& real, std::size_t& end) {
  return ParseDigitsT(text, integer, real, end);
}

int ParseDigitsA(std::string_view text, int64_t& integer, double& real, std::size_t& end) {
  return ParseDigitsT(text, integer, real, end);
}

int64_t ParseIntW(std::u16string_view text, std::size_t& end) { return ParseIntT(text, end); }

int64_t ParseIntA(std::string_view text, std::size_t& end) { return ParseIntT(text, end); }

double ParseNumberSimpleW(std::u16string_view text) {
  LooseDigits digits;
  ScanLoose(
      text, digits.negative, [&](char16_t c) { digits.AddWhole(c); },
      [&](char16_t c) {
        digits.fraction.push_back(static_cast<char>(c));
        return digits.fraction.size() < 9;
      },
      [&] {
        return digits.whole.empty() && digits.fraction.find_first_not_of('0') == std::string::npos;
      });
  return digits.Value();
}

int64_t ParseCurrencyW(std::u16string_view text) {
  constexpr uint64_t kWholeCap = uint64_t(kMaxInt) / 10000 + 1;
  uint64_t whole = 0;  // stops at kWholeCap, which already saturates
  uint64_t fraction = 0;
  int fractionDigits = 0;
  bool negative = false;
  ScanLoose(
      text, negative,
      [&](char16_t c) {
        if (whole < kWholeCap) whole = whole * 10 + uint64_t(c - u'0');
      },
      [&](char16_t c) {
        if (fractionDigits < 4) {
          fraction = fraction * 10 + uint64_t(c - u'0');
          ++fractionDigits;
        }
        return true;
      },
      [&] { return whole == 0 && fraction == 0; });
  for (int i = fractionDigits; i < 4; ++i) fraction *= 10;
  const uint64_t limit = negative ? uint64_t(kMaxInt) + 1 : uint64_t(kMaxInt);
  uint64_t magnitude = limit;
  if (whole < kWholeCap) magnitude = std::min(limit, whole * 10000 + fraction);
  if (!negative) return int64_t(magnitude);
  return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
}

double ParseNumberW(std::u16string_view text) {
  constexpr std::size_t kMaxFractionDigits = 19;
  LooseDigits digits;
  bool signSeen = false;
  bool digitSeen = false;
  bool inFraction = false;
  for (const char16_t c : text) {
    if (c == u' ' || c == u'\t') continue;
    if (IsDigit(c)) {
      digitSeen = true;
      if (!inFraction) {
        digits.AddWhole(c);
        continue;
      }
      digits.fraction.push_back(static_cast<char>(c));
      if (digits.fraction.size() == kMaxFractionDigits) break;
    } else if ((c == u'.' || c == u',') && !inFraction) {
      inFraction = true;
    } else if ((c == u'+' || c == u'-') && !signSeen && !digitSeen && !inFraction) {
      signSeen = true;
      digits.negative = c == u'-';
    } else {
      break;
    }
  }
  return digits.Value();
}

double Pow10(int exponent) {
  if (exponent >= 0 && exponent <= kMaxExactPower) return kExactPowers[std::size_t(exponent)];
  std::array<char, 16> text = {'1', 'e'};
  const auto result = std::to_chars(text.data() + 2, text.data() + text.size(), exponent);
  double value = 0;
  const auto parsed = std::from_chars(text.data(), result.ptr, value);
  if (parsed.ec == std::errc::result_out_of_range) {
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

int SignOfDouble(double value) { return value < 0 ? -1 : 1; }

int SignOfInt(int64_t value) { return value < 0 ? -1 : 1; }
