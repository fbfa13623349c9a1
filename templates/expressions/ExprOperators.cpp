#include "templates/expressions/ExprOperators.h"

#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/text/Collation.h"
#include "templates/expressions/ExprArithmetic.h"
#include "templates/expressions/ExprValues.h"

namespace {

// Kinds whose payload is one signed 64-bit number.
bool IsInteger64Kind(uint8_t kind) {
  return kind == 'b' || kind == 'i' || kind == 'c' || kind == 'd' || kind == 2 || kind == 17;
}

int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Both values converted to their common kind.
struct Operands {
  Operands(const CJValue& l, const CJValue& r) : left(l), right(r) {
    kind = CommonValueKind(l.Kind(), r.Kind());
    ExprChangeType(left, kind);
    ExprChangeType(right, kind);
  }
  CJValue left;
  CJValue right;
  uint8_t kind;
};

int CompareTexts(const CJValue& a, const CJValue& b) {
  if (a.Word(0) == b.Word(0)) return 0;
  if (a.Word(0) == 0) return -1;
  if (b.Word(0) == 0) return 1;
  StoreLockGuard lock;
  int32_t la = 0, lb = 0;
  const char16_t* x = a.GetTextPtr(la);
  const char16_t* y = b.GetTextPtr(lb);
  const int c = CollateTexts(std::u16string_view(x, std::size_t(la)),
                             std::u16string_view(y, std::size_t(lb)));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T>
bool CompareNumbers(char op, T l, T r) {
  switch (op) {
    case '=': return l == r;
    case '!': return l != r;
    case '<': return l < r;
    case 'A': return l <= r;
    case '>': return l > r;
    case 'B': return l >= r;
    case '&': return l != 0 && r != 0;
    case '|': return l != 0 || r != 0;
    default: return false;
  }
}

}  // namespace

uint8_t CommonValueKind(uint8_t left, uint8_t right) {
  if (left == right) return left;
  if (left == 0) return right;
  if (right == 0) return left;
  for (uint8_t kind : {'b', 'c', 'l', 'd', 'i', 's', 'a'}) {
    if (left == kind || right == kind) return kind;
  }
  return left == 'm' ? right : left;
}

int CompareValues(const CJValue& first, const CJValue& second) {
  const Operands values(first, second);
  const CJValue& a = values.left;
  const CJValue& b = values.right;
  if (values.kind == 's') return CompareTexts(a, b);
  if (IsInteger64Kind(values.kind)) return Sign(a.Word64(), b.Word64());
  if (values.kind == 'l') {
    if (a.Real() == b.Real()) return 0;
    return a.Real() < b.Real() ? -1 : 1;
  }
  if (values.kind == 'a') {
    if (a.Word(0) == b.Word(0)) return 0;
    if (a.Word(0) == 0) return -1;
    if (b.Word(0) == 0) return 1;
    CJPath pa, pb;
    pa.FromValue(a);
    pb.FromValue(b);
    return pa.Less(pb) ? -1 : 1;
  }
  return 0;
}

bool ExprCompare(char op, const CJValue& left, const CJValue& right) {
  const Operands values(left, right);
  if (op == '^') return ExprTruth(values.left) != ExprTruth(values.right);
  if (IsInteger64Kind(values.kind)) {
    return CompareNumbers(op, values.left.Word64(), values.right.Word64());
  }
  if (values.kind == 'l') return CompareNumbers(op, values.left.Real(), values.right.Real());
  if (values.kind == 's') {
    const int d = CompareValues(values.left, values.right);
    switch (op) {
      case '<': return d < 0;
      case '>': return d > 0;
      case 'A': return d <= 0;
      case 'B': return d >= 0;
      case '!': return d != 0;
      default: return d == 0;
    }
  }
  return false;
}

CJValue ExprArith(char op, const CJValue& left, const CJValue& right) {
  Operands values(left, right);
  CJValue& result = values.left;
  const CJValue& r = values.right;
  switch (values.kind) {
    case 'c': {
      const int64_t a = result.Word64(), b = r.Word64();
      if (op == '+') result.SetWord64(WrappingAdd(a, b));
      if (op == '-') result.SetWord64(WrappingSubtract(a, b));
      if (op == '*') result.SetWord64(CurrencyMultiply(a, b));
      if (op == '/') result.SetWord64(CurrencyDivide(a, b));
      if (op == '%') result.SetWord64(CurrencyRemainder(a, b));
      break;
    }
    case 'd':
    case 'i': {
      const int64_t a = result.Word64(), b = r.Word64();
      if (op == '+') result.SetWord64(WrappingAdd(a, b));
      if (op == '-') result.SetWord64(WrappingSubtract(a, b));
      if (op == '*') result.SetWord64(WrappingMultiply(a, b));
      if (op == '/') result.SetWord64(IntegerDivide(a, b));
      if (op == '%') result.SetWord64(IntegerRemainder(a, b));
      break;
    }
    case 'l': {
      const double a = result.Real(), b = r.Real();
      if (op == '+') result.SetReal(a + b);
      if (op == '-') result.SetReal(a - b);
      if (op == '*') result.SetReal(a * b);
      if (op == '/') result.SetReal(RealDivide(a, b));
      if (op == '%') result.SetReal(RealRemainder(a, b));
      break;
    }
    case 's':
      if (op == '+' && r.Word(0) != 0) {
        if (result.Word(0) == 0) {
          result.SetWord(0, r.Word(0));
        } else {
          SetTextValue(result, ExprTextOf(result) + ExprTextOf(r));
        }
      }
      break;
    default:
      break;
  }
  return result;
}
