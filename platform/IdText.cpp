#include "platform/IdText.h"

namespace platform {

namespace {

constexpr char16_t kHex[] = u"0123456789abcdef";

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Byte order of the text: Data1, Data2 and Data3 are little-endian in the id.
constexpr int kByteOfDigitPair[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int kDashAfterPair[] = {4, 6, 8, 10};

}  // namespace

std::u16string IdToDashedText(const IdBytes& id) {
  std::u16string text;
  text.reserve(36);
  int dash = 0;
  for (int pair = 0; pair < 16; ++pair) {
    if (dash < 4 && pair == kDashAfterPair[dash]) {
      text.push_back(u'-');
      ++dash;
    }
    const uint8_t byte = id[kByteOfDigitPair[pair]];
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

bool IdFromDashedText(std::u16string_view text, IdBytes& id) {
  if (text.size() != 36) return false;
  IdBytes read{};
  size_t at = 0;
  int dash = 0;
  for (int pair = 0; pair < 16; ++pair) {
    if (dash < 4 && pair == kDashAfterPair[dash]) {
      if (text[at++] != u'-') return false;
      ++dash;
    }
    const int high = HexValue(text[at++]);
    const int low = HexValue(text[at++]);
    if (high < 0 || low < 0) return false;
    read[kByteOfDigitPair[pair]] = static_cast<uint8_t>(high << 4 | low);
  }
  id = read;
  return true;
}

}  // namespace platform
