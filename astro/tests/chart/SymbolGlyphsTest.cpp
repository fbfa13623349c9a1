/*
 * Pins the mapping from the chart font's character codes to Unicode symbols, and the font face
 * chosen for each symbol in documents. The expected pairs are written out in full and compared
 * with the table in both directions. Codes produced by the engine for bodies and signs must be in
 * the table, and characters outside it must come back unchanged.
 */
#include <gtest/gtest.h>

#include <set>

#include "astro/chart/AstroTables.h"
#include "astro/chart/SymbolGlyphs.h"

namespace {

TEST(SymbolGlyphs, EveryCodeHasItsCharacter) {
  struct Case {
    char16_t code;
    char16_t character;
  };
  const Case cases[] = {
      // bodies
      {161, u'☽'},
      {162, u'☉'},
      {163, u'☿'},
      {164, u'♀'},
      {165, u'♂'},
      {166, u'♃'},
      {167, u'♄'},
      {168, u'♅'},
      {169, u'♆'},
      {170, u'♇'},
      {171, u'☊'},
      {177, u'⚷'},
      {233, u'⚸'},
      {234, u'⯝'},
      {240, u'⊗'},
      // signs
      {145, u'♈'},
      {146, u'♉'},
      {147, u'♊'},
      {148, u'♋'},
      {149, u'♌'},
      {150, u'♍'},
      {151, u'♎'},
      {152, u'♏'},
      {153, u'♐'},
      {154, u'♑'},
      {155, u'♒'},
      {156, u'♓'},
      // aspects
      {194, u'☌'},
      {195, u'☍'},
      {196, u'△'},
      {197, u'□'},
      {198, u'⚹'},
      {199, u'∠'},
      {200, u'⚺'},
      {201, u'⚻'},
      {202, u'⯵'},
      {203, u'⚼'},
      {241, u'⯸'},
      {243, u'⯴'},
      {246, u'⯷'},
      {247, u'⬠'},
      {204, u'⑦'},
      {242, u'⑺'},
      {244, u'❼'},
      {245, u'⓻'},
      // body marks
      {0x7B, u'★'},
      {0x7C, u'✦'},
      {0x7D, u'✧'},
      {0x7E, u'+'},
      {0x7F, u'−'},
      {0x80, u'±'},
      {0x81, u'∓'},
  };
  // The code is printed as a number on failure, because many of these codes have no readable
  // character.
  for (const Case& c : cases) EXPECT_EQ(GlyphCharacter(c.code), c.character) << int(c.code);

  // Equal sizes make the check complete: an entry added to the table without a case here fails,
  // though the loop above would still pass.
  ASSERT_EQ(GlyphTable().size(), std::size(cases));
  std::set<char16_t> characters;
  for (const GlyphEntry& entry : GlyphTable()) {
    EXPECT_EQ(GlyphCharacter(entry.code), entry.character);
    characters.insert(entry.character);
  }
  EXPECT_EQ(characters.size(), GlyphTable().size());  // no two codes share a character
}

TEST(SymbolGlyphs, TheEngineCodesAllHaveCharacters) {
  for (int body = 0; body < 15; ++body) {
    // An unknown code is returned unchanged, so a result that differs from the code proves that
    // the table has an entry for it.
    EXPECT_NE(GlyphCharacter(PlanetGlyphCode(body)), PlanetGlyphCode(body)) << body;
  }
  for (int sign = 0; sign < 12; ++sign) {
    // Unicode places the twelve signs in a row from U+2648, so sign 0 gives U+2648 and sign 11
    // gives U+2653.
    EXPECT_EQ(GlyphCharacter(SignGlyphCode(sign)), char16_t(0x2648 + sign));
  }
}

TEST(SymbolGlyphs, BodiesAndSignsStandInDejaVuSansButSelene) {
  for (int body = 0; body < 15; ++body) {
    EXPECT_EQ(GlyphDocumentFace(PlanetGlyphCode(body)),
              body == 12 ? GlyphFace::kNotoSansSymbols2 : GlyphFace::kDejaVuSans)
        << body;
  }
  for (int sign = 0; sign < 12; ++sign) {
    EXPECT_EQ(GlyphDocumentFace(SignGlyphCode(sign)), GlyphFace::kDejaVuSans) << sign;
  }
  EXPECT_EQ(GlyphDocumentFace(198), GlyphFace::kNotoSansSymbols);  // sextile
  // A plain letter is in no symbol table and takes the default face.
  EXPECT_EQ(GlyphDocumentFace(u'A'), GlyphFace::kDejaVuSans);
}

TEST(SymbolGlyphs, OtherCharactersPassThrough) {
  // The numeric values lie just outside the runs of codes: 0x7A and 0x82 enclose 0x7B to 0x81, and
  // 144 and 157 enclose 145 to 156. Characters that are already symbols, such as U+2648, must not
  // be mapped again.
  for (char16_t c : {u'0', u'9', u'a', u'Z', u'Я', u'°', u'\u260C', u'\u2648', char16_t(0x7A),
                     char16_t(0x82), char16_t(144), char16_t(157), char16_t(160), char16_t(172),
                     char16_t(205), char16_t(248), char16_t(0)}) {
    EXPECT_EQ(GlyphCharacter(c), c) << int(c);
  }
  // 0xA2 is code 162, 0x91 is 145 and 0xC2 is 194. The digits, the spaces and the degree sign
  // between them stay as they are.
  EXPECT_EQ(SymbolText(u"\u00A2 \u0091 12°\u00C2"), u"☉ ♈ 12°☌");
  EXPECT_EQ(SymbolText(u""), u"");
}

}  // namespace
