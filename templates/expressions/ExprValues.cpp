#include "templates/expressions/ExprValues.h"

#include <cmath>
#include <limits>

#include "core/memory/StoreLock.h"
#include "core/store/ValueKinds.h"
#include "core/text/Currency.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"
#include "core/time/CDateTime.h"
#include "core/time/DateTextDetail.h"
#include "core/time/DateTexts.h"

namespace {

constexpr double kCurrencyScale = 10000.0;

// `value` of `kind` with the payload cleared, its key kept.
void Become(CJValue& value, uint8_t kind) {
  const uint32_t key = value.Key();
  value.Init();
  value.SetKey(key);
  value.SetKind(kind);
}

int64_t SaturatedInt64(double real) {
  if (std::isnan(real)) return 0;
  if (real >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (real <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return int64_t(real);
}

bool IsIntegerPayload(uint8_t kind) { return kind == 'i' || kind == 'b' || kind == 'd'; }

double RealOf(const CJValue& value) {
  const uint8_t kind = value.Kind();
  if (IsIntegerPayload(kind)) return double(value.Word64());
  if (kind == 'c') return double(value.Word64()) / kCurrencyScale;
  if (kind == 'l') return value.Real();
  if (IsTextKind(kind)) return ParseNumberW(ExprTextOf(value));
  return 0.0;
}

std::u16string TextForm(const CJValue& value) {
  switch (value.Kind()) {
    case 'i':
      return FormatText(u"%d", value.Word64());
    case 'l':
      return FormatTextComma(u"%f", value.Real());
    case 'b':
      return value.Word64() != 0 ? u"true" : u"false";
    case 'c':
      return FormatCurrency(value.Word64(), 1);
    case 'd':
      return FormatDateValue(CDateTime(value.Word64()), 1);
    default:
      return IsTextKind(value.Kind()) ? ExprTextOf(value) : std::u16string();
  }
}

}  // namespace

void SetReal(CJValue& value, double real) {
  if (value.Kind() == 'x') return;
  Become(value, 'l');
  value.SetReal(std::isnan(real) ? 0.0 : real);
}

void SetInt(CJValue& value, int32_t number) { SetInt64(value, int64_t(number)); }

void SetInt64(CJValue& value, int64_t number) {
  if (value.Kind() == 'x') return;
  Become(value, 'i');
  value.SetWord64(number);
}

void SetBool(CJValue& value, bool truth) {
  if (value.Kind() == 'x') return;
  Become(value, 'b');
  value.SetWord64(truth ? 1 : 0);
}

void SetCurrency(CJValue& value, int64_t amount) {
  if (value.Kind() == 'x') return;
  Become(value, 'c');
  value.SetWord64(amount);
}

void SetTextValue(CJValue& value, std::u16string_view text) {
  if (value.Kind() == 'x') return;
  const uint32_t key = value.Key();
  value.InitTextStr(text);
  value.SetKey(key);
}

bool IsVoid(const CJValue& value) {
  const uint8_t kind = value.Kind();
  return kind == 0 || kind == 'g' || kind == 'm' || kind == 'x';
}

bool IsNullValue(const CJValue& value) { return value.Kind() == 0 || value.Kind() == 'm'; }

std::u16string ExprTextOf(const CJValue& value) {
  if (!IsTextKind(value.Kind())) return {};
  StoreLockGuard lock;
  int32_t length = 0;
  const char16_t* text = value.GetTextPtr(length);
  return text ? std::u16string(text, std::size_t(length)) : std::u16string();
}

bool ExprChangeType(CJValue& value, uint8_t kind) {
  const uint8_t from = value.Kind();
  if (from == 'x' || from == kind) return false;
  switch (kind) {
    case 'i': {
      const int64_t number = from == 'l' || IsTextKind(from) ? SaturatedInt64(std::round(RealOf(value)))
                             : from == 'c'                     ? value.Word64() / 10000
                             : IsIntegerPayload(from)          ? value.Word64()
                                                               : 0;
      SetInt64(value, number);
      return true;
    }
    case 'l':
      SetReal(value, RealOf(value));
      return true;
    case 'c': {
      const int64_t amount = from == 'c' ? value.Word64()
                             : IsIntegerPayload(from)
                                 ? int64_t(uint64_t(value.Word64()) * 10000u)
                                 : SaturatedInt64(std::round(RealOf(value) * kCurrencyScale));
      SetCurrency(value, amount);
      return true;
    }
    case 'b': {
      bool truth = false;
      if (IsTextKind(from)) {
        truth = !EqualsNoCase(datetext_detail::TrimmedView(ExprTextOf(value)), u"false");
      } else {
        truth = from == 'l' ? value.Real() != 0.0 : value.Word64() != 0;
      }
      SetBool(value, truth);
      return true;
    }
    case 'd':
      if (from == 'l') {
        Become(value, 'd');
        return true;
      }
      {
        const int64_t packed = IsIntegerPayload(from) ? value.Word64() : 0;
        Become(value, 'd');
        value.SetWord64(packed);
      }
      return true;
    default:
      if (IsTextKind(kind)) {
        if (IsTextKind(from)) {
          value.SetKind(kind);
          return true;
        }
        const std::u16string text = TextForm(value);
        SetTextValue(value, text);
        value.SetKind(kind);
        return true;
      }
      Become(value, kind);
      return true;
  }
}

int64_t ExprToInt(const CJValue& value) {
  CJValue copy = value;
  ExprChangeType(copy, 'i');
  return copy.Kind() == 'i' ? copy.Word64() : 0;
}

double ExprToReal(const CJValue& value) {
  CJValue copy = value;
  ExprChangeType(copy, 'l');
  return copy.Kind() == 'l' ? copy.Real() : 0.0;
}

int64_t ExprToCurrency(const CJValue& value) {
  CJValue copy = value;
  ExprChangeType(copy, 'c');
  return copy.Kind() == 'c' ? copy.Word64() : 0;
}

std::u16string ExprToText(const CJValue& value) { return TextForm(value); }

bool ExprTruth(const CJValue& value) {
  const uint8_t kind = value.Kind();
  if (kind == 'l') return value.Real() != 0.0;
  if (IsTextKind(kind)) {
    const std::u16string text = ExprTextOf(value);
    return EqualsNoCase(text, u"true") || EqualsNoCase(text, u"да") || EqualsNoCase(text, u"yes");
  }
  return value.Word64() != 0 && kind != 0;
}

void ExprNegate(CJValue& value) {
  const uint8_t kind = value.Kind();
  if (kind == 'i' || kind == 'c' || kind == 'd' || kind == 'b') {
    value.SetWord64(int64_t(0 - uint64_t(value.Word64())));
  } else if (kind == 'l') {
    value.SetReal(-value.Real());
  } else if (IsTextKind(kind)) {
    std::u16string text = ExprTextOf(value);
    if (!text.empty() && text[0] == u'-') {
      text.erase(0, 1);
    } else {
      text.insert(text.begin(), u'-');
    }
    SetTextValue(value, text);
    value.SetKind(kind);
  }
}
