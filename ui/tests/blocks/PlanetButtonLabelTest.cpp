/*
 * Checks how a planet button is laid out and painted. MarsFace and Scene supply a plain body and a
 * plain drawing situation; a case changes a few fields and passes both through LayoutPlanetButton,
 * which yields a label with texts, boxes, colours and pen widths. Many cases read that label
 * directly. Others paint it with Render on a green picture and count pixels by colour, so a pixel
 * that is still green was never drawn on. The texts of a label have a fixed order that the cases
 * index: number, retrograde mark, orbit digit, extra mark, with absent ones left out.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroTables.h"
#include "ui/blocks/PlanetButtonLabel.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// Pure green matches none of Bluish, Reddish and Dark, so untouched background never enters those
// counts.
constexpr QRgb kKey = 0xFF00FF00;  // background the pictures start with
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;

// The angle, score, orbit and age all differ, so the number on a label shows which of them was
// used. The label mode keeps its default, which shows the angle.
PlanetButtonFace MarsFace() {
  PlanetButtonFace face;
  face.Body = kMars;
  face.Glyph = 165;
  face.Colour = 0xFF6496C8;
  face.Angle = 12;
  face.Score = 4;
  face.OrbitValue = 2;
  face.Age = 40;
  return face;
}

PlanetButtonScene Scene(double size) {
  PlanetButtonScene scene;
  scene.Size = size;
  // The offset leaves room in the 80-pixel picture for what reaches past the square: a button of
  // 60 spans 10 to 70, and its halo ring goes about 5 pixels further.
  scene.TopLeft = QPointF(10, 10);
  return scene;
}

PlanetButtonLabel Layout(const PlanetButtonFace& face, const PlanetButtonScene& scene) {
  // The fonts are chosen for the size in 96-DPI units: 114 pixels at 576 DPI use the fonts of a
  // 19-pixel button.
  return LayoutPlanetButton(face, scene, PlanetButtonFonts(scene.Size * 96 / scene.Dpi));
}

// The texts of the label besides the glyph.
std::vector<std::u16string> Texts(const PlanetButtonLabel& label) {
  std::vector<std::u16string> texts;
  for (const PlanetLabelText& text : label.Texts) texts.push_back(text.Text);
  return texts;
}

// A 96-DPI picture filled with the key colour.
QImage KeyImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  // Fonts sized in points are scaled by the resolution of the picture, so it is fixed here: 3780 *
  // 0.0254 is about 96 dots per inch. Otherwise the text could come out at another size than the
  // layout expects.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(kKey);
  return image;
}

QImage Render(const PlanetButtonLabel& label, int width = 80, int height = 80) {
  QImage image = KeyImage(width, height);
  QPainter painter(&image);
  PaintPlanetButton(painter, label);
  // The painter is still in scope at the return, so it must finish with the picture first.
  painter.end();
  return image;
}

int Count(const QImage& image, const std::function<bool(QRgb)>& test, QRect area = {}) {
  // A null area stands for the whole picture. bottom() and right() of a QRect are the last row and
  // column inside it, hence the <= in the loops.
  if (area.isNull()) area = image.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += test(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

int CountExact(const QImage& image, QRgb colour, QRect area = {}) {
  // Edge pixels blended by antialiasing do not equal the colour and are not counted.
  return Count(
      image, [colour](QRgb p) { return p == colour; }, area);
}

// The limits are loose enough for blended glyph edges yet exclude the outline colours: 0xFF6496C8
// has green 150, and its darkened form 0xFF144678 has a blue of just 120.
bool Bluish(QRgb p) { return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100; }
bool Reddish(QRgb p) { return qRed(p) > 150 && qBlue(p) < 100 && qGreen(p) < 100; }
bool Dark(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }

TEST(PlanetButtonLabel, SmallButtonsShowOnlyTheGlyph) {
  struct Case {
    double size;
    double dpi;
    bool small;
  };
  // The limit is 19 pixels at 96 DPI, the same side in 96-DPI units on other devices.
  for (const Case c : {Case{19, 96, true}, Case{20, 96, false}, Case{12, 96, true},
                       Case{114, 576, true}, Case{120, 576, false}}) {
    // Smallness is judged by size * 96 / dpi: 114 at 576 gives 19 and is small, 120 gives 20 and
    // is not.
    PlanetButtonScene scene = Scene(c.size);
    scene.Dpi = c.dpi;
    PlanetButtonFace face = MarsFace();
    // A retrograde body would normally carry a mark too, so an empty text list shows that small
    // buttons drop the mark as well as the number.
    face.Retrograde = true;
    const PlanetButtonLabel label = Layout(face, scene);
    ASSERT_TRUE(label.Visible);
    EXPECT_EQ(label.Small, c.small) << c.size << " at " << c.dpi;
    EXPECT_EQ(label.Texts.empty(), c.small) << c.size;
    EXPECT_EQ(label.Glyph.Text, std::u16string(1, u'\xA5'));
  }
  const PlanetButtonLabel small = Layout(MarsFace(), Scene(19));
  EXPECT_NEAR(small.Glyph.Box.center().x(), small.Square.center().x(), 0.01);
  EXPECT_NEAR(small.Glyph.Box.center().y(), small.Square.center().y(), 0.01);
  const PlanetButtonLabel large = Layout(MarsFace(), Scene(20));
  EXPECT_EQ(Texts(large), std::vector<std::u16string>{u"12"});
}

TEST(PlanetButtonLabel, NumberByLabelMode) {
  struct Case {
    int mode;
    int body;
    int orbit;
    std::u16string number;  // empty: none
  };
  // The score is shown for the Sun, Mars and Pluto but not for the lunar node or Chiron. An orbit
  // of 0 is a real value and is shown, while -1 means none. An unknown mode such as 7 gives no
  // number.
  const Case cases[] = {
      {PlanetButtonFace::kAngle, kMars, 2, u"12"},
      {PlanetButtonFace::kScore, kMars, 2, u"4"},
      {PlanetButtonFace::kScore, kSun, 2, u"4"},
      {PlanetButtonFace::kScore, kPluto, 2, u"4"},
      {PlanetButtonFace::kScore, kLunarNode, 2, u""},
      {PlanetButtonFace::kScore, kChiron, 2, u""},
      {PlanetButtonFace::kOrbit, kMars, 2, u"2"},
      {PlanetButtonFace::kOrbit, kMars, 0, u"0"},
      {PlanetButtonFace::kOrbit, kMars, -1, u""},
      {PlanetButtonFace::kAge, kMars, 2, u"40"},
      {7, kMars, 2, u""},
  };
  for (const Case& c : cases) {
    PlanetButtonFace face = MarsFace();
    face.Label = c.mode;
    face.Body = c.body;
    face.OrbitValue = c.orbit;
    const PlanetButtonLabel label = Layout(face, Scene(48));
    // Without a number the label has no text entry at all, not an entry with an empty string.
    const std::vector<std::u16string> expected =
        c.number.empty() ? std::vector<std::u16string>{} : std::vector{c.number};
    EXPECT_EQ(Texts(label), expected) << "mode " << c.mode << " body " << c.body;
  }
}

TEST(PlanetButtonLabel, ComputedNumbersAreNotCut) {
  PlanetButtonFace face = MarsFace();
  // 360 is the largest angle at which a button is still visible, so this is the longest angle that
  // can appear.
  face.Angle = 360;
  EXPECT_EQ(Texts(Layout(face, Scene(48))), std::vector<std::u16string>{u"360"});
  face.Label = PlanetButtonFace::kOrbit;
  face.OrbitValue = 12345;
  EXPECT_EQ(Texts(Layout(face, Scene(48))), std::vector<std::u16string>{u"12345"});
}

TEST(PlanetButtonLabel, RetrogradeMarkAtTheLowerRight) {
  for (const int body : {int(kMoon), int(kMars)}) {
    PlanetButtonFace face = MarsFace();
    face.Body = body;
    face.Retrograde = true;
    const PlanetButtonLabel label = Layout(face, Scene(48));
    ASSERT_EQ(label.Texts.size(), 2u);
    const PlanetLabelText& number = label.Texts[0];
    const PlanetLabelText& mark = label.Texts[1];
    // The Moon has a mark of its own in place of R.
    EXPECT_EQ(mark.Text, body == kMoon ? u"БК" : u"R");
    const QPointF glyph = label.Glyph.Box.center();
    EXPECT_GT(mark.Box.center().x(), glyph.x());
    EXPECT_GT(mark.Box.center().y(), glyph.y());
    EXPECT_LT(number.Box.center().y(), glyph.y());  // the number at the top
    EXPECT_DOUBLE_EQ(number.Box.left(), mark.Box.left());
    // Glyph and half the wider small text are centred together.
    const double half = std::max(number.Box.width(), mark.Box.width()) / 2;
    EXPECT_NEAR(label.Glyph.Box.left() - label.Square.left(),
                label.Square.right() - (label.Glyph.Box.right() + half), 0.01);
    EXPECT_NEAR(number.Box.left(), label.Glyph.Box.right() + 2 - half, 0.01);
    // Number and mark are inset by the same amount from the top and the bottom.
    EXPECT_NEAR(number.Box.top() - label.Square.top(), label.Square.bottom() - mark.Box.bottom(),
                0.01);
  }
  // A Moon that is not retrograde gets no mark.
  PlanetButtonFace direct = MarsFace();
  direct.Body = kMoon;
  EXPECT_EQ(Texts(Layout(direct, Scene(48))), std::vector<std::u16string>{u"12"});
}

TEST(PlanetButtonLabel, GlyphColours) {
  struct Case {
    bool retrograde;
    bool print;
    bool monochrome;
    QRgb colour;
  };
  // Red marks a retrograde body and blue a direct one. Black needs print mode and a monochrome job
  // together; the last case has the monochrome flag without print mode and stays red.
  for (const Case c : {Case{false, false, false, kBlue}, Case{true, false, false, kRed},
                       Case{false, true, false, kBlue}, Case{true, true, false, kRed},
                       Case{true, true, true, kBlack}, Case{false, true, true, kBlack},
                       Case{true, false, true, kRed}}) {
    PlanetButtonFace face = MarsFace();
    face.Retrograde = c.retrograde;
    PlanetButtonScene scene = Scene(48);
    scene.PrintMode = c.print;
    scene.MonochromeJob = c.monochrome;
    EXPECT_EQ(Layout(face, scene).Glyph.Colour.rgba(), c.colour)
        << c.retrograde << c.print << c.monochrome;
    // A small button in a plain scene uses the same two colours, although it has no room for the
    // mark.
    EXPECT_EQ(Layout(face, Scene(19)).Glyph.Colour.rgba(), c.retrograde ? kRed : kBlue);
  }
}

TEST(PlanetButtonLabel, OutlinePens) {
  struct Case {
    uint32_t colour;
    bool print;
    bool dashed;
    bool monochrome;
    QRgb outline;
    double width;  // times the size
  };
  // Print mode lowers each colour channel by 0x50, so 6496C8 becomes 144678, and stops at zero, so
  // 204010 becomes black. White is kept as it is, whatever its alpha. A dashed border ignores the
  // face colour and print mode's wider pen: it is red, or black for a monochrome print job.
  const Case cases[] = {
      {0xFF6496C8, false, false, false, 0xFF6496C8, 0.04},
      {0xFF6496C8, true, false, false, 0xFF144678, 0.065},
      {0xFF6496C8, true, false, true, 0xFF144678, 0.065},
      {0xFFFFFFFF, true, false, false, 0xFFFFFFFF, 0.065},
      {0x80FFFFFF, true, false, false, 0x80FFFFFF, 0.065},
      {0xFF204010, true, false, false, 0xFF000000, 0.065},
      {0xFF6496C8, false, true, false, 0xFFFF0000, 0.0333},
      {0xFF6496C8, true, true, false, 0xFFFF0000, 0.0333},
      {0xFF6496C8, true, true, true, 0xFF000000, 0.0333},
      {0xFF6496C8, false, true, true, 0xFFFF0000, 0.0333},
  };
  for (const Case& c : cases) {
    PlanetButtonFace face = MarsFace();
    face.Colour = c.colour;
    face.DashedBorder = c.dashed;
    PlanetButtonScene scene = Scene(60);
    scene.PrintMode = c.print;
    scene.MonochromeJob = c.monochrome;
    const PlanetButtonLabel label = Layout(face, scene);
    EXPECT_EQ(label.OutlineColour.rgba(), c.outline) << std::hex << c.colour;
    // The pen grows with the button: at size 60 it is 2.4 pixels on screen, 3.9 in print and about
    // 2 when dashed.
    EXPECT_NEAR(label.OutlineWidth, 60 * c.width, 1e-9);
    EXPECT_EQ(label.Dashed, c.dashed);
  }
}

TEST(PlanetButtonLabel, HaloRing) {
  PlanetButtonFace face = MarsFace();
  EXPECT_FALSE(Layout(face, Scene(60)).HaloRing);
  face.HaloRing = true;
  PlanetButtonScene scene = Scene(60);
  PlanetButtonLabel label = Layout(face, scene);
  EXPECT_TRUE(label.HaloRing);
  EXPECT_EQ(label.HaloColour.rgba(), 0xA0FFFFFFu);
  // The ring's pen is 10.02 pixels wide here and 21 in print mode.
  EXPECT_NEAR(label.HaloWidth, 60 * 0.167, 1e-9);
  scene.PrintMode = true;
  EXPECT_NEAR(Layout(face, scene).HaloWidth, 60 * 0.35, 1e-9);
}

TEST(PlanetButtonLabel, HiddenOutsideTheValueRanges) {
  struct Case {
    int age;
    int angle;
    bool visible;
  };
  // Both ends of each range are still visible: ages 0 to 84 and angles 0 to 360.
  for (const Case c : {Case{0, 0, true}, Case{84, 360, true}, Case{85, 12, false},
                       Case{-1, 12, false}, Case{40, 361, false}, Case{40, -1, false}}) {
    PlanetButtonFace face = MarsFace();
    face.Age = c.age;
    face.Angle = c.angle;
    // The ranges apply whatever the label shows: an age of 85 hides a button that displays its
    // angle.
    for (const int mode : {0, 1, 2, 3}) {
      face.Label = mode;
      const PlanetButtonLabel label = Layout(face, Scene(48));
      EXPECT_EQ(label.Visible, c.visible) << c.age << " " << c.angle;
      if (!c.visible) {
        EXPECT_EQ(Render(label), KeyImage(80, 80));  // nothing drawn
      }
    }
  }
}

TEST(PlanetButtonLabel, OrbitDigitInTheClassicFormatOnly) {
  struct Case {
    bool flag;
    bool classic;
    int orbit;
    bool shown;
  };
  // The digit needs the face's flag, the classic format and an orbit above 0. Zero is refused
  // here, although the orbit label mode shows it.
  for (const Case c :
       {Case{true, true, 3, true}, Case{true, false, 3, false}, Case{false, true, 3, false},
        Case{true, true, 0, false}, Case{true, true, -1, false}}) {
    PlanetButtonFace face = MarsFace();
    face.Retrograde = true;
    face.OrbitDigit = c.flag;
    face.OrbitValue = c.orbit;
    PlanetButtonScene scene = Scene(48);
    scene.ClassicFormat = c.classic;
    const PlanetButtonLabel label = Layout(face, scene);
    // The number and the retrograde mark are present in each case, so the digit can only be the
    // third text.
    ASSERT_EQ(label.Texts.size(), c.shown ? 3u : 2u) << c.flag << c.classic << c.orbit;
    if (!c.shown) continue;
    const PlanetLabelText& digit = label.Texts[2];
    EXPECT_EQ(digit.Text, u"3");
    // The digit is placed in steps of the thin pen width, about 1.6 pixels at size 48: one step
    // left of the glyph and three, about 4.8 pixels, below the top of the retrograde mark.
    const double w = 48 * 0.0333;
    EXPECT_NEAR(digit.Box.left(), label.Glyph.Box.left() - w, 1e-9);
    EXPECT_NEAR(digit.Box.top(), label.Texts[1].Box.top() + 3 * w, 1e-9);
  }
}

TEST(PlanetButtonLabel, ExtraMark) {
  struct Case {
    int mark;
    bool allowed;
    double size;
    bool shown;
  };
  // The mark needs a nonzero number, the scene's permission and a size of at least 28.
  for (const Case c : {Case{3, true, 28, true}, Case{3, true, 27, false}, Case{3, false, 48, false},
                       Case{0, true, 48, false}, Case{7, true, 48, true}}) {
    PlanetButtonFace face = MarsFace();
    face.ExtraMark = c.mark;
    PlanetButtonScene scene = Scene(c.size);
    scene.MarkAllowed = c.allowed;
    const PlanetButtonLabel label = Layout(face, scene);
    ASSERT_EQ(label.Texts.size(), c.shown ? 2u : 1u) << c.mark << c.allowed << c.size;
    if (!c.shown) continue;
    const PlanetLabelText& mark = label.Texts[1];
    // The number picks a character of the mark's font, counted from 0x7A: mark 3 is 0x7D.
    EXPECT_EQ(mark.Text, std::u16string(1, char16_t(0x7A + c.mark)));
    // At the square's top-left corner, or moved up or left of it clear of the glyph.
    EXPECT_LE(mark.Box.left(), label.Square.left());
    EXPECT_LE(mark.Box.top(), label.Square.top());
    EXPECT_TRUE(mark.Box.left() == label.Square.left() || mark.Box.top() == label.Square.top());
    EXPECT_NEAR(mark.Font.pointSizeF(), label.Glyph.Font.pointSizeF() / 2, 1e-6);
  }
}

TEST(PlanetButtonLabel, TheExtraMarkKeepsClearOfEveryGlyph) {
  for (int body = kSun; body <= kPluto; ++body) {
    // 28 is the smallest size that shows the mark, where it has the least room to keep clear.
    for (double size : {28.0, 32.0, 48.0, 64.0}) {
      PlanetButtonFace face = MarsFace();
      face.Body = body;
      face.Glyph = PlanetGlyphCode(body);
      face.ExtraMark = 3;
      const PlanetButtonLabel label = Layout(face, Scene(size));
      ASSERT_EQ(label.Texts.size(), 2u) << body << " " << size;
      face.ExtraMark = 0;
      // The same face without the mark gives the reference picture, so a difference on a glyph
      // pixel can only come from the mark or its halo.
      const QImage bare = Render(Layout(face, Scene(size)));
      const QImage marked = Render(label);
      // Every pixel of the (blue) glyph stays as it is without the mark.
      int covered = 0;
      for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
          const QRgb pixel = bare.pixel(x, y);
          // The tolerance lets blended edges vary a little; a pixel counts as covered when its
          // colour clearly changed.
          if (Bluish(pixel) && !testsupport::PixelNear(pixel, marked.pixel(x, y), 40)) ++covered;
        }
      }
      EXPECT_EQ(covered, 0) << body << " " << size;
    }
  }
}

TEST(PlanetButtonLabel, EveryTextHasAHalo) {
  // With these settings the label holds all four kinds of text at once.
  PlanetButtonFace face = MarsFace();
  face.Retrograde = true;
  face.OrbitDigit = true;
  face.ExtraMark = 2;
  PlanetButtonScene scene = Scene(48);
  scene.ClassicFormat = true;
  const PlanetButtonLabel label = Layout(face, scene);
  ASSERT_EQ(label.Texts.size(), 4u);
  for (const PlanetLabelText& text : label.Texts) {
    EXPECT_TRUE(text.Halo);
    EXPECT_EQ(text.Colour.rgba(), kBlack);
  }
  EXPECT_TRUE(label.Glyph.Halo);

  // Painted over the key colour, a text is black with white beside it at (-1, -1) and (+1, +1).
  PlanetButtonLabel lone;
  lone.Visible = true;
  // The tiny square keeps the circle in the corner, away from the area that is examined, and the
  // cleared glyph leaves a single text to paint there.
  lone.Square = QRectF(0, 0, 4, 4);
  lone.OutlineColour = QColor::fromRgba(kBlack);
  PlanetLabelText text = label.Texts[0];
  text.Box.moveTopLeft(QPointF(30, 30));
  lone.Glyph = text;
  lone.Glyph.Text.clear();
  lone.Texts = {text};
  const QRect area(20, 20, 50, 50);
  const QImage halo = Render(lone);
  const int white = CountExact(halo, 0xFFFFFFFF, area);
  EXPECT_GT(Count(halo, Dark, area), 5);
  EXPECT_GT(white, 5);
  // The same text without its halo shows where the black shape itself lies.
  lone.Texts[0].Halo = false;
  const QImage plain = Render(lone);
  EXPECT_EQ(CountExact(plain, 0xFFFFFFFF, area), 0);
  // The halo copies lie one pixel up-left and down-right of the black shape.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (halo.pixel(x, y) != 0xFFFFFFFF) continue;
      // Ink at (40, 40) puts white at (39, 39) and (41, 41), so a white pixel must have ink one
      // step away on this diagonal. Blended edge pixels count as ink too, which is why anything
      // other than the key colour is accepted.
      const bool nearInk = Dark(plain.pixel(x + 1, y + 1)) || Dark(plain.pixel(x - 1, y - 1)) ||
                           plain.pixel(x + 1, y + 1) != kKey || plain.pixel(x - 1, y - 1) != kKey;
      EXPECT_TRUE(nearInk) << x << "," << y;
    }
  }
}

TEST(PlanetButtonLabel, PaintedPixels) {
  // A direct body: blue glyph inside a circle outlined in its colour.
  PlanetButtonFace face = MarsFace();
  const PlanetButtonLabel direct = Layout(face, Scene(60));
  const QImage directImage = Render(direct);
  EXPECT_GT(Count(directImage, Bluish), 20);
  EXPECT_EQ(Count(directImage, Reddish), 0);
  const int outline = CountExact(directImage, 0xFF6496C8);
  EXPECT_GT(outline, 60);
  // The square starts at (10, 10), so this corner is never reached.
  EXPECT_EQ(directImage.pixel(2, 2), kKey);           // outside the circle
  EXPECT_EQ(directImage.pixel(40, 13), 0xFFFFFFFFu);  // inside, above the glyph

  // Retrograde: red glyph.
  face.Retrograde = true;
  EXPECT_GT(Count(Render(Layout(face, Scene(60))), Reddish), 20);

  // Print mode: the darkened outline; a monochrome job draws the glyph black.
  PlanetButtonScene print = Scene(60);
  print.PrintMode = true;
  print.MonochromeJob = true;
  const QImage printed = Render(Layout(face, print));
  EXPECT_GT(CountExact(printed, 0xFF144678), outline);  // wider pen
  EXPECT_EQ(CountExact(printed, 0xFF6496C8), 0);
  EXPECT_EQ(Count(printed, Reddish), 0);
  EXPECT_EQ(Count(printed, Bluish), 0);

  // A dashed outline is red with gaps.
  face.Retrograde = false;
  face.DashedBorder = true;
  // The face itself is made red, so that the solid border drawn below has the same colour as the
  // dashed one and the two counts can be compared.
  face.Colour = 0xFFFF0000;
  const int dashed = CountExact(Render(Layout(face, Scene(60))), kRed);
  face.DashedBorder = false;
  PlanetButtonScene wide = Scene(60);
  const PlanetButtonLabel solidLabel = Layout(face, wide);
  PlanetButtonLabel solid = solidLabel;
  // The solid outline gets the thin pen of the dashed one, so the gaps alone make the difference
  // between the counts.
  solid.OutlineWidth = 60 * 0.0333;
  EXPECT_GT(dashed, 20);
  EXPECT_LT(dashed, CountExact(Render(solid), kRed) * 3 / 4);

  // The halo ring shows outside the circle, blended over the key colour.
  face = MarsFace();
  face.HaloRing = true;
  const QImage ring = Render(Layout(face, Scene(60)));
  // White with alpha 0xA0 over pure green: red and blue rise from 0 to 0xA0, while green stays at
  // 0xFF.
  const QRgb blended = qRgb(0xA0, 0xFF, 0xA0);
  const auto nearBlend = [blended](QRgb p) {
    return std::abs(qRed(p) - qRed(blended)) <= 2 && qGreen(p) == 0xFF &&
           std::abs(qBlue(p) - qBlue(blended)) <= 2;
  };
  EXPECT_GT(Count(ring, nearBlend), 50);
  // The ring comes first: inside the outline the white fill covers it.
  EXPECT_EQ(ring.pixel(40, 13), 0xFFFFFFFFu);
  // The circle's top edge is at y = 10 and half the ring's pen reaches about 5 pixels above it,
  // while the outline covers just over 1. So y = 6 shows the bare ring.
  EXPECT_EQ(ring.pixel(40, 6), blended);
  // The picture without a ring has no such colour, so the count above cannot come from blended
  // edges elsewhere.
  EXPECT_EQ(Count(directImage, nearBlend), 0);
}

TEST(PlanetButtonLabel, HaloDiscMatchesTheFilledRing) {
  PlanetButtonFace face = MarsFace();
  face.HaloRing = true;
  const PlanetButtonLabel label = Layout(face, Scene(48));
  const QImage disc = MakeHaloDisc(label);
  // The pen runs centred on the circle, so half its width lies outside on each side and the
  // diameter grows by one full width: 48 + 8.016 = 56.016. Rounded up with a spare pixel at each
  // edge, the picture is 59 wide.
  const double outer = 48 + label.HaloWidth;
  EXPECT_EQ(disc.width(), int(std::ceil(outer)) + 2);
  EXPECT_EQ(disc.pixel(0, 0), 0u);  // transparent outside
  EXPECT_EQ(disc.pixelColor(disc.width() / 2, disc.height() / 2).rgba(), 0xA0FFFFFFu);
  // With a null pointer the ring is drawn by the painter itself; otherwise the prepared disc is
  // copied in. Both ways must look the same, so that either can be used for a button.
  const auto paint = [&](const QImage* halo) {
    QImage image = KeyImage(80, 80);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPlanetButton(painter, label, halo);
    painter.end();
    return image;
  };
  const QImage filled = paint(nullptr);
  const QImage blitted = paint(&disc);
  int differing = 0;
  int ring = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      // Counts whatever the button painted, not just its ring, as the base for the limit below.
      if (filled.pixel(x, y) != kKey) ++ring;
      if (!testsupport::PixelNear(filled.pixel(x, y), blitted.pixel(x, y), 3)) ++differing;
    }
  }
  // Rounding along curved edges may differ, so up to 2 percent of the painted pixels may be off by
  // more than the tolerance of 3.
  EXPECT_LT(differing, ring / 50) << differing << " of " << ring;
}

}  // namespace
