#pragma once

#include <cstdint>

#include "core/store/CJValue.h"

// The cores of the expression operators. Operator characters: "=" equal, "!" not equal, "<"
// less, "A" less or equal, ">" greater, "B" greater or equal, "&" and, "|" or, "^" exclusive
// or; "+", "-", "*", "/" and "%" (remainder) for arithmetic.

// The kind both operands are converted to before an operator or a comparison.
uint8_t CommonValueKind(uint8_t left, uint8_t right);
// -1, 0 or 1: the order of two values in their common kind; texts by the Russian collation
// without case, then the shorter first; a NaN real is greater than anything.
int CompareValues(const CJValue& first, const CJValue& second);
// The comparison or logic `op` of two values in their common kind, as a truth.
bool ExprCompare(char op, const CJValue& left, const CJValue& right);
// The arithmetic `op` of two values in their common kind: the converted left operand changed
// by the right one; a zero divisor gives 0; texts concatenate with "+".
CJValue ExprArith(char op, const CJValue& left, const CJValue& right);
