/*
 * Quotes UTF-16 text as UTF-8 for both the JSON and the "@" notation, which differ only in their
 * options. The space for the worst case is reserved once, the text is written through a bare
 * pointer without further checks, and only the bytes used are committed. An added escape must
 * therefore stay within the six bytes reckoned for a unit.
 */
#include "core/notation/TextQuoting.h"

#include "core/memory/ByteBuffer.h"

namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The two-character escape of unit, or 0 when it has none.
char EscapeLetter(uint32_t unit) {
  switch (unit) {
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0C: return 'f';
    case 0x0D: return 'r';
    case '"': return '"';
    case '\\': return '\\';
    default: return 0;
  }
}

// Returns the position after the 1 to 4 bytes written; U+20AC gives E2 82 AC.
uint8_t* PutUtf8(uint8_t* at, uint32_t code) {
  if (code < 0x80) {
    *at++ = uint8_t(code);
  } else if (code < 0x800) {
    *at++ = uint8_t(0xC0 | (code >> 6));
    *at++ = uint8_t(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *at++ = uint8_t(0xE0 | (code >> 12));
    *at++ = uint8_t(0x80 | ((code >> 6) & 0x3F));
    *at++ = uint8_t(0x80 | (code & 0x3F));
  } else {
    *at++ = uint8_t(0xF0 | (code >> 18));
    *at++ = uint8_t(0x80 | ((code >> 12) & 0x3F));
    *at++ = uint8_t(0x80 | ((code >> 6) & 0x3F));
    *at++ = uint8_t(0x80 | (code & 0x3F));
  }
  return at;
}

}  // namespace

void PutQuotedText(ByteBuffer& buffer, const char16_t* text, int32_t length,
                   const QuoteOptions& options) {
  if (!text || length <= 0) {
    buffer.Append("\"\"", 2);
    return;
  }
  // At most 6 bytes a unit (a pair takes 4 for two units), the quotes and a doubled "~".
  const uint64_t room = uint64_t(length) * 6 + 3;
  // The product is taken in 64 bits so that it cannot wrap before this test. A longer text writes
  // nothing, not even quotes.
  if (room > 0xFFFFFFFFu) return;
  uint8_t* const start = buffer.Reserve(uint32_t(room));
  if (!start) return;
  uint8_t* at = start;
  *at++ = '"';
  int32_t i = 0;
  if (options.doubleLeadingTilde && text[0] == u'~') {
    *at++ = '~';
    *at++ = '~';
    // The tilde is already out twice, so the loop starts behind it.
    i = 1;
  }
  for (; i < length; ++i) {
    uint32_t unit = text[i];
    if (const char letter = EscapeLetter(unit)) {
      *at++ = '\\';
      *at++ = uint8_t(letter);
      continue;
    }
    // Pairs must be joined before the next test, which would escape each half alone. D83D DE00
    // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (unit == 0 || (options.escapeControls && (unit < 0x20 || IsHighSurrogate(unit) ||
                                                         IsLowSurrogate(unit)))) {
      // A zero byte would end the document for every reader: U+0000 always goes as an escape.
      static constexpr char kHex[] = "0123456789abcdef";
      *at++ = '\\';
      *at++ = 'u';
      // Highest digit first: unit 0x001F ends as "001f".
      for (int shift = 12; shift >= 0; shift -= 4) *at++ = uint8_t(kHex[(unit >> shift) & 15]);
      continue;
    }
    at = PutUtf8(at, unit);
  }
  *at++ = '"';
  buffer.Commit(uint32_t(at - start));
}

void ValueTextQuoteAt(ByteBuffer& buffer, const char16_t* text, int32_t length) {
  PutQuotedText(buffer, text, length, QuoteOptions{});
}

void ValueTextQuote(ByteBuffer& buffer, const char16_t* text, int32_t length) {
  PutQuotedText(buffer, text, length, QuoteOptions{true, true});
}
