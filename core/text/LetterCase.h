#pragma once

#include <string>
#include <string_view>

// Upper and lower case of ASCII and Cyrillic letters by core's own table, never the locale:
// a-z <-> A-Z, U+0430-U+044F <-> U+0410-U+042F, U+0450-U+045F <-> U+0400-U+040F (ё, ђ, ѓ, є,
// ѕ, і, ї, ј, љ, њ, ћ, ќ, ў, џ ...) and U+0491 <-> U+0490 (ґ). Every other unit is unchanged.

// The capital of one UTF-16 unit.
char16_t UpperCaseChar(char16_t unit);

// The small letter of one UTF-16 unit.
char16_t LowerCaseChar(char16_t unit);

// `text` with every letter made a capital.
std::u16string UpperCaseText(std::u16string_view text);

// `text` with every letter made a small letter.
std::u16string LowerCaseText(std::u16string_view text);

// Makes every letter of `text` a capital, in place.
void MakeUpperCase(std::u16string& text);

// Makes every letter of `text` a small letter, in place.
void MakeLowerCase(std::u16string& text);

// True when both texts have the same length and the same units after upper-casing.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// Order of two texts by their upper-cased units: negative, 0 or positive.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
