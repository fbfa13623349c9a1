#pragma once

#include <cstdint>
#include <string>

// Currency amounts are signed 64-bit counts of ten-thousandths of a unit.

// `amount` (1/10000) rounded to whole hundredths (a multiple of 100), halves away from zero.
int64_t RoundCurrencyToCents(int64_t amount);

// The text of `amount` (1/10000) rounded to hundredths. Mode 0 the digits: whole units, "." and
// two digits ("1234.57", "-0.50", "0.00"); mode 1 "1234 руб. 57 коп."; mode 2 "Одна тысяча
// двести тридцать четыре рубля 57 копеек"; mode 3 "Одна тысяча двести тридцать четыре руб.
// пятьдесят семь коп."; any other mode all in words (SpellCurrency mode 0).
std::u16string FormatCurrency(int64_t amount, int mode);

// The digits form of FormatCurrency as an 8-bit (code page 1251) text.
std::string FormatCurrencyA(int64_t amount);
