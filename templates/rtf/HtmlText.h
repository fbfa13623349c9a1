#pragma once

#include <string>
#include <string_view>

// HTML text in and out of the templates. Every text is 8-bit, in code page 1251; no function
// keeps state.

// `text` as HTML: runs of Cyrillic letters in <span lang=RU>, closed before a byte from '0' to
// 'z' and at the end; CR dropped; LF and line breaks as paragraph breaks; quotes, ampersands,
// angle brackets, no-break spaces, dashes and typographic quotes as entities.
std::string HtmlEscapeText(std::string_view text);

// The plain text of an HTML fragment: tags skipped (a closing paragraph tag gives CR LF), CR
// and LF dropped, numeric entities as their code page 1251 bytes (a blank for a character
// without one), the known named entities as their bytes and other entities as nothing.
std::string HtmlToPlain(std::string_view html);
