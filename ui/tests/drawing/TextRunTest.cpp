/*
 * Draws the same texts once with DrawStringAt() and once through a TextRun, and requires identical
 * pixels. Each entry of Cases() is combined with each of kSettings, and Painted() prepares an
 * equal white picture for both ways of drawing. DrawStringAt() receives the raw text, whereas the
 * run receives what ShownText() made of it.
 */
#include "ui/drawing/TextRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <functional>
#include <string>
#include <vector>

#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// `text` may hold glyph codes, such as 163 (0xA3), that still have to be mapped for display.
struct Case {
  const char* name;
  QFont font;
  std::u16string text;
};

// The fonts are made on each call, after the test has loaded the symbol fonts; a global table
// would make them before main().
std::vector<Case> Cases() {
  QFont bold = MakeFont(u"Tahoma", 9, kFontBold, false);
  return {
      {"digits", MakeFont(u"Tahoma", 9, 0, false), u"123"},
      {"scaled small text", MakeFont(u"Tahoma", 9 * 0.45 * 1.37, 0, false), u"27"},
      {"mark", MakeFont(u"Tahoma", 6.1, 0, false), u"R"},
      {"cyrillic", MakeFont(u"Tahoma", 9 * 1.21, 0, false), u"БК Центр"},
      {"bold", bold, u"Инь, Ян"},
      {"lines", MakeFont(u"Tahoma", 10, 0, false), u"one\ntwo lines\n3"},
      {"trailing spaces", MakeFont(u"Tahoma", 10, 0, false), u" a b  "},
      {"glyph", MakeFont(kSymbolFace, 16 * 1.37, 0, true), std::u16string(1, char16_t(163))},
      {"glyphs", MakeFont(kSymbolFace, 9.5, 0, true), u"\u00A3\u00A4\u00A5"},
      {"tab", MakeFont(u"Tahoma", 10, 0, false), u"a\tb"},
      {"italic underlined", MakeFont(u"Tahoma", 10, kFontItalic | kFontUnderline, false), u"Ab"},
  };
}

struct Setting {
  const char* name;
  double dpi;
  QPainter::RenderHints hints;
  QTransform transform;
};

const Setting kSettings[] = {
    {"96 dpi smoothed", 96, QPainter::Antialiasing | QPainter::TextAntialiasing, {}},
    {"96 dpi plain", 96, {}, {}},
    {"300 dpi scaled", 300, QPainter::Antialiasing | QPainter::TextAntialiasing,
     QTransform::fromScale(1.5, 1.5)},
};

// A white picture of the setting with `draw` painted on it.
QImage Painted(const Setting& setting, const std::function<void(QPainter&)>& draw) {
  QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
  // Dots per inch become dots per metre, rounded to the nearest: 96 / 0.0254 = 3779.5 gives 3780.
  // This must precede the painter, because Qt sizes point fonts by the device's resolution.
  const int perMeter = int(setting.dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(perMeter);
  image.setDotsPerMeterY(perMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHints(setting.hints);
  painter.setTransform(setting.transform);
  draw(painter);
  return image;
}

TEST(TextRun, DrawsTheSamePixelsAsTheTextDrawing) {
  ASSERT_TRUE(LoadSymbolFonts());
  for (const Setting& setting : kSettings) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(setting.name) + ", " + c.name);
      const QString shown = ShownText(c.font, c.text);
      // Fractional places reveal rounding that differs between the two ways; scaled by 1.5, even
      // (3, 4) lands on (4.5, 6).
      const std::vector<QPointF> places = {{3, 4}, {10.37, 7.61}, {41.5, 20.25}};
      // White leaves no mark on the white ground, so a run that held on to its first colour would
      // lose the later texts. The translucent red would come out too strong if drawn twice.
      const std::vector<QColor> colours = {Qt::white, Qt::blue, QColor(200, 0, 0, 160)};
      const QImage expected = Painted(setting, [&](QPainter& painter) {
        painter.setPen(Qt::green);  // kept, as the font is
        for (size_t i = 0; i < places.size(); ++i) {
          DrawStringAt(painter, c.font, colours[i], places[i].x(), places[i].y(), c.text);
        }
        painter.drawLine(0, 89, 159, 89);
      });
      const QImage actual = Painted(setting, [&](QPainter& painter) {
        painter.setPen(Qt::green);
        // One run serves all three places and colours, so drawing must not use it up.
        const TextRun run(painter, c.font, shown);
        for (size_t i = 0; i < places.size(); ++i) {
          run.Draw(painter, colours[i], places[i].x(), places[i].y());
        }
        // Without scaling this is the last of the 90 rows, where a pen not restored to green would
        // show.
        painter.drawLine(0, 89, 159, 89);
      });
      EXPECT_TRUE(actual == expected);
      // Keeps two equally blank pictures from passing.
      EXPECT_NE(expected, Painted(setting, [](QPainter&) {}));
    }
  }
}

TEST(TextRun, AnEmptyTextDrawsNothing) {
  const Setting& setting = kSettings[0];
  const QImage blank = Painted(setting, [](QPainter&) {});
  const QImage drawn = Painted(setting, [](QPainter& painter) {
    // An empty run must still be possible to build and draw, leaving each pixel white.
    const TextRun run(painter, MakeFont(u"Tahoma", 9, 0, false), QString());
    run.Draw(painter, Qt::black, 5, 5);
  });
  EXPECT_TRUE(drawn == blank);
}

}  // namespace
