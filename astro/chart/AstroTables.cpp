/*
 * Answers lookups from constant tables indexed by body, sign or formula type. Public functions
 * check their codes before indexing and return a neutral value otherwise. The glyph texts go
 * through the glyph codes: a weekday position or year picks a body, the body picks a code, and
 * code 0 becomes empty text. Row and column order is therefore part of the meaning of each table.
 */
#include "astro/chart/AstroTables.h"

#include <array>
#include <string_view>

namespace {

using SignRow = std::array<uint8_t, kSignCount>;

// Dignity states of bodies 0..9, columns Aries .. Pisces.
constexpr std::array<SignRow, 10> kDignities = {{
    {5, 3, 2, 3, 6, 3, 1, 3, 4, 3, 0, 3},  // Sun
    {3, 5, 3, 6, 3, 2, 3, 1, 3, 0, 3, 4},  // Moon
    {2, 4, 6, 2, 2, 6, 4, 2, 1, 4, 4, 0},  // Mercury
    {0, 6, 4, 2, 2, 1, 6, 0, 2, 4, 4, 5},  // Venus
    {6, 0, 2, 1, 4, 2, 0, 6, 4, 5, 2, 4},  // Mars
    {4, 2, 0, 5, 4, 0, 2, 4, 6, 1, 2, 6},  // Jupiter
    {1, 4, 4, 0, 0, 4, 5, 2, 2, 6, 6, 2},  // Saturn
    {2, 1, 4, 0, 0, 4, 4, 5, 2, 6, 6, 2},  // Uranus
    {4, 2, 0, 4, 1, 0, 2, 4, 6, 2, 5, 6},  // Neptune
    {6, 0, 2, 4, 5, 2, 0, 6, 4, 2, 1, 4},  // Pluto
}};

// Sign rulers by formula type 0..7; types 2, 3 and 4 rule nothing.
constexpr SignRow kNoRulers = {127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127};
// Rows 0 and 6, and rows 1 and 5, hold the same rulers shifted by six signs: body 3 stands under
// Aries in exile and under Libra in ownership. An edit to one row of a pair needs the matching
// edit in the other.
constexpr std::array<SignRow, 8> kRulers = {{
    {3, 9, 5, 6, 7, 8, 4, 3, 2, 1, 0, 2},   // exile
    {6, 7, 13, 4, 8, 3, 0, 1, 2, 5, 9, 2},  // fall
    kNoRulers,
    kNoRulers,
    kNoRulers,
    {0, 1, 2, 5, 9, 2, 6, 7, 13, 4, 8, 3},  // exaltation
    {4, 3, 2, 1, 0, 2, 3, 9, 5, 6, 7, 8},   // ownership
    {4, 3, 2, 1, 0, 2, 3, 4, 5, 6, 6, 5},   // septener
}};

// Second rulers under ownership.
constexpr SignRow kSecondRulers = {9, 127, 127, 127, 127, 127, 127, 4, 8, 7, 6, 5};

// 16 entries, the last one 0.
constexpr std::array<uint8_t, 16> kPlanetGlyphs = {162, 161, 163, 164, 165, 166, 167, 168,
                                                   169, 170, 171, 233, 234, 177, 240, 0};

// Classical bodies in weekday order.
constexpr std::array<PlanetId, 7> kWeekdayBodies = {kSun,     kMoon,  kMars,  kMercury,
                                                    kJupiter, kVenus, kSaturn};

// Year rulers by n modulo 7, descending.
constexpr std::array<PlanetId, 7> kYearRulers = {kMars, kSun,    kVenus,  kMercury,
                                                 kMoon, kSaturn, kJupiter};

constexpr uint32_t kKeyBit30 = 0x40000000u;

// Name key of a packed short name: bits 31 and 30 set, then six 5-bit letter codes from
// bit 29 down ('0'..'9' give 1..10, letters 6..31 in either case, anything else 1).
constexpr uint32_t PackNameKey(std::u16string_view name) {
  // Characters past the sixth are ignored, so "Mercury" is keyed as "Mercur". Unused positions
  // stay 0, which no character yields, so a shorter name differs from a longer one that starts
  // with it.
  uint32_t key = 0xC0000000u;
  for (size_t i = 0; i < name.size() && i < 6; ++i) {
    const char16_t c = name[i];
    uint32_t code = 1;
    if (c >= u'0' && c <= u'9') {
      code = c - u'0' + 1;
    } else if (c >= u'A' && c <= u'Z') {
      code = c - u'A' + 6;
    } else if (c >= u'a' && c <= u'z') {
      code = c - u'a' + 6;
    }
    // The first letter lands at bit 25 and the sixth at bit 0. In "Sun", S is 18 + 6 = 24, shifted
    // left by 25. The largest code, 31 for Z, just fits the five bits.
    key |= code << (25 - 5 * i);
  }
  return key;
}

// Keys of the bodies' template fields, named by the English body names.
constexpr std::array<uint32_t, kPlanetCount> kPlanetKeys = {
    PackNameKey(u"Sun"),    PackNameKey(u"Moon"),   PackNameKey(u"Mercury"),
    PackNameKey(u"Venus"),  PackNameKey(u"Mars"),   PackNameKey(u"Jupiter"),
    PackNameKey(u"Saturn"), PackNameKey(u"Uranus"), PackNameKey(u"Neptune"),
    PackNameKey(u"Pluto"),  PackNameKey(u"Knot"),   PackNameKey(u"Lilith"),
    PackNameKey(u"Selene"), PackNameKey(u"Chiron"), PackNameKey(u"Fortune")};

constexpr bool ValidSign(int sign) { return sign >= 0 && sign < kSignCount; }

std::u16string GlyphText(uint8_t code) {
  return code == 0 ? std::u16string() : std::u16string(1, char16_t(code));
}

uint8_t WeekdayGlyphCode(int position) {
  if (position < 0 || position >= static_cast<int>(kWeekdayBodies.size())) return 0;
  // Position 2 picks Mars, body 4, and so code 165.
  return PlanetGlyphCode(kWeekdayBodies[position]);
}

}  // namespace

DignityState BodyDignity(int planet, int sign) {
  // Invalid input shares its result with a real exile, such as the Sun in Aquarius, so a caller
  // that must tell them apart has to check the codes itself.
  if (planet < kSun || planet > kPluto || !ValidSign(sign)) return kDignityExile;
  return static_cast<DignityState>(kDignities[planet][sign]);
}

PlanetId SignRuler(int sign, int type) {
  if (!ValidSign(sign) || type < 0 || type >= static_cast<int>(kRulers.size())) return kNoPlanet;
  // A valid type can still yield 127, since rows 2 to 4 hold nothing else.
  return static_cast<PlanetId>(kRulers[type][sign]);
}

PlanetId SecondRuler(int sign, int type) {
  if (!ValidSign(sign) || type != kFormulaOwnership) return kNoPlanet;
  return static_cast<PlanetId>(kSecondRulers[sign]);
}

uint8_t PlanetGlyphCode(int planet) {
  if (planet < 0 || planet >= static_cast<int>(kPlanetGlyphs.size())) return 0;
  return kPlanetGlyphs[planet];
}

// Sign glyphs are consecutive, so no table is needed: Cancer, sign 3, gives 148.
uint8_t SignGlyphCode(int sign) { return ValidSign(sign) ? uint8_t(145 + sign) : 0; }

std::u16string GlyphCharText(int position) { return GlyphText(WeekdayGlyphCode(position)); }

uint8_t YearRulerGlyphCode(int year, bool isCommonEra) {
  // Widened to 64 bits so that year - 1 cannot overflow. The year 2024 leaves 1 modulo 7 and picks
  // the Sun.
  const int64_t n = isCommonEra ? int64_t(year) : int64_t(year) - 1;
  const int64_t index = n % 7;
  // The remainder takes the sign of n, so a negative one must stop here before it indexes the
  // array.
  if (index < 0) return 0;
  return PlanetGlyphCode(kYearRulers[index]);
}

std::u16string YearRulerGlyph(int year, bool isCommonEra) {
  return GlyphText(YearRulerGlyphCode(year, isCommonEra));
}

PlanetId PlanetIdFromKey(uint32_t key) {
  for (int i = 0; i < kPlanetCount; ++i) {
    // Setting bit 30 on both sides makes keys with and without it match.
    if ((kPlanetKeys[i] | kKeyBit30) == (key | kKeyBit30)) return static_cast<PlanetId>(i);
  }
  return kNoPlanet;
}
