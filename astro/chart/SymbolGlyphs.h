#pragma once

#include <span>
#include <string>
#include <string_view>

// The glyph codes of the symbol font and the standard Unicode characters drawn for them.
// The codes stay the program's own data; texts become characters only where they are shown.

// The embedded faces a glyph's character is found in, in the order they are tried.
enum class GlyphFace { kDejaVuSans = 0, kNotoSansSymbols = 1, kNotoSansSymbols2 = 2 };

// One glyph code, the character that stands for it and the face that holds the character.
struct GlyphEntry {
  char16_t code;       // the program's glyph code
  char16_t character;  // the Unicode character drawn for it
  GlyphFace face;      // the first face holding the character: the font documents name
};

// Every glyph code with its character, in rising code order.
std::span<const GlyphEntry> GlyphTable();

// The character for a glyph code; any other character unchanged.
char16_t GlyphCharacter(char16_t code);

// The face that holds the character of a glyph code; DejaVu Sans for any other character.
GlyphFace GlyphDocumentFace(char16_t code);

// `text` with every glyph code replaced by its character; other characters stay.
std::u16string SymbolText(std::u16string_view text);
