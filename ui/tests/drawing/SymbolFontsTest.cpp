/*
 * Renders short texts on a small white surface and judges the symbol fonts, the mapping of glyph
 * codes and the text drawing by the resulting pixels and by what Qt reports about fonts. Picture
 * tests send a font through Drawn(), then compare whole images or reduce them to a rectangle with
 * Ink(). The other tests query font properties, resources and colours directly. Loaded fonts and
 * the ready flag outlive a single test, so the flag's test has to put its value back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "astro/chart/SymbolGlyphs.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFonts.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// setPixelSize() replaces the 8 points given to MakeFont(), so the glyph size does not depend on a
// resolution.
QFont SymbolFontOfPixels(int pixels) {
  QFont font = MakeFont(kSymbolFace, 8, 0, false);
  font.setPixelSize(pixels);
  return font;
}

// The picture of `text` drawn in black at (4, 4) of a white 40 × 40 surface.
QImage Drawn(const QFont& font, std::u16string_view text) {
  COstrelDC dc;
  EXPECT_TRUE(dc.CreateSurface(40, 40));
  dc.Fill(0xFFFFFFFF);
  {
    // The inner block ends the painter before the surface's image is read.
    QPainter painter(&dc.Image());
    DrawStringAt(painter, font, Qt::black, 4, 4, text);
  }
  // The deep copy keeps the pixels valid after the surface is destroyed on return.
  return dc.ArgbImage().copy();
}

// The rectangle of the pixels that are not white; empty when there are none.
QRect Ink(const QImage& image) {
  // A null QRect united with a pixel gives just that pixel, so no start value is needed: ink at
  // (4, 6) and (7, 5) gives left 4, top 5, right 7, bottom 6.
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != 0xFFFFFFFFu) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST(SymbolFonts, EmbeddedFontsLoadFromMemory) {
  EXPECT_TRUE(LoadSymbolFonts());
  EXPECT_TRUE(LoadSymbolFonts());  // once is enough; later calls agree
  const QStringList families = QFontDatabase::families();
  for (const QString& family : SymbolFamilies()) {
    EXPECT_TRUE(families.contains(family)) << family.toStdString();
  }
  // The order counts as well as the names, since this is a list comparison.
  EXPECT_EQ(SymbolFamilies(),
            (QStringList{"DejaVu Sans", "Noto Sans Symbols", "Noto Sans Symbols2"}));
}

TEST(SymbolFonts, LicencesTravelWithTheFonts) {
  LoadSymbolFonts();
  // Paths starting with ":/" are Qt resources inside the program, so a licence left out of the
  // resources fails at open().
  for (const auto& [name, words] : {std::pair{":/licences/DejaVu.txt", "Bitstream"},
                                    std::pair{":/licences/Noto.txt", "Open Font License"}}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(file.readAll().contains(words)) << name;
  }
}

TEST(SymbolFonts, SubstitutesTheFacesTheWindowsName) {
  // QFontInfo names the family Qt really matched, while QFont::family() would only repeat the name
  // asked for.
  EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "DejaVu Sans");
  EXPECT_EQ(QFontInfo(QFont("MS Shell Dlg")).family(), "DejaVu Sans");
  EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(MakeFont(u"Tahoma", 8, 0, false)).family(), "DejaVu Sans");
}

TEST(SymbolFonts, EveryGlyphDrawsItsOwnPicture) {
  const QFont font = SymbolFontOfPixels(24);
  std::map<QByteArray, int> pictures;
  for (const GlyphEntry& entry : GlyphTable()) {
    const QImage image = Drawn(font, std::u16string(1, entry.code));
    EXPECT_FALSE(Ink(image).isEmpty()) << "code " << int(entry.code);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    // emplace() keeps an existing entry, so on a clash `at` holds the earlier code with the same
    // pixels and the message can name both.
    const auto [at, added] = pictures.emplace(bytes, entry.code);
    EXPECT_TRUE(added) << "codes " << int(entry.code) << " and " << at->second << " look alike";
  }
}

TEST(SymbolFonts, DocumentFaceIsTheFirstEmbeddedFaceWithTheCharacter) {
  ASSERT_TRUE(LoadSymbolFonts());
  // The position in this vector is the face number that GlyphDocumentFace() returns, so the files
  // must stay in that order.
  std::vector<QRawFont> faces;
  for (const char* name : {":/fonts/DejaVuSans.ttf", ":/fonts/NotoSansSymbols-Regular.ttf",
                           ":/fonts/NotoSansSymbols2-Regular.ttf"}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // A raw font answers for its one file alone; a QFont could borrow a missing character from
    // another family. The size 12 has no bearing on which characters are supported.
    faces.emplace_back(file.readAll(), 12);
    ASSERT_TRUE(faces.back().isValid()) << name;
  }
  for (const GlyphEntry& entry : GlyphTable()) {
    const int face = int(GlyphDocumentFace(entry.code));
    ASSERT_EQ(face, int(entry.face));
    EXPECT_TRUE(faces[std::size_t(face)].supportsCharacter(QChar(entry.character)))
        << "code " << int(entry.code);
    // For face 2 the character must be absent from faces 0 and 1; for face 0 the loop does not
    // run.
    for (int earlier = 0; earlier < face; ++earlier) {
      EXPECT_FALSE(faces[std::size_t(earlier)].supportsCharacter(QChar(entry.character)))
          << "code " << int(entry.code) << " is in face " << earlier;
    }
  }
}

TEST(SymbolFonts, OnlyGlyphCodesAreMapped) {
  const QFont font = SymbolFontOfPixels(24);
  // Code 0x91 becomes U+2648 and 0xA2 becomes U+2609, but the degree sign, 0xB0, lies between such
  // codes and must stay as it is.
  EXPECT_EQ(ShownText(font, u"\u0091"), QString(QChar(0x2648)));
  EXPECT_EQ(ShownText(font, u"12abЯ°\u260C"), QString::fromUtf16(u"12abЯ°\u260C"));
  EXPECT_EQ(ShownText(font, u"\u00A2 5"), QString::fromUtf16(u"\u2609 5"));
  // A plain font shows the codes as they are.
  EXPECT_EQ(ShownText(MakeFont(u"DejaVu Sans", 10, 0, false), u"\u0091"), QString(QChar(0x91)));

  EXPECT_EQ(QFontMetricsF(font).horizontalAdvance(QString(QChar(0x91))), 0);  // a raw code
  // MeasureString() maps the code before measuring, hence a width here although the raw code above
  // has none.
  EXPECT_GT(MeasureString(font, u"\u0091").width(), 0);
  EXPECT_EQ(MeasureString(font, u"\u0091"), MeasureString(font, u"\u2648"));
  // Characters outside the table pass through and draw as themselves.
  EXPECT_EQ(Drawn(font, u"\u260C"), Drawn(font, u"\u00C2"));
  // 18 points at 96 dots per inch are 18 × 96 / 72 = 24 pixels, the size of `font`, so ordinary
  // characters must match DejaVu Sans exactly.
  EXPECT_EQ(Drawn(font, u"7°"), Drawn(MakeFont(u"DejaVu Sans", 18, 0, false), u"7°"));
}

TEST(Drawing, FontsFromTheirEntries) {
  // Either the face name or the last argument is enough to make a symbol font.
  const QFont symbol = MakeFont(u"Velmora", 12, 0, false);
  EXPECT_TRUE(IsSymbolFont(symbol));
  EXPECT_TRUE(IsSymbolFont(MakeFont(u"Tahoma", 12, 0, true)));
  const QFont plain = MakeFont(u"Tahoma", 10.5, kFontBold | kFontItalic, false);
  EXPECT_FALSE(IsSymbolFont(plain));
  // The font keeps the requested name; the substitute appears only through QFontInfo.
  EXPECT_EQ(plain.family(), "Tahoma");
  EXPECT_DOUBLE_EQ(plain.pointSizeF(), 10.5);
  EXPECT_TRUE(plain.bold());
  EXPECT_TRUE(plain.italic());
  EXPECT_FALSE(plain.underline());
  const QFont lined = MakeFont(u"Arial", 9, kFontUnderline | kFontStrikeout, false);
  EXPECT_FALSE(lined.bold());
  EXPECT_TRUE(lined.underline());
  EXPECT_TRUE(lined.strikeOut());
}

TEST(Drawing, PointsAreMeasuredAtNinetySixDotsPerInch) {
  // 18 points are 24 pixels on a surface, whatever the screen.
  const QFont points = MakeFont(u"DejaVu Sans", 18, 0, false);
  QFont pixels = points;
  pixels.setPixelSize(24);
  EXPECT_EQ(MeasureString(points, u"Формула 123"), MeasureString(pixels, u"Формула 123"));
  EXPECT_EQ(Drawn(points, u"Формула"), Drawn(pixels, u"Формула"));
  const QSizeF two = MeasureString(points, u"a\nb");
  // The factor 1.5 proves that the newline starts a second line without fixing the exact line
  // spacing.
  EXPECT_GT(two.height(), 1.5 * MeasureString(points, u"a").height());
}

TEST(Drawing, TextBoxStartsAtThePointGiven) {
  const QFont font = MakeFont(u"DejaVu Sans", 12, 0, false);
  const QSizeF box = MeasureString(font, u"Hg");
  const QImage image = Drawn(font, u"Hg");
  const QRect ink = Ink(image);
  ASSERT_FALSE(ink.isEmpty());
  // The box starts at 4; up to 2 pixels are allowed for the blank space left of the H.
  EXPECT_GE(ink.left(), 4);
  EXPECT_LE(ink.left(), 6);
  EXPECT_GE(ink.top(), 4);
  // The extra pixel allows for smoothed edges and for a box of fractional size.
  EXPECT_LE(ink.right(), 4 + box.width() + 1);
  EXPECT_LE(ink.bottom(), 4 + box.height() + 1);
  EXPECT_GT(ink.bottom(), 4 + box.height() / 2);  // the descender reaches the lower half

  // The painter keeps its own font and pen.
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(10, 10));
  QPainter painter(&dc.Image());
  const QFont before = painter.font();
  // Red differs from the blue of the text, so a pen left changed would be noticed.
  painter.setPen(Qt::red);
  DrawStringAt(painter, font, Qt::blue, 0, 0, u"x");
  EXPECT_EQ(painter.font(), before);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
}

TEST(Drawing, Colours) {
  EXPECT_EQ(ColourFromArgb(0x80112233).rgba(), 0x80112233u);
  // A COLORREF holds red in its lowest byte, so 0x332211 turns into 0x112233; the top byte is
  // dropped and alpha becomes 0xFF.
  EXPECT_EQ(ArgbFromColorref(0x00332211), 0xFF112233u);
  EXPECT_EQ(ArgbFromColorref(0xAA332211), 0xFF112233u);
  EXPECT_EQ(ColourFromColorref(0x00F5F5F5).rgba(), 0xFFF5F5F5u);
  EXPECT_EQ(ColourFromColorref(0x000000FF), QColor(255, 0, 0));
  EXPECT_EQ(MenuColour(), QApplication::palette().color(QPalette::Window));
  EXPECT_EQ(WindowColour(), QApplication::palette().color(QPalette::Base));
}

TEST(Drawing, ReadyFlag) {
  // Expects that nothing earlier in the process has set the flag.
  EXPECT_FALSE(DrawingReady());
  SetDrawingReady(true);
  EXPECT_TRUE(DrawingReady());
  SetDrawingReady(false);
  EXPECT_FALSE(DrawingReady());
}

}  // namespace
