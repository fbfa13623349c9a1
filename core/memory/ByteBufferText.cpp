/*
 * Formats indents, name separators, ids and numbers straight into a ByteBuffer. Output of known
 * length is reserved as committed and filled at once; the rest goes through Append.
 */
#include "core/memory/ByteBufferText.h"

#include <cstring>

#include "core/memory/ByteBuffer.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

bool IsFileKind(char kind) { return kind == 'f' || kind == 'r' || kind == 'w'; }

void PutIndent(ByteBuffer& buffer, int level) {
  if (level <= 0) return;
  // The cap is tested first, so the doubling cannot overflow: level 127 gives 254 blanks.
  const uint32_t blanks = level >= 128 ? 256 : uint32_t(level) * 2;
  if (uint8_t* at = buffer.Reserve(blanks, nullptr, true)) std::memset(at, ' ', blanks);
}

void PutNameSeparator(ByteBuffer& buffer, char kind, bool pretty) {
  if (IsFileKind(kind)) {
    const char text[2] = {':', kind};
    buffer.Append(text, 2);
  } else {
    buffer.Append(pretty ? ": " : ":", pretty ? 2 : 1);
  }
}

char TextKind(char kind) { return IsFileKind(kind) ? 's' : kind; }

void PutHexId(ByteBuffer& buffer, std::span<const uint8_t, 16> id, int dialect) {
  // One mark and 32 digits.
  uint8_t* at = buffer.Reserve(33, nullptr, true);
  if (!at) return;
  *at++ = dialect == 100 ? '%' : '&';
  for (uint8_t byte : id) {
    *at++ = kHexDigits[byte >> 4];
    *at++ = kHexDigits[byte & 15];
  }
}

void PutHex64(ByteBuffer& buffer, uint64_t value) {
  char digits[16];
  int count = 0;
  // Digits fill the array from its end, so 0x1a leaves "1a" in the last two places.
  for (; value != 0; value >>= 4) digits[15 - count++] = kHexDigits[value & 15];
  buffer.Append(digits + 16 - count, count);
}
