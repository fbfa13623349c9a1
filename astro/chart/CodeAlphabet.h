#pragma once

#include <string_view>

// The 101 characters that write the numbers 0..100 as one character each in a chart line:
// digits, "A".."Z", "a".."z", the other printable ASCII signs except the blank and the double
// quote, then eight signs that code page 1251 also holds.
inline constexpr std::u16string_view CodeAlphabet =
    u"0123456789"
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    u"abcdefghijklmnopqrstuvwxyz"
    u"!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
    u"\u2026\u2020\u2021\u2122\u00A9\u00AE\u00B0\u00B1";

// Character of n; n outside 0..100 gives the character of 0.
char16_t CodeChar(int n);

// Number of a character; 0 for a character outside the alphabet.
int CodeValue(char16_t ch);
