/*
 * Compares the lookup tables for rulers, dignities, glyphs and name keys with values restated
 * here, so a deliberate change to a table has to be made in both places. ExpectedRuler and
 * ExpectedSecondRuler serve as the reference for a sweep that runs well past the valid signs,
 * types and bodies. Named cases and short loops cover the remaining lookups and their results for
 * invalid input. Body and sign numbers are array positions throughout, so the order of each list
 * matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "astro/chart/AstroTables.h"
#include "core/store/enS.h"

namespace {

constexpr int kNone = 127;
constexpr int kTypesToSweep = 12;  // 0..11, beyond every table

// Dignities restated by body (Sun .. Pluto), columns Aries .. Pisces.
constexpr int kDignity[10][12] = {
    {5, 3, 2, 3, 6, 3, 1, 3, 4, 3, 0, 3}, {3, 5, 3, 6, 3, 2, 3, 1, 3, 0, 3, 4},
    {2, 4, 6, 2, 2, 6, 4, 2, 1, 4, 4, 0}, {0, 6, 4, 2, 2, 1, 6, 0, 2, 4, 4, 5},
    {6, 0, 2, 1, 4, 2, 0, 6, 4, 5, 2, 4}, {4, 2, 0, 5, 4, 0, 2, 4, 6, 1, 2, 6},
    {1, 4, 4, 0, 0, 4, 5, 2, 2, 6, 6, 2}, {2, 1, 4, 0, 0, 4, 4, 5, 2, 6, 6, 2},
    {4, 2, 0, 4, 1, 0, 2, 4, 6, 2, 5, 6}, {6, 0, 2, 4, 5, 2, 0, 6, 4, 2, 1, 4},
};

// Expected sign ruler of `sign` under `type`, restated per type.
int ExpectedRuler(int sign, int type) {
  // Exile is the ownership table turned by six signs, since a body is in exile opposite its own
  // house: entry 0 here equals kOwnership[6], which is 3.
  static constexpr int kExile[12] = {3, 9, 5, 6, 7, 8, 4, 3, 2, 1, 0, 2};
  // Fall is related to exaltation in the same way: entry 0 equals kExaltation[6], which is 6. A
  // change to one table of such a pair calls for the matching change in the other.
  static constexpr int kFall[12] = {6, 7, 13, 4, 8, 3, 0, 1, 2, 5, 9, 2};
  static constexpr int kExaltation[12] = {0, 1, 2, 5, 9, 2, 6, 7, 13, 4, 8, 3};
  static constexpr int kOwnership[12] = {4, 3, 2, 1, 0, 2, 3, 9, 5, 6, 7, 8};
  // This table uses bodies 0 to 6 only. It differs from kOwnership in Scorpio, Aquarius and
  // Pisces, where it names the body that kSecond lists as the second ruler.
  static constexpr int kSeptener[12] = {4, 3, 2, 1, 0, 2, 3, 4, 5, 6, 6, 5};
  if (sign < 0 || sign > 11) return kNone;
  switch (type) {
    case 0:
      return kExile[sign];
    case 1:
      return kFall[sign];
    case 5:
      return kExaltation[sign];
    case 6:
      return kOwnership[sign];
    case 7:
      return kSeptener[sign];
    // Types 2, 3 and 4 and anything above 7 have no rulers, so the sweep expects 127 for them in
    // every sign.
    default:
      return kNone;
  }
}

int ExpectedSecondRuler(int sign, int type) {
  static constexpr int kSecond[12] = {9, kNone, kNone, kNone, kNone, kNone, kNone, 4, 8, 7, 6, 5};
  // Second rulers exist under type 6 alone, and Taurus to Libra have none even there.
  if (type != 6 || sign < 0 || sign > 11) return kNone;
  return kSecond[sign];
}

// The compile-time body-name keys are the store's packed names of the English body names.
TEST(AstroTables, BodyNameKeysArePackedNames) {
  // The position in this list is the expected body id, so a name moved to another place fails for
  // its new index.
  const char16_t* const names[] = {u"Sun",     u"Moon",    u"Mercury", u"Venus",  u"Mars",
                                   u"Jupiter", u"Saturn",  u"Uranus",  u"Neptune", u"Pluto",
                                   u"Knot",    u"Lilith",  u"Selene",  u"Chiron", u"Fortune"};
  for (int body = 0; body < 15; ++body) {
    EXPECT_EQ(static_cast<int>(PlanetIdFromKey(enS::FromText(names[body]))), body);
    // Bit 30 of a key does not count in the lookup, so a name must be found with that bit set or
    // clear.
    EXPECT_EQ(static_cast<int>(PlanetIdFromKey(enS::FromText(names[body]) & ~0x40000000u)), body);
  }
}

TEST(AstroTables, NamedCases) {
  // The calls run while the table is built, so the text in "what" is the only thing that tells a
  // failing row apart.
  struct Case {
    const char* what;
    int got;
    int want;
  } cases[] = {
      {"SignRuler(Leo, 6)", SignRuler(kLeo, 6), kSun},
      {"SignRuler(Gemini, 1)", SignRuler(kGemini, 1), kChiron},
      {"SignRuler(12, 6)", SignRuler(12, 6), kNone},
      {"SignRuler(127, 6)", SignRuler(kNoSign, 6), kNone},
      {"SignRuler(239, 6)", SignRuler(239, 6), kNone},
      {"SignRuler(-1, 6)", SignRuler(-1, 6), kNone},
      {"SignRuler(Aries, -1)", SignRuler(kAries, -1), kNone},
      {"SecondRuler(Scorpio, 6)", SecondRuler(kScorpio, 6), kMars},
      {"SecondRuler(Taurus, 6)", SecondRuler(kTaurus, 6), kNone},
      {"SecondRuler(Aries, 5)", SecondRuler(kAries, 5), kNone},
      {"SecondRuler(12, 6)", SecondRuler(12, 6), kNone},
      {"BodyDignity(Sun, Leo)", BodyDignity(kSun, kLeo), kDignityOwnHouse},
      {"BodyDignity(Moon, Capricorn)", BodyDignity(kMoon, kCapricorn), kDignityExile},
      {"BodyDignity(Sun, 127)", BodyDignity(kSun, kNoSign), 0},
      {"BodyDignity(Sun, 12)", BodyDignity(kSun, 12), 0},
      {"BodyDignity(-1, Aries)", BodyDignity(-1, kAries), 0},
      {"BodyDignity(127, Aries)", BodyDignity(kNoPlanet, kAries), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(AstroTables, SignRulerOfEverySignUnderTypeTwoIsNone) {
  for (int sign = 0; sign < 12; ++sign) EXPECT_EQ(SignRuler(sign, 2), kNone) << sign;
}

TEST(AstroTables, SweepOverBodiesSignsAndTypes) {
  // The range takes in 127 and 239, which lie far past the last sign, as well as negative numbers,
  // so a lookup that indexes without a check is likely to show up here.
  for (int sign = -2; sign <= 240; ++sign) {
    for (int type = -1; type < kTypesToSweep; ++type) {
      const int ruler = SignRuler(sign, type);
      const int second = SecondRuler(sign, type);
      EXPECT_EQ(ruler, ExpectedRuler(sign, type)) << sign << " " << type;
      EXPECT_EQ(second, ExpectedSecondRuler(sign, type)) << sign << " " << type;
      // This holds even if the restated tables are edited: a ruler is the "none" value or a body
      // up to Chiron (13). Fortune (14) rules no sign.
      EXPECT_TRUE(ruler == kNone || (ruler >= 0 && ruler <= 13)) << sign << " " << type;
      EXPECT_TRUE(second == kNone || (second >= 0 && second <= 13)) << sign << " " << type;
    }
    for (int body = -2; body <= 128; ++body) {
      const bool inTable = body >= 0 && body <= 9 && sign >= 0 && sign <= 11;
      // Zero has two meanings: exile for a valid pair, such as the Moon in Capricorn, and the
      // answer for input outside the table. The dignities cannot be rebuilt from the ruler tables,
      // because Mercury is listed under both exile and fall in Sagittarius and in Pisces, yet
      // holds 1 in the first and 0 in the second.
      EXPECT_EQ(BodyDignity(body, sign), inTable ? kDignity[body][sign] : 0) << body << " " << sign;
    }
  }
}

TEST(AstroTables, PlanetGlyphCodes) {
  // The codes do not simply follow the body ids: the Sun and Moon are swapped at the start, and
  // the run ends at 171 for the lunar node.
  constexpr int kWant[15] = {162, 161, 163, 164, 165, 166, 167, 168,
                             169, 170, 171, 233, 234, 177, 240};
  for (int body = 0; body < 15; ++body) EXPECT_EQ(PlanetGlyphCode(body), kWant[body]) << body;
  for (int body : {15, 16, 127, 255, 1000, -1}) EXPECT_EQ(PlanetGlyphCode(body), 0) << body;
}

TEST(AstroTables, SignGlyphCodes) {
  // Sign codes are consecutive, from 145 for Aries to 156 for Pisces.
  for (int sign = 0; sign < 12; ++sign) EXPECT_EQ(SignGlyphCode(sign), 145 + sign);
  for (int sign : {12, 127, 239, -1}) EXPECT_EQ(SignGlyphCode(sign), 0) << sign;
}

TEST(AstroTables, GlyphCharTextInWeekdayOrder) {
  // The index is a weekday counted from Sunday, not a body id: index 2 is Tuesday and gives Mars
  // (165), whereas body 2 is Mercury (163).
  constexpr char16_t kWant[7] = {162, 161, 165, 163, 166, 164, 167};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GlyphCharText(i), std::u16string(1, kWant[i])) << i;
  EXPECT_EQ(GlyphCharText(2), std::u16string(1, char16_t(165)));
  EXPECT_EQ(GlyphCharText(7), u"");
  EXPECT_EQ(GlyphCharText(-1), u"");
}

TEST(AstroTables, YearRulers) {
  // The number taken modulo 7 is the year itself in the common era and the year less one before
  // it, as there is no year 0. So year 2 before the era gives 1, the Sun, the same as year 1 of
  // the era.
  struct Case {
    int year;
    bool commonEra;
    int code;
  } cases[] = {
      {2000, true, 167},  // 2000 mod 7 = 5: Saturn
      {1, true, 162},     // Sun
      {1, false, 165},    // n = 0: Mars
      {2, false, 162},    // n = 1: Sun
      {7, true, 165},     // Mars again
      {2, true, 164},     // Venus
      {3, true, 163},     // Mercury
      {4, true, 161},     // Moon
      {5, true, 167},     // Saturn
      {6, true, 166},     // Jupiter
      {2024, true, 162},  // 2024 mod 7 = 1: Sun
      {-3, true, 0},      // negative remainder: invalid
      {0, false, 0},      // n = -1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(YearRulerGlyphCode(c.year, c.commonEra), c.code) << c.year << " " << c.commonEra;
    // Code 0 must give an empty text; building a string from it would give one of length 1 that
    // holds a zero character.
    const std::u16string want = c.code ? std::u16string(1, char16_t(c.code)) : std::u16string();
    EXPECT_EQ(YearRulerGlyph(c.year, c.commonEra), want) << c.year << " " << c.commonEra;
  }
}

TEST(AstroTables, PlanetIdFromKey) {
  // Packed name keys of the English body names, worked out by hand.
  constexpr std::array<uint32_t, 15> kKeys = {0xF1A98000, 0xE54A4C00, 0xE4ABA357, 0xF6A9EB00,
                                              0xE46BE000, 0xDFAABB2A, 0xF06CEAF3, 0xF5734F58,
                                              0xE6AAE753, 0xEB1D6680, 0xE13A6400, 0xE2E8BB2D,
                                              0xF0A8AA6A, 0xD0D75E93, 0xD74BE753};
  for (int body = 0; body < 15; ++body) {
    EXPECT_EQ(PlanetIdFromKey(kKeys[body]), body);
    EXPECT_EQ(PlanetIdFromKey(kKeys[body] & ~0x40000000u), body) << "bit 30 clear";
  }
  // These near misses show that only bit 30 is ignored: the Sun's key fails with its lowest bit
  // changed (0xF1A98001) and with bit 31 cleared (0x71A98000).
  for (uint32_t key : {0u, 0xC0000000u, 0x80000000u, 0xF1A98001u, 0x71A98000u, 0x40000000u}) {
    EXPECT_EQ(PlanetIdFromKey(key), kNoPlanet) << std::hex << key;
  }
}

}  // namespace
