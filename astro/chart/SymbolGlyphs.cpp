/*
 * Maps the program's glyph codes to Unicode characters and to the font face that holds them. One
 * constant table, sorted by code, serves all lookups through a binary search, and a code without
 * an entry falls back to itself and to DejaVu Sans. Text conversion applies the single-character
 * lookup to each character in turn.
 */
#include "astro/chart/SymbolGlyphs.h"

#include <algorithm>
#include <array>

namespace {

constexpr GlyphFace kDejaVuSans = GlyphFace::kDejaVuSans;
constexpr GlyphFace kNotoSansSymbols = GlyphFace::kNotoSansSymbols;
constexpr GlyphFace kNotoSansSymbols2 = GlyphFace::kNotoSansSymbols2;

// Rows must stay in rising code order, so a new code goes in by its number and not by its group;
// that is why bodies and aspects each appear in two places.
constexpr auto kGlyphs = std::to_array<GlyphEntry>({
    // Body marks: star, star with plus, star with minus, plus, minus, plus-minus, minus-plus.
    {0x7B, u'\u2605', kDejaVuSans},
    {0x7C, u'\u2726', kDejaVuSans},
    {0x7D, u'\u2727', kDejaVuSans},
    {0x7E, u'+', kDejaVuSans},
    {0x7F, u'\u2212', kDejaVuSans},
    {0x80, u'\u00B1', kDejaVuSans},
    {0x81, u'\u2213', kDejaVuSans},
    // Signs, Aries to Pisces.
    {145, u'\u2648', kDejaVuSans},
    {146, u'\u2649', kDejaVuSans},
    {147, u'\u264A', kDejaVuSans},
    {148, u'\u264B', kDejaVuSans},
    {149, u'\u264C', kDejaVuSans},
    {150, u'\u264D', kDejaVuSans},
    {151, u'\u264E', kDejaVuSans},
    {152, u'\u264F', kDejaVuSans},
    {153, u'\u2650', kDejaVuSans},
    {154, u'\u2651', kDejaVuSans},
    {155, u'\u2652', kDejaVuSans},
    {156, u'\u2653', kDejaVuSans},
    // Bodies.
    {161, u'\u263D', kDejaVuSans},  // Moon
    {162, u'\u2609', kDejaVuSans},  // Sun
    {163, u'\u263F', kDejaVuSans},  // Mercury
    {164, u'\u2640', kDejaVuSans},  // Venus
    {165, u'\u2642', kDejaVuSans},  // Mars
    {166, u'\u2643', kDejaVuSans},  // Jupiter
    {167, u'\u2644', kDejaVuSans},  // Saturn
    {168, u'\u2645', kDejaVuSans},  // Uranus
    {169, u'\u2646', kDejaVuSans},  // Neptune
    {170, u'\u2647', kDejaVuSans},  // Pluto
    {171, u'\u260A', kDejaVuSans},  // lunar node
    {177, u'\u26B7', kDejaVuSans},  // Chiron
    // Aspects; the septile family (204, 242, 244, 245) has no standard sign.
    {194, u'\u260C', kDejaVuSans},
    {195, u'\u260D', kDejaVuSans},
    {196, u'\u25B3', kDejaVuSans},
    {197, u'\u25A1', kDejaVuSans},
    {198, u'\u26B9', kNotoSansSymbols},
    {199, u'\u2220', kDejaVuSans},
    {200, u'\u26BA', kNotoSansSymbols},
    {201, u'\u26BB', kNotoSansSymbols},
    {202, u'\u2BF5', kNotoSansSymbols2},
    {203, u'\u26BC', kNotoSansSymbols},
    {204, u'\u2466', kDejaVuSans},
    // More bodies.
    {233, u'\u26B8', kDejaVuSans},  // Lilith
    {234, u'\u2BDD', kNotoSansSymbols2},  // Selene
    {240, u'\u2297', kDejaVuSans},  // Fortune
    // More aspects.
    {241, u'\u2BF8', kNotoSansSymbols2},
    {242, u'\u247A', kNotoSansSymbols},
    {243, u'\u2BF4', kNotoSansSymbols2},
    {244, u'\u277C', kDejaVuSans},
    {245, u'\u24FB', kNotoSansSymbols},
    {246, u'\u2BF7', kNotoSansSymbols2},
    {247, u'\u2B20', kDejaVuSans},
});

// The binary search in FindGlyph relies on this order, so a misplaced row stops the build. Equal
// codes would still pass, and the search would then find the first of them.
static_assert(std::is_sorted(kGlyphs.begin(), kGlyphs.end(),
                             [](const GlyphEntry& a, const GlyphEntry& b) {
                               return a.code < b.code;
                             }));

}  // namespace

// The span views the constant table, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const GlyphEntry> GlyphTable() { return kGlyphs; }

namespace {

const GlyphEntry* FindGlyph(char16_t code) {
  const auto found = std::lower_bound(
      kGlyphs.begin(), kGlyphs.end(), code,
      [](const GlyphEntry& entry, char16_t wanted) { return entry.code < wanted; });
  // lower_bound gives the first entry not below the code, which need not be equal: 157 lands on
  // the row of 161 and must give null, and 248 lands on the end, which must not be read.
  return found != kGlyphs.end() && found->code == code ? &*found : nullptr;
}

}  // namespace

char16_t GlyphCharacter(char16_t code) {
  const GlyphEntry* entry = FindGlyph(code);
  return entry ? entry->character : code;
}

// Expects the glyph code, not the converted character: 198 gives Noto Sans Symbols, but its
// character U+26B9 has no row and would give DejaVu Sans.
GlyphFace GlyphDocumentFace(char16_t code) {
  const GlyphEntry* entry = FindGlyph(code);
  return entry ? entry->face : GlyphFace::kDejaVuSans;
}

// Convert a text only once. Code 0x80 becomes U+00B1, which is 177 and itself a glyph code, so a
// second pass would turn the plus-minus sign into Chiron. Characters are replaced one for one, so
// length and positions stay the same.
std::u16string SymbolText(std::u16string_view text) {
  std::u16string shown(text);
  for (char16_t& c : shown) c = GlyphCharacter(c);
  return shown;
}
