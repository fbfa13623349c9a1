#include "astro/chart/CodeAlphabet.h"

#include <array>
#include <cstdint>

static_assert(CodeAlphabet.size() == 101);

namespace {

// Number + 1 of each ASCII character of the alphabet, 0 for the others.
constexpr std::array<uint8_t, 128> AsciiValues() {
  std::array<uint8_t, 128> values{};
  for (size_t i = 0; i < CodeAlphabet.size(); ++i) {
    if (CodeAlphabet[i] < 128) values[CodeAlphabet[i]] = static_cast<uint8_t>(i + 1);
  }
  return values;
}

constexpr std::array<uint8_t, 128> kAsciiValues = AsciiValues();

}  // namespace

char16_t CodeChar(int n) {
  if (n < 0 || n >= static_cast<int>(CodeAlphabet.size())) n = 0;
  return CodeAlphabet[n];
}

int CodeValue(char16_t ch) {
  if (ch < 128) {
    const int value = kAsciiValues[ch];
    return value == 0 ? 0 : value - 1;
  }
  const size_t index = CodeAlphabet.find(ch, 93);
  return index == std::u16string_view::npos ? 0 : static_cast<int>(index);
}
