#include "templates/expressions/ExprValues.h"

#include <cmath>

#include "core/memory/StoreLock.h"
#include "core/store/ValueKinds.h"

namespace {

// `value` of `kind` with the payload cleared, its key kept.
void Become(CJValue& value, uint8_t kind) {
  const uint32_t key = value.Key();
  value.Init();
  value.SetKey(key);
  value.SetKind(kind);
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

bool ExprChangeType(CJValue& value, uint8_t kind) { return value.ChangeType(kind); }

int64_t ExprToInt(const CJValue& value) {
  CJValue copy = value;
  copy.ChangeType('i');
  return copy.Kind() == 'i' ? copy.Word64() : 0;
}

double ExprToReal(const CJValue& value) {
  CJValue copy = value;
  copy.ChangeType('l');
  return copy.Kind() == 'l' ? copy.Real() : 0.0;
}

int64_t ExprToCurrency(const CJValue& value) {
  CJValue copy = value;
  copy.ChangeType('c');
  return copy.Kind() == 'c' ? copy.Word64() : 0;
}

std::u16string ExprToText(const CJValue& value) { return value.GetText(); }

bool ExprTruth(const CJValue& value) { return value.ToBool(); }

void ExprNegate(CJValue& value) { value.Negate(); }
