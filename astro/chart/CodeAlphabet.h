#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

namespace code_alphabet_detail {

// Number of each ASCII character of the alphabet, 0 for the others.
constexpr std::array<uint8_t, 128> AsciiValues() {
  std::array<uint8_t, 128> values{};
  for (size_t i = 0; i < CodeAlphabet.size(); ++i) {
    if (CodeAlphabet[i] < 128) values[CodeAlphabet[i]] = static_cast<uint8_t>(i);
  }
  return values;
}

inline constexpr std::array<uint8_t, 128> kAsciiValues = AsciiValues();

// CodeValue of a character from U+0080 on.
int WideCodeValue(char16_t ch);

}  // namespace code_alphabet_detail

// Number of a character; 0 for a character outside the alphabet. Inline: a chart line is read
// a character at a time.
inline int CodeValue(char16_t ch) {
  return ch < 128 ? code_alphabet_detail::kAsciiValues[ch]
                  : code_alphabet_detail::WideCodeValue(ch);
}
