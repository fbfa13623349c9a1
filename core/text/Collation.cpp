#include "core/text/Collation.h"

#include <algorithm>
#include <cstdint>

#include "core/text/LetterCase.h"

namespace {

constexpr char16_t kCyrillicA = 0x0410;
constexpr char16_t kCyrillicIe = 0x0415;  // Е
constexpr char16_t kCyrillicYa = 0x042F;
constexpr char16_t kCyrillicYo = 0x0401;  // Ё

bool IsOtherLetter(char16_t c) {
  return (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) ||
         (c >= 0x0370 && c <= 0x052F);
}

// The sort key of one character: its class in the high bits, its rank within the class below.
uint32_t Key(char16_t unit) {
  const char16_t c = UpperCaseChar(unit);
  if (c >= u'0' && c <= u'9') return (1u << 16) | (c - u'0');
  if (c >= u'A' && c <= u'Z') return (2u << 16) | (c - u'A');
  if (c == kCyrillicYo) return (3u << 16) | (kCyrillicIe - kCyrillicA + 1);
  if (c >= kCyrillicA && c <= kCyrillicYa) {
    return (3u << 16) | (c - kCyrillicA + (c > kCyrillicIe ? 1 : 0));
  }
  if (IsOtherLetter(c)) return (4u << 16) | c;
  return c;
}

}  // namespace

int CollateTexts(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const uint32_t ka = Key(a[i]);
    const uint32_t kb = Key(b[i]);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
