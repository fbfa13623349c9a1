#include "astro/chart/SymbolGlyphs.h"

#include <algorithm>
#include <array>

namespace {

constexpr auto kGlyphs = std::to_array<GlyphEntry>({
    // Body marks: star, star with plus, star with minus, plus, minus, plus-minus, minus-plus.
    {0x7B, u'\u2605'},
    {0x7C, u'\u2726'},
    {0x7D, u'\u2727'},
    {0x7E, u'+'},
    {0x7F, u'\u2212'},
    {0x80, u'\u00B1'},
    {0x81, u'\u2213'},
    // Signs, Aries to Pisces.
    {145, u'\u2648'},
    {146, u'\u2649'},
    {147, u'\u264A'},
    {148, u'\u264B'},
    {149, u'\u264C'},
    {150, u'\u264D'},
    {151, u'\u264E'},
    {152, u'\u264F'},
    {153, u'\u2650'},
    {154, u'\u2651'},
    {155, u'\u2652'},
    {156, u'\u2653'},
    // Bodies.
    {161, u'\u263D'},  // Moon
    {162, u'\u2609'},  // Sun
    {163, u'\u263F'},  // Mercury
    {164, u'\u2640'},  // Venus
    {165, u'\u2642'},  // Mars
    {166, u'\u2643'},  // Jupiter
    {167, u'\u2644'},  // Saturn
    {168, u'\u2645'},  // Uranus
    {169, u'\u2646'},  // Neptune
    {170, u'\u2647'},  // Pluto
    {171, u'\u260A'},  // lunar node
    {177, u'\u26B7'},  // Chiron
    // Aspects; the septile family (204, 242, 244, 245) has no standard sign.
    {194, u'\u260C'},
    {195, u'\u260D'},
    {196, u'\u25B3'},
    {197, u'\u25A1'},
    {198, u'\u26B9'},
    {199, u'\u2220'},
    {200, u'\u26BA'},
    {201, u'\u26BB'},
    {202, u'\u2BF5'},
    {203, u'\u26BC'},
    {204, u'\u2466'},
    // More bodies.
    {233, u'\u26B8'},  // Lilith
    {234, u'\u2BDD'},  // Selene
    {240, u'\u2297'},  // Fortune
    // More aspects.
    {241, u'\u2BF8'},
    {242, u'\u247A'},
    {243, u'\u2BF4'},
    {244, u'\u277C'},
    {245, u'\u24FB'},
    {246, u'\u2BF7'},
    {247, u'\u2B20'},
});

static_assert(std::is_sorted(kGlyphs.begin(), kGlyphs.end(),
                             [](const GlyphEntry& a, const GlyphEntry& b) {
                               return a.code < b.code;
                             }));

}  // namespace

std::span<const GlyphEntry> GlyphTable() { return kGlyphs; }

char16_t GlyphCharacter(char16_t code) {
  const auto found = std::lower_bound(
      kGlyphs.begin(), kGlyphs.end(), code,
      [](const GlyphEntry& entry, char16_t wanted) { return entry.code < wanted; });
  return found != kGlyphs.end() && found->code == code ? found->character : code;
}

std::u16string SymbolText(std::u16string_view text) {
  std::u16string shown(text);
  for (char16_t& c : shown) c = GlyphCharacter(c);
  return shown;
}
