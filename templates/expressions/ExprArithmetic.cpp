#include "templates/expressions/ExprArithmetic.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr __int128 kCurrencyScale = 10000;

int64_t Saturated(__int128 value) {
  if (value > kMax) return kMax;
  if (value < kMin) return kMin;
  return int64_t(value);
}

}  // namespace

int64_t WrappingAdd(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }

int64_t WrappingSubtract(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }

int64_t WrappingMultiply(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

int64_t IntegerDivide(int64_t a, int64_t b) {
  if (b == 0) return 0;
  if (a == kMin && b == -1) return kMin;
  return a / b;
}

int64_t IntegerRemainder(int64_t a, int64_t b) {
  if (b == 0 || (a == kMin && b == -1)) return 0;
  return a % b;
}

double RealDivide(double a, double b) { return b == 0 ? 0.0 : a / b; }

double RealRemainder(double a, double b) { return b == 0 ? 0.0 : std::fmod(a, b); }

int64_t CurrencyMultiply(int64_t a, int64_t b) {
  return Saturated(__int128(a) * __int128(b) / kCurrencyScale);
}

int64_t CurrencyDivide(int64_t a, int64_t b) {
  if (b == 0) return 0;
  return Saturated(__int128(a) * kCurrencyScale / __int128(b));
}

int64_t CurrencyRemainder(int64_t a, int64_t b) { return IntegerRemainder(a, b); }
