#pragma once

#include <cstdint>
#include <string>

// Currency amounts are signed 64-bit counts of ten-thousandths of a unit.

// `amount` (1/10000) rounded to whole hundredths (a multiple of 100), halves away from zero.
int64_t RoundCurrencyToCents(int64_t amount);

// The text of `amount` (1/10000) rounded to hundredths: whole units, "." and two digits
// ("1234.57", "-0.50", "0.00"). Every mode gives this digits form.
std::u16string FormatCurrency(int64_t amount, int mode);

// The digits form of FormatCurrency as an 8-bit (code page 1251) text.
std::string FormatCurrencyA(int64_t amount);
