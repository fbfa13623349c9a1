#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/CTextSplitter.h"
#include "core/text/Format.h"

// Texts of values by the format words that follow an expression ("FD.NAM|%-10").

// Largest width or precision a format word may ask for; larger ones count as this.
inline constexpr int kExprFormatMaxField = 1000;

// `word` with its escapes replaced, in this order: \t tab, \n and \r line feed, \a, \b, \f,
// \v, \' apostrophe, \" double quote, \? question mark, and last \\ one backslash.
std::u16string ExprFormatEscapes(std::u16string_view word);

// `value` written by the unescaped `word` followed by `conversion` ('s', 'd' or 'f') as its
// format, through the locale-free formatter (reals with the decimal comma): a second
// conversion finds no value and writes nothing, "%%" is "%", an unknown directive is written
// as it stands, widths and precisions above kExprFormatMaxField count as that.
std::u16string ExprSafeFormat(std::u16string_view word, char16_t conversion,
                              const FormatArg& value);

// `value` written by a whole printf `format` through the locale-free formatter (reals with the
// decimal comma), with ExprSafeFormat's limits: a second conversion writes nothing, an unknown
// directive is written as it stands, widths and precisions are clamped.
std::u16string ExprSafeFormatWhole(std::u16string_view format, const FormatArg& value);

// A text value: through format word 0 and "s" when it exists and is not "#" (and
// `noTextFormat` is not set); else unchanged.
std::u16string FormatTextByWords(std::u16string_view text, const CTextSplitter& words,
                                 bool noTextFormat);
// A 64-bit integer: through format word 0 and "d" when it begins with "%", else "%d".
std::u16string FormatIntegerByWords(int64_t value, const CTextSplitter& words);
// A real with the decimal comma: through format word 0 and "f" when it begins with "%", else
// "%.3f".
std::u16string FormatRealByWords(double value, const CTextSplitter& words);
// The currency words mode: 2 when any format word is "2", else 1 for "1", else 0.
int CurrencyModeOfWords(const CTextSplitter& words);
// The date mode: 3 when any format word is "3", else 2 for "2", else 1 for "1", else 0.
int DateModeOfWords(const CTextSplitter& words);
