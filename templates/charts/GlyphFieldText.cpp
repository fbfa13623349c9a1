/*
 * Turns the glyph code of a chart symbol into the text a template field writes. The published
 * output mode picks the form: RTF gets a character escape in the font of the glyph's face, HTML an
 * entity, and the other modes fall through to a search by code for the name of the body or sign.
 * Code 0 gives an empty text before any table is asked.
 */
#include "templates/charts/GlyphFieldText.h"

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/SymbolGlyphs.h"
#include "templates/engine/DocumentFaces.h"
#include "templates/expressions/OutputMode.h"

namespace {

// GlyphFieldText casts one enum to the other through int, so the two must number these faces
// alike.
static_assert(int(GlyphFace::kDejaVuSans) == int(DocumentFace::kDejaVuSans) &&
                  int(GlyphFace::kNotoSansSymbols) == int(DocumentFace::kNotoSansSymbols) &&
                  int(GlyphFace::kNotoSansSymbols2) == int(DocumentFace::kNotoSansSymbols2),
              "the glyph table's faces are the document faces");

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// "{\f<n>\uc1\u<N>?}": RTF writes the character as a signed 16-bit number.
std::u16string RtfGlyph(char16_t character, DocumentFace face) {
  const int font = PublishedFaceFont(face);
  MarkDocumentFaceUsed(face);
  // 9737 stays as it is, while 61440 (hexadecimal F000) becomes -4096.
  const int number = character > 32767 ? int(character) - 65536 : int(character);
  std::string rtf = "{";
  if (font >= 0) rtf += "\\f" + std::to_string(font);
  rtf += "\\uc1\\u" + std::to_string(number) + "?}";
  return Ascii(rtf);
}

}  // namespace

std::u16string GlyphName(uint8_t code) {
  if (code == 0) return {};
  for (int body = 0; body < kPlanetCount; ++body) {
    if (PlanetGlyphCode(body) == code) return std::u16string(PlanetName(body, false));
  }
  for (int sign = 0; sign < 12; ++sign) {
    if (SignGlyphCode(sign) == code) return std::u16string(SignName(sign));
  }
  return {};
}

std::u16string GlyphFieldText(uint8_t code) {
  if (code == 0) return {};
  const char16_t character = GlyphCharacter(char16_t(code));
  switch (PublishedOutputMode()) {
    case TemplateOutputMode::kRtf:
      return RtfGlyph(character, DocumentFace(int(GlyphDocumentFace(char16_t(code)))));
    case TemplateOutputMode::kHtml:
      return Ascii("&#" + std::to_string(int(character)) + ";");
    case TemplateOutputMode::kText:
    case TemplateOutputMode::kNone:
      break;
  }
  return GlyphName(code);
}
