#pragma once

#include <cstdint>

class ByteBuffer;

// How the tree writers quote a text.
struct QuoteOptions {
  // A leading "~" is written as "~~" (the JSON form, where "~" starts a typed string).
  bool doubleLeadingTilde = false;
  // Other control characters as \u00XX and lone surrogates as \uXXXX (JSON).
  bool escapeControls = false;
};

// The text of `length` UTF-16 units between double quotes, as UTF-8 (a surrogate pair as one
// 4-byte sequence, a lone surrogate as its 3-byte form), with backspace, tab, line feed, form
// feed and carriage return as \b \t \n \f \r, \" and \\ escaped, and U+0000 as \u0000 (a zero
// byte would end the document). No text or an empty one gives two double quotes.
void PutQuotedText(ByteBuffer& buffer, const char16_t* text, int32_t length,
                   const QuoteOptions& options);

// The "@" notation's quoting: no doubling of a leading "~".
void ValueTextQuoteAt(ByteBuffer& buffer, const char16_t* text, int32_t length);

// The JSON form's quoting: a leading "~" doubled, control characters and lone surrogates as
// \u escapes.
void ValueTextQuote(ByteBuffer& buffer, const char16_t* text, int32_t length);
