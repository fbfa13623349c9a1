/*
 * Converts between numbers and their characters in the code alphabet, outside the inline ASCII
 * path.
 */
#include "astro/chart/CodeAlphabet.h"

static_assert(CodeAlphabet.size() == 101);

char16_t CodeChar(int n) {
  if (n < 0 || n >= static_cast<int>(CodeAlphabet.size())) n = 0;
  return CodeAlphabet[n];
}

int code_alphabet_detail::WideCodeValue(char16_t ch) {
  // The ASCII characters fill places 0..92, so the search starts at 93, the first of the eight
  // wide signs.
  const size_t index = CodeAlphabet.find(ch, 93);
  return index == std::u16string_view::npos ? 0 : static_cast<int>(index);
}
