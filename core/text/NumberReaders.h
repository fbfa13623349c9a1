#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Readers of decimal numbers with "." (and, where stated, ",") as the decimal mark, independent
// of the process locale. A default-constructed view (null data) is the null text. Ends are
// indexes into the text: the character just past what was read.

// Reads an optional "-", digits, an optional "." with at least one fraction digit and an
// optional exponent ("e" or "E", optional sign, digits). Returns 0 for the null text, 1 for an
// integer (in `integer`, also in `real`), 2 for a real (in `real`; `integer` then holds the
// signed whole part, clamped at the 64-bit range). `real` is the correctly rounded double of
// the characters read, at most the largest double. Without any digit the result is 1 with 0 and
// `end` is 0 (a lone "-" is not read).
int ParseDecimalW(std::u16string_view text, int64_t& integer, double& real, std::size_t& end);
// ParseDecimalW on 8-bit text.
int ParseDecimalA(std::string_view text, int64_t& integer, double& real, std::size_t& end);

// Reads the digit run at the start of `text`: 1 with `integer` (also in `real`), or 2 with the
// correctly rounded `real` once the run exceeds the 64-bit range (`integer` then holds the
// largest 64-bit value); 0 for the null text. No digit gives 1 with 0 and `end` 0.
int ParseDigitsW(std::u16string_view text, int64_t& integer, double& real, std::size_t& end);
// ParseDigitsW on 8-bit text.
int ParseDigitsA(std::string_view text, int64_t& integer, double& real, std::size_t& end);

// Reads an optional "+" or "-" and digits; the magnitude is clamped at 2^63-1 before the sign
// is applied. No digit gives 0 with `end` 0.
int64_t ParseIntW(std::u16string_view text, std::size_t& end);
// ParseIntW on 8-bit text.
int64_t ParseIntA(std::string_view text, std::size_t& end);

// A loosely written number: blanks and tabs are skipped anywhere, the first "," or "." starts
// the fraction and a second one ends the reading, "-" makes the number negative while the value
// read so far is 0 and ends the reading otherwise, at most nine fraction digits are read, and
// any other character ends the reading.
double ParseNumberSimpleW(std::u16string_view text);

// A currency amount in ten-thousandths of a unit, read like ParseNumberSimpleW without the
// nine-digit limit: four fraction digits are exact, further ones are cut; beyond the 64-bit
// range the amount saturates.
int64_t ParseCurrencyW(std::u16string_view text);

// A loosely written decimal: blanks and tabs skipped wherever they stand, one optional sign
// before the first digit, digits with at most one decimal separator ("." or ",") and at most
// 19 fraction digits, up to the first other character. The whole part is read exactly (the
// nearest double); 0.0 for an empty or non-numeric text.
double ParseNumberW(std::u16string_view text);

// The double nearest to 10 to the power `exponent`.
double Pow10(int exponent);

// -1 for a negative value, else 1.
int SignOfDouble(double value);
// -1 for a negative value, else 1.
int SignOfInt(int64_t value);
