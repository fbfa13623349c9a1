#include "core/text/LetterCase.h"

#include <algorithm>

char16_t UpperCaseChar(char16_t unit) {
  if (unit >= u'a' && unit <= u'z') return char16_t(unit - 0x20);
  if (unit >= 0x0430 && unit <= 0x044F) return char16_t(unit - 0x20);
  if (unit >= 0x0450 && unit <= 0x045F) return char16_t(unit - 0x50);
  if (unit == 0x0491) return 0x0490;
  return unit;
}

char16_t LowerCaseChar(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return char16_t(unit + 0x20);
  if (unit >= 0x0410 && unit <= 0x042F) return char16_t(unit + 0x20);
  if (unit >= 0x0400 && unit <= 0x040F) return char16_t(unit + 0x50);
  if (unit == 0x0490) return 0x0491;
  return unit;
}

void MakeUpperCase(std::u16string& text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperCaseChar);
}

void MakeLowerCase(std::u16string& text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerCaseChar);
}

std::u16string UpperCaseText(std::u16string_view text) {
  std::u16string out(text);
  MakeUpperCase(out);
  return out;
}

std::u16string LowerCaseText(std::u16string_view text) {
  std::u16string out(text);
  MakeLowerCase(out);
  return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = UpperCaseChar(a[i]);
    const char16_t y = UpperCaseChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
