#pragma once

#include <string_view>

// The Russian order of texts, case-insensitive: other characters (blanks, punctuation,
// symbols) by code unit, then the digits 0 to 9, then Latin a to z, then Cyrillic а to я
// with ё right after е, then any other letter by code unit; on an equal prefix the shorter
// text comes first. Negative, 0 or positive.
int CollateTexts(std::u16string_view a, std::u16string_view b);
