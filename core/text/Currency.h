#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Reads a currency text as whole units and hundredths: the text's first number (ParseDecimalW);
// an integer is the whole part and the next digit run after it the hundredths (0 when none),
// so "12,5" gives 12 and 5; a real r gives r truncated and round(|r - whole| x 100). The
// hundredths take the sign of the number ("-12.5" gives -12 and -50, "-0.5" 0 and -50).
void ParseCurrencyText(std::u16string_view text, int64_t& whole, int64_t& hundredths);

// The amount (1/10000) of a currency text: whole x 10000 + hundredths x 100 of
// ParseCurrencyText, saturated at the 64-bit range.
int64_t CurrencyFromText(std::u16string_view text);
