#pragma once

#include <span>
#include <string>
#include <string_view>

// The glyph codes of the symbol font and the standard Unicode characters drawn for them.
// The codes stay the program's own data; texts become characters only where they are shown.

// One glyph code and the character that stands for it.
struct GlyphEntry {
  char16_t code;       // the program's glyph code
  char16_t character;  // the Unicode character drawn for it
};

// Every glyph code with its character, in rising code order.
std::span<const GlyphEntry> GlyphTable();

// The character for a glyph code; any other character unchanged.
char16_t GlyphCharacter(char16_t code);

// `text` with every glyph code replaced by its character; other characters stay.
std::u16string SymbolText(std::u16string_view text);
