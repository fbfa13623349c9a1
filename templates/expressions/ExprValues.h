#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/CJValue.h"

// Values as the expression handlers read and write them. The setters leave a deleted value
// (kind 'x') untouched and keep the value's key.

// Kind 'l' holding `real`; a NaN is stored as 0.
void SetReal(CJValue& value, double real);
// Kind 'i' holding `number` sign-extended to 64 bits.
void SetInt(CJValue& value, int32_t number);
// Kind 'i' holding `number`.
void SetInt64(CJValue& value, int64_t number);
// Kind 'b' holding 0 or 1.
void SetBool(CJValue& value, bool truth);
// Kind 'c' holding `amount` (units of 1/10,000).
void SetCurrency(CJValue& value, int64_t amount);
// Kind 's' holding `text` in the string pool.
void SetTextValue(CJValue& value, std::u16string_view text);
// True for the kinds that carry nothing: 0 (null), 'g' (removed), 'm' and 'x' (deleted).
bool IsVoid(const CJValue& value);
// True for null (kind 0) and kind 'm'.
bool IsNullValue(const CJValue& value);

// The text of a text-kind value ('f', 'r', 's'); empty for every other kind.
std::u16string ExprTextOf(const CJValue& value);
// The value converted to `kind` in place by the value store's rules; false when it is
// deleted or already of that kind.
bool ExprChangeType(CJValue& value, uint8_t kind);
// The value as an integer, a real, an amount (1/10,000), a text, each by ExprChangeType on a
// copy.
int64_t ExprToInt(const CJValue& value);
double ExprToReal(const CJValue& value);
int64_t ExprToCurrency(const CJValue& value);
std::u16string ExprToText(const CJValue& value);
// The truth of a value.
bool ExprTruth(const CJValue& value);
// Numbers and amounts change sign in place; a text gains or loses a leading "-".
void ExprNegate(CJValue& value);
