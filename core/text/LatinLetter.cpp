#include "core/text/LatinLetter.h"

char LatinLetterOf(unsigned char byte) {
  static constexpr char kCyrillic[] = "ABVGDEJZIJKLMNOPRSTUFXCQHWYYYEJA";
  const unsigned char upper = byte & ~0x20u;
  if (upper < 0x60) return static_cast<char>(upper);
  if (upper < 0xC0) return 'A';
  return kCyrillic[upper - 0xC0];
}
