#pragma once

#include <cstdint>
#include <string>

// The text a glyph field writes for a glyph code of the symbol font, by the published output
// mode: in RTF the glyph's Unicode character as "{\f<n>\uc1\u<N>?}" in the font number the
// fill publishes for the glyph's document face (no font switch without one; the face is
// marked used); in HTML the numeric entity "&#N;"; in plain text and outside a fill the Russian
// name of the body or sign. Empty for code 0 and for codes of neither a body nor a sign outside
// RTF and HTML.
std::u16string GlyphFieldText(uint8_t code);

// The Russian name of the body or sign whose glyph code is `code`; empty for other codes.
std::u16string GlyphName(uint8_t code);
