// The text blocks: natural size, the fit rule, drawing into the back buffer at a size, print
// mode, painting with the block's handles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <cmath>

#include "ui/blocks/CTextWindow.h"
#include "ui/drawing/Drawing.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// Drawing is ready for the test's lifetime.
class TextBlock : public testing::Test {
 protected:
  // Drawing readiness is switched on and off around each test of the fixture, so a test that
  // changes the flag itself, as NothingIsMeasuredOrDrawnBeforeDrawingIsReady does, does not pass
  // its state on to the next one.
  void SetUp() override { SetDrawingReady(true); }
  void TearDown() override { SetDrawingReady(false); }
};

// The smallest rectangle holding the pixels that differ from `background`.
QRect InkBox(const COstrelDC& surface, uint32_t background) {
  // A default QRect is null, and joining it with a 1 × 1 rectangle gives that rectangle, so the
  // box starts at the first differing pixel and grows. With no differing pixel it stays invalid,
  // which callers check with isValid(). The comparison takes in the alpha byte as well as the
  // colour.
  QRect box;
  const QImage& image = surface.ArgbImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// A shown text block `width` × `height` pixels with `text`.
struct ShownBlock {
  QWidget host;
  CTextWindow block;
  // The order of the members matters: block is declared after host and so is destroyed first,
  // while the widget it was created on still exists. The events are processed at the end so that
  // the show and resize have been delivered before a test looks at the back buffer.
  ShownBlock(std::u16string text, int width, int height) {
    host.resize(800, 400);
    block.Create(&host);
    block.setGeometry(0, 0, width, height);
    block.SetText(std::move(text));
    host.show();
    QApplication::processEvents();
  }
};

TEST_F(TextBlock, ConstructionDefaults) {
  CTextWindow block;
  EXPECT_EQ(block.FontFace(), u"Arial");
  EXPECT_EQ(block.FontSize(), 12);
  EXPECT_EQ(block.Background(), 0xFFFFFFu);
  // Other tests build on these defaults: the margin of 2 makes 4 pixels the limit at which nothing
  // is drawn, and Arial 12 is the font the fill test measures with.
  EXPECT_EQ(block.Margin(), 2);
  EXPECT_FALSE(block.Bold());
  EXPECT_FALSE(block.Italic());
  EXPECT_FALSE(block.PrivateFace());
  EXPECT_EQ(block.AspectRatio(), 1.0f);
  EXPECT_TRUE(block.Text().empty());
}

TEST_F(TextBlock, MeasureNaturalAddsTheMargins) {
  const struct {
    std::u16string text;
    int size;
    bool bold;
    int margin;
  } cases[] = {{u"Иванов Иван", 12, false, 2},
               {u"01.02.2000, 10:00:00", 20, true, 5},
               {u"Москва", 8, false, 0}};
  for (const auto& c : cases) {
    CTextWindow block;
    block.SetFont(u"Arial", c.size, c.bold, false, false);
    block.SetMargin(c.margin);
    block.SetText(c.text);
    const QSizeF measured =
        MeasureString(MakeFont(u"Arial", c.size, c.bold ? kFontBold : 0, false), c.text);
    // The fraction of the measured size is cut off, not rounded: a text measured 75.8 wide with a
    // margin of 2 gives 75 + 4 = 79.
    EXPECT_EQ(block.NaturalWidth(), int(measured.width()) + 2 * c.margin);
    EXPECT_EQ(block.NaturalHeight(), 2 * c.margin + int(measured.height()));
    // Without this check, a measurement of zero on both sides would satisfy the two equalities
    // above.
    EXPECT_GT(block.NaturalWidth(), 2 * c.margin);
  }
  CTextWindow empty;
  empty.SetText(u"Имя");
  // The text is set and then cleared, so a size kept from the earlier text would show. An empty
  // text has no margins either: the result is 0, not 2 * 2 = 4.
  empty.SetText(u"");
  EXPECT_EQ(empty.NaturalWidth(), 0);
  EXPECT_EQ(empty.NaturalHeight(), 0);
}

TEST_F(TextBlock, NothingIsMeasuredOrDrawnBeforeDrawingIsReady) {
  SetDrawingReady(false);
  ShownBlock shown(u"Иванов", 200, 50);
  EXPECT_EQ(shown.block.NaturalWidth(), 0);
  EXPECT_EQ(shown.block.NaturalHeight(), 0);
  EXPECT_FALSE(InkBox(shown.block.BackBuffer(), 0xFFFFFFFF).isValid());
}

TEST_F(TextBlock, AnEmptyTextPaintsOnlyTheBackground) {
  ShownBlock shown(u"", 120, 40);
  // The bytes are in the opposite order to Qt's pixels: blue 0x33, green 0x66 and red 0x99 here
  // become 0xFF996633 in the grabbed image.
  shown.block.SetBackground(0x00336699);  // 0x00BBGGRR
  // Qt sends no resize event for an unchanged size, so the width goes from 120 to 121 to have the
  // block resized after the colour is set.
  shown.block.resize(121, 40);
  QApplication::processEvents();
  const QImage grabbed = testsupport::GrabWidget(shown.block);
  for (int y = 0; y < grabbed.height(); ++y) {
    for (int x = 0; x < grabbed.width(); ++x) ASSERT_EQ(grabbed.pixel(x, y), 0xFF996633u);
  }
}

// The fit works on plain numbers, so the drawing fixture is not needed. In the first case the
// ratios are 200 / 100 = 2 and 60 / 20 = 3; the smaller one gives 12 * 2 = 24. An exact match on
// one side returns the size unchanged: for 100 × 10 the smaller ratio would give 6, but 12 is
// expected.
TEST(TextFit, ScalesByTheSmallerRatio) {
  const struct {
    double size, measuredWidth, measuredHeight, availableWidth, availableHeight, expected;
  } cases[] = {
      {12, 100, 20, 200, 60, 24},      // width first
      {12, 100, 20, 400, 30, 18},      // height first
      {12, 100, 20, 50, 30, 6},        // shrinking
      {12, 100, 20, 100, 10, 12},      // width exact: kept although the height does not fit
      {12, 100, 20, 30, 20, 12},       // height exact: kept although the width does not fit
      {10, 80.5, 16.25, 161, 65, 20},  // fractional measurements
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CTextWindow::FitFontSize(c.size, c.measuredWidth, c.measuredHeight,
                                              c.availableWidth, c.availableHeight),
                     c.expected)
        << c.availableWidth << " " << c.availableHeight;
  }
}

TEST_F(TextBlock, TheTextFillsTheBlockWhenGrownAndShrunk) {
  const std::u16string text = u"Иванов Иван Иванович";
  ShownBlock shown(text, 200, 50);
  const int m = shown.block.Margin();
  const struct {
    int width, height;
  } sizes[] = {{200, 50}, {400, 100}, {200, 50}, {400, 40}, {600, 30}};
  // One block goes through the sizes in turn, coming back to 200 × 50 after 400 × 100, so a font
  // size left over from the larger block would break the limits below.
  for (const auto& s : sizes) {
    shown.block.resize(s.width, s.height);
    QApplication::processEvents();
    ASSERT_EQ(shown.block.BackBuffer().Width(), s.width);
    const QRect ink = InkBox(shown.block.BackBuffer(), 0xFFFFFFFF);
    ASSERT_TRUE(ink.isValid());
    EXPECT_NEAR(ink.left(), m, 3);
    EXPECT_GE(ink.top(), m - 1);
    EXPECT_LE(ink.right() + 1, s.width - m + 3);
    EXPECT_LE(ink.bottom() + 1, s.height - m + 3);
    // The measured box at the fitted size touches one side: the ink reaches the width, or the
    // text box the height (the ink of a line is lower than its box).
    const QFont set = MakeFont(u"Arial", 12, 0, false);
    const QSizeF measured = MeasureString(set, text);
    const double ratio =
        std::min((s.height - 2 * m) / measured.height(), (s.width - 2 * m) / measured.width());
    // The ratio is the minimum of the two, so this holds exactly when the width is the side that
    // limits the text, the same choice the block has to make.
    const bool widthFirst = (s.width - 2 * m) / measured.width() <= ratio;
    if (widthFirst) {
      // Whole within the margin; the font's sizes step, so a few per cent may stay free.
      EXPECT_LE(ink.right() + 1, s.width - m) << s.width << "x" << s.height;
      // For a block 400 wide with margin 2, the ink has to end between 398 * 0.96 = 382.08 and
      // 398.
      EXPECT_GE(ink.right() + 1, (s.width - m) * 0.96) << s.width << "x" << s.height;
    } else {
      EXPECT_LT(ink.right() + 1, s.width - m - 3);
      EXPECT_GT(ink.height(), (s.height - 2 * m) / 2);
    }
    // The proportion comes from the text without margins at its own font size, so it has to stay
    // the same through all these resizes.
    EXPECT_FLOAT_EQ(shown.block.AspectRatio(), float(measured.width() / measured.height()));
  }
}

TEST_F(TextBlock, TheTextIsDrawnInItsColourOnAnOpaqueBuffer) {
  ShownBlock shown(u"ИИИ", 120, 60);
  shown.block.SetTextColour(0x20, 0x40, 0x80);
  shown.block.SetText(u"ИИИ");
  const QImage& image = shown.block.BackBuffer().ArgbImage();
  int textPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ASSERT_EQ(qAlpha(image.pixel(x, y)), 255);
      // Antialiased edge pixels are blends with the background, so just the pixels fully covered
      // by a stroke match the exact colour and are counted.
      if (image.pixel(x, y) == 0xFF204080u) ++textPixels;
    }
  }
  EXPECT_GT(textPixels, 50);
}

TEST_F(TextBlock, ABlockNoLargerThanTwiceTheMarginDrawsNothing) {
  // With the default margin of 2, a side of 4 leaves 4 - 2 * 2 = 0 pixels and a side of 3 leaves
  // -1. The first two sizes fail on one side alone, which must be enough to draw nothing.
  const struct { int width, height; } sizes[] = {{4, 40}, {100, 4}, {3, 3}, {4, 4}};
  for (const auto& s : sizes) {
    CTextWindow block;
    block.SetText(u"Москва");
    QImage image(s.width, s.height, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFF);
    QPainter painter(&image);
    block.DrawTo(painter, s.width, s.height);
    painter.end();
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu);
    }
  }
}

TEST_F(TextBlock, PrintToDrawsWithThePrintFlagAndClearsIt) {
  CTextWindow block;
  block.SetText(u"Санкт-Петербург");
  QImage page(300, 80, QImage::Format_ARGB32);
  page.fill(0xFFFFFFFF);
  QPainter painter(&page);
  // The hint is set on this painter and not on the one used for DrawTo, yet the two images must be
  // equal, so the caller's hint must not affect the result.
  painter.setRenderHint(QPainter::Antialiasing, true);
  block.PrintTo(painter, 300, 80);
  painter.end();
  EXPECT_FALSE(block.PrintMode());
  QImage drawn(300, 80, QImage::Format_ARGB32);
  drawn.fill(0xFFFFFFFF);
  QPainter direct(&drawn);
  block.DrawTo(direct, 300, 80);
  direct.end();
  EXPECT_EQ(page, drawn);
  // Two blank pages would also be equal, so the ink is counted too.
  int ink = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 300; ++x) ink += page.pixel(x, y) != 0xFFFFFFFFu;
  }
  EXPECT_GT(ink, 100);
}

TEST_F(TextBlock, ALongTextStaysWithinItsBlockAtEverySize) {
  // The landscape page's date, name and place blocks at 600 dpi, and on screen.
  const struct {
    std::u16string text;
    int width, height;
  } cases[] = {
      {u"17 декабря 2026 г. 22:34:56 GMT(+5:00)", 2768, 334},
      {u"17 сентября 2026 г. 22:34:56 GMT(-10:30)", 2768, 334},
      {u"17 декабря 2026 г. 22:34:56 GMT(+5:00)", 448, 54},
      {u"Иванов Иван Иванович", 3083, 172},
      {u"Москва (55n45, 37e37)", 3595, 129},
      {u"Москва (55n45, 37e37)", 300, 13},
  };
  for (const auto& c : cases) {
    CTextWindow block;
    block.SetText(c.text);
    COstrelDC surface;
    ASSERT_TRUE(surface.CreateSurface(c.width, c.height));
    surface.Fill(0xFFFFFFFF);
    {
      // The inner scope ends the painter before the surface's pixels are read.
      QPainter painter(&surface.Image());
      block.PrintTo(painter, c.width, c.height);
    }
    const QRect ink = InkBox(surface, 0xFFFFFFFF);
    ASSERT_TRUE(ink.isValid()) << c.width;
    EXPECT_LE(ink.right() + 1, c.width - block.Margin()) << c.width << "x" << c.height;
    EXPECT_LE(ink.bottom() + 1, c.height) << c.width << "x" << c.height;
    // Still fitted: the text fills most of the block's width or height.
    EXPECT_TRUE(ink.width() > c.width * 0.9 || ink.height() > c.height * 0.5)
        << c.width << "x" << c.height;
  }
}

TEST_F(TextBlock, PaintCopiesTheBufferAndTheHandlesWhileHovered) {
  ShownBlock shown(u"Иванов", 200, 60);
  const QImage plain = testsupport::GrabWidget(shown.block);
  EXPECT_EQ(plain, shown.block.BackBuffer().ArgbImage());
  shown.block.SetSizingEnabled(true);
  testsupport::SendMouse(shown.block, QEvent::MouseMove, QPointF(3, 3), Qt::NoButton);
  ASSERT_EQ(shown.block.Zone(), 3);
  const QImage hovered = testsupport::GrabWidget(shown.block);
  EXPECT_NE(hovered, plain);
  // The top-left handle is outlined at (-1, -1) + 1: its outline runs along row 0.
  EXPECT_NE(hovered.pixel(4, 0), plain.pixel(4, 0));
  // After the leave the grab has to equal the first picture again, with nothing left of the
  // handles.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&shown.block, &leave);
  EXPECT_EQ(testsupport::GrabWidget(shown.block), plain);
}

}  // namespace
