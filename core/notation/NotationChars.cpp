/*
 * Turns bytes of the text notation into UTF-16 units, 16-bit hex values and type codes. The
 * functions keep no state; the decoder reports through last how far it read, and its caller
 * resumes one byte further.
 */
#include "core/notation/NotationChars.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int Utf8DecodeChar(const uint8_t* bytes, const uint8_t* limit, char16_t* output,
                   const uint8_t*& last) {
  last = bytes;
  const uint8_t lead = *bytes;
  if (lead < 0x80) {
    output[0] = lead;
    return 1;
  }
  int extra;
  uint32_t code;
  if (lead >= 0xC0 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    extra = 3;
    code = lead & 0x07;
  } else {
    return 0;  // a stray continuation byte or a lead byte F8-FF
  }
  for (int i = 1; i <= extra; ++i) {
    // The offending byte is not consumed: C3 41 gives U+FFFD, and the next call reads 41 as "A".
    if (bytes + i >= limit || !IsContinuation(bytes[i])) {
      output[0] = kReplacement;
      return 1;
    }
    code = code << 6 | Utf8ContinuationBits(bytes[i]);
    last = bytes + i;
  }
  if (code <= 0xFFFF) {
    output[0] = static_cast<char16_t>(code);
    return 1;
  }
  if (code > 0x10FFFF) {
    output[0] = kReplacement;
    return 1;
  }
  // U+1F600 leaves 0xF600; its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
  code -= 0x10000;
  output[0] = static_cast<char16_t>(0xD800 + (code >> 10));
  output[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  return 2;
}

uint16_t Hex4Value(const uint8_t* four) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexNibble(four[i]);
    // "12G4" gives 0x1204: the non-digit still takes up its four bits.
    value = value << 4 | (digit == 255 ? 0 : digit);
  }
  return static_cast<uint16_t>(value);
}

int ByteRunTypeCode(uint32_t letter) {
  static constexpr uint8_t kCodes[26] = {43, 255, 31, 32, 255, 51, 10, 10, 39, 10, 10, 34, 10,
                                         255, 1, 255, 10, 48, 255, 42, 2, 63, 10, 0, 0, 0};
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  if (letter < 'A' || letter > 'Z') return 255;
  return kCodes[letter - 'A'];
}
