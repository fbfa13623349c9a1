#pragma once

#include <cstdint>

// Number arithmetic of the expression operators, with no undefined behaviour: 64-bit integers
// wrap in two's complement, currency amounts (1/10000 units) saturate, a zero divisor gives 0.

// a + b, a - b and a * b, wrapping.
int64_t WrappingAdd(int64_t a, int64_t b);
int64_t WrappingSubtract(int64_t a, int64_t b);
int64_t WrappingMultiply(int64_t a, int64_t b);
// a / b toward zero; 0 for b = 0; the smallest integer divided by -1 keeps it.
int64_t IntegerDivide(int64_t a, int64_t b);
// Remainder with the dividend's sign; 0 for b = 0 and for the smallest integer by -1.
int64_t IntegerRemainder(int64_t a, int64_t b);
// a / b; 0 for b = 0.
double RealDivide(double a, double b);
// fmod(a, b); 0 for b = 0.
double RealRemainder(double a, double b);
// Product of two amounts (1/10000), truncated, saturated at the 64-bit range.
int64_t CurrencyMultiply(int64_t a, int64_t b);
// Quotient of two amounts (1/10000), truncated, saturated; 0 for b = 0.
int64_t CurrencyDivide(int64_t a, int64_t b);
// Remainder of the two amounts; 0 for b = 0.
int64_t CurrencyRemainder(int64_t a, int64_t b);
