/*
 * Exercises the cosmogram window against a chart built by hand, comparing its buttons, lines,
 * tooltips and pixels with the cosmogram geometry functions and with sampled colours. The fixture
 * owns the chart document, a shown parent and the window. A test usually fills the chart, adjusts
 * the global settings and then opens the window, so that the layout made on resizing sees them.
 * Later changes need LayoutPlanets, BuildAspects or UpdateLabels before the window's state is
 * read, while DrawTo lays out for its own size and then puts the screen layout back. Settings and
 * the program folder are shared by the process, so the fixture saves and restores them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QToolTip>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "astro/aspects/AspectTables.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNumbers.h"
#include "astro/formula/CChartDoc.h"
#include "astro/records/CRecordBase.h"
#include "core/time/CDateTime.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"
#include "tests/support/TempHome.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/views/CQFView.h"
#include "ui/blocks/CosmogramGeometry.h"
#include "ui/blocks/CosmogramPicture.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/ProgramSettings.h"
#include "ui/tests/support/UiHarness.h"
#include "tests/support/ScopedGlobalBase.h"

namespace {

// Radians in one degree: 10 * kDeg is about 0.1745. The chart keeps PosDeg in degrees but PosRad,
// SecondAngle and FortunePos in radians, so mixing them up shifts a body by a factor of 57.
constexpr double kDeg = std::numbers::pi / 180;

// Settings and the drawing-ready flag as a test wants them, restored afterwards.
class CosmoTest : public testing::Test {
 protected:
  // Settings() hands out the shared object itself, so the copy has to be taken before the
  // overrides below. Aspects start switched off; a test that wants them sets showAspects before
  // opening the window.
  void SetUp() override {
    saved_ = Settings();
    SetDrawingReady(true);
    Settings().showAspects = 0;
    Settings().formatCS = 0;
    Settings().secondRuler = false;
    folder_ = platform::ProgramFolder();
    parent_.resize(1200, 1200);
    parent_.show();  // sizes reach shown windows at once
  }
  // Runs even when an ASSERT has ended the test early, so altered settings or a scratch program
  // folder don't leak into the next test.
  void TearDown() override {
    Settings() = saved_;
    platform::SetProgramFolder(folder_);
  }

  // Sun 10° Aries and Mars 10° Libra, both in exile's ring unless told; every other body
  // outside the signs; born `age` years ago.
  void FillChart(double age = 30) {
    // Each body is reset before the two are placed, so a second call in the same test also undoes
    // earlier Place calls and dignities. It sets the chart type as well, which is why tests that
    // want another formula assign it afterwards.
    CChart& chart = doc_.Chart;
    chart.Type = kFormulaOwnership;
    for (int planet = 0; planet < kPlanetCount; ++planet) {
      PlanetRec& body = chart.Planet(planet);
      body.Sign = kNoSign;
      body.PosDeg = 0;
      body.PosRad = 0;
      body.SecondAngle = 0;
      body.Dignity = kDignityExile;
      body.Retrograde = false;
      body.Orbit = 0;
      body.Zone = false;
    }
    Place(kSun, kAries, 10);
    Place(kMars, kLibra, 10);
    chart.FortuneSign = kGemini;
    chart.FortunePos = 5 * kDeg;
    CDateTime birth;
    // Julian years: an age of 30 goes back 10957.5 days. The age also decides where the life point
    // stands, at seven years to a sign.
    birth.SubtractDays(age * 365.25);
    chart.LocalMoment = birth;
  }
  // Writes one position in its three forms, which must agree: PosDeg in degrees, PosRad and
  // SecondAngle in radians. The button follows SecondAngle while the point on the zodiac follows
  // the position, so a test can part the two by changing SecondAngle afterwards. Dignity, and with
  // it the ring, is left alone.
  void Place(int planet, int sign, double degrees) {
    PlanetRec& body = doc_.Chart.Planet(planet);
    body.Sign = static_cast<uint8_t>(sign);
    body.PosDeg = degrees;
    body.PosRad = degrees * kDeg;
    body.SecondAngle = degrees * kDeg;
  }
  // A created window of `width` × `height` showing the document.
  void Open(int width, int height) {
    // The document goes in before the window is created and sized, so the first layout already has
    // a chart. The null picture comes last and replaces the one the window took up by itself,
    // which keeps the wheel independent of any picture in the program folder.
    window_.SetDocument(&doc_);
    window_.Create(&parent_);
    window_.resize(width, height);
    window_.SetBackgroundPicture(QImage());
  }
  // The cosmogram drawn by DrawTo on a white picture.
  QImage Drawn(int side) {
    // Painted in the premultiplied format and handed back as plain ARGB32, so probes and
    // whole-image comparisons have one known format. The painter must end before the image is
    // converted, and pixels that DrawTo leaves alone stay white.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    window_.DrawTo(painter, side, side);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
  }

  ProgramSettings saved_;
  std::u16string folder_;
  QWidget parent_;
  CChartDoc doc_;
  // Declared last so that it is destroyed first. It is a member yet also a child of parent_, and a
  // Qt parent deletes the children it still has; being gone earlier, the window has already
  // detached itself, and the document it points to is still alive.
  CCosmoWnd window_;
};

// Whether some pixel within `radius` of `at` satisfies `test`.
template <typename Test>
bool AnyNear(const QImage& image, QPoint at, int radius, Test test) {
  // Searches a square, not a circle: radius 1 covers 9 pixels, radius 12 covers 625. The slack
  // absorbs rounded coordinates and antialiased edges, and valid() skips positions beyond the
  // image border.
  for (int y = at.y() - radius; y <= at.y() + radius; ++y) {
    for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
      if (image.valid(x, y) && test(QColor(image.pixel(x, y)))) return true;
    }
  }
  return false;
}

// Qt lists children in the order they were added and stacks later ones higher, so this order puts
// Button(0) on top where buttons overlap and Button(14) at the bottom.
TEST_F(CosmoTest, CreationMakesFifteenButtonsFromTheFortuneDown) {
  Open(500, 500);
  std::vector<QObject*> buttons;
  for (QObject* child : window_.children()) {
    if (dynamic_cast<CBtPlanetQF*>(child) != nullptr) buttons.push_back(child);
  }
  // Must stop the test on a mismatch, since the loop below indexes 15 entries.
  ASSERT_EQ(buttons.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buttons[i], &window_.Button(14 - i)) << i;
  for (int planet = 0; planet < 15; ++planet) {
    EXPECT_EQ(window_.Button(planet).Face().Colour, 0xFFC8C8C8u);
    EXPECT_EQ(window_.Button(planet).Body(), planet);
    EXPECT_EQ(window_.Button(planet).isHidden(), planet == 14) << planet;
    EXPECT_EQ(window_.Button(planet).Locked(), planet == 14) << planet;
  }
}

TEST_F(CosmoTest, WheelIsTheSmallerSide) {
  Open(700, 500);
  // The wheel takes min(700, 500) = 500, while the back buffer keeps the full window width.
  EXPECT_EQ(window_.WheelSide(), 500);
  EXPECT_EQ(window_.WheelSurface().Width(), 500);
  EXPECT_EQ(window_.BackBuffer().Width(), 700);
  for (int planet = 0; planet < 15; ++planet) EXPECT_EQ(window_.Button(planet).Side(), 22);
  // Zero size renders nothing.
  QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  window_.RenderWheel(painter, 0);
  window_.DrawTo(painter, 0, 0);
  painter.end();
  QImage white(50, 50, QImage::Format_ARGB32_Premultiplied);
  white.fill(Qt::white);
  EXPECT_EQ(image, white);
}

TEST_F(CosmoTest, LayoutPlacesButtonsOnTheirRings) {
  FillChart();
  // Dignity picks the ring: own house gives ring 0 and exile ring 6, so the Sun and Mars are
  // expected at different distances from the centre. The Fortune has its own sign and angle in the
  // chart and is expected on ring 6 too.
  doc_.Chart.Planet(kSun).Dignity = kDignityOwnHouse;
  Open(1000, 1000);
  const auto& lines = window_.Lines();
  const QPoint sun = cosmogram::WheelPoint(1000, cosmogram::PlaceAngle(kAries, 10 * kDeg),
                                           cosmogram::RingRadius(0, 1000));
  EXPECT_EQ(QPoint(lines[kSun].ButtonX, lines[kSun].ButtonY), sun);
  const QPoint mars = cosmogram::WheelPoint(1000, cosmogram::PlaceAngle(kLibra, 10 * kDeg),
                                            cosmogram::RingRadius(6, 1000));
  EXPECT_EQ(QPoint(lines[kMars].ButtonX, lines[kMars].ButtonY), mars);
  const QPoint fortune = cosmogram::WheelPoint(1000, cosmogram::PlaceAngle(kGemini, 5 * kDeg),
                                               cosmogram::RingRadius(6, 1000));
  EXPECT_EQ(QPoint(lines[kFortune].ButtonX, lines[kFortune].ButtonY), fortune);
  EXPECT_EQ(QPoint(lines[kSun].ZodiacX, lines[kSun].ZodiacY),
            cosmogram::ZodiacPoint(1000, cosmogram::PlaceAngle(kAries, 10 * kDeg)));
  // The widget's centre follows.
  const CBtPlanetQF& button = window_.Button(kSun);
  // ButtonX and ButtonY name the centre, so the widget's corner lies half a side up and to the
  // left, with the half taken as a whole number.
  EXPECT_EQ(button.geometry().topLeft() + QPoint(button.Side() / 2, button.Side() / 2), sun);
}

TEST_F(CosmoTest, LabelValues) {
  FillChart();
  Place(kMoon, kLeo, 15);
  Place(kVenus, kTaurus, 14.5);
  doc_.Chart.Planet(kMoon).Orbit = 3;
  Open(500, 500);
  // Ages run seven years to a sign: Leo is sign 4, so 4 * 7 = 28, and 15° of 30° adds 3.5, which
  // makes 31 once the fraction is dropped.
  EXPECT_EQ(window_.Button(kMoon).Face().Age, 31);
  EXPECT_EQ(window_.Button(kMoon).Face().Angle, 15);
  EXPECT_EQ(window_.Button(kMoon).Face().OrbitValue, 3);
  EXPECT_EQ(window_.Button(kVenus).Face().Angle, 14);  // the whole degree of 14.5
  // These bodies have no orbit to show, so -1 is expected even though FillChart wrote 0 into their
  // records.
  for (int planet : {10, 11, 12, 13, 14}) {
    EXPECT_EQ(window_.Button(planet).Face().OrbitValue, -1) << planet;
  }
  EXPECT_EQ(window_.Button(kFortune).Face().Angle, 5);
  // Gemini is sign 2, giving 14 years, and 5° adds 5 / 30 * 7 = 1.17, so the label reads 15.
  EXPECT_EQ(window_.Button(kFortune).Face().Age, kGemini * 7 + 1);
}

TEST_F(CosmoTest, OppositionRecordAndTool) {
  FillChart();
  Settings().showAspects = 1;
  Open(1000, 1000);
  int oppositions = 0;
  for (const CCosmoWnd::AspectRecord& aspect : window_.Aspects()) {
    if (AspectTable[aspect.Row].Name == u"Оппозиция") ++oppositions;
  }
  EXPECT_EQ(oppositions, 1);
  // Aspect tools are numbered 1024 + 16 * first + second. With the Sun as 0 and Mars as 4 that is
  // 1028.
  const ToolTipRegions::Tool* tool = window_.ToolTips().Find(1028);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Text, QString::fromUtf8("Оппозиция Солнце-Марс 180°"));
  const auto& lines = window_.Lines();
  const QPoint middle((lines[kSun].ZodiacX + lines[kMars].ZodiacX) / 2,
                      (lines[kSun].ZodiacY + lines[kMars].ZodiacY) / 2);
  // The glyph's hot spot scales with the wheel: 1000 * 0.01358… is cut to 13, giving a 26 by 26
  // square around the middle of the line.
  const int half = int(1000 * 0.013583265417006248);
  EXPECT_EQ(tool->Rect, QRect(middle.x() - half, middle.y() - half, 2 * half, 2 * half));

  Settings().showAspects = 0;
  // Changing the setting alone touches nothing already built. The rebuild has to drop the tool
  // along with the record, or a tooltip would remain for a line that is gone.
  window_.BuildAspects(-1);
  EXPECT_TRUE(window_.Aspects().empty());
  EXPECT_EQ(window_.ToolTips().Find(1028), nullptr);
}

TEST_F(CosmoTest, LifePointAspectsAndTool) {
  FillChart(21.0);  // the life point near 0° Cancer
  // At seven years to a sign, 21 years is exactly three signs, the start of Cancer. Mars at 1° is
  // then one degree away and forms a conjunction.
  Place(kMars, kCancer, 1);
  Settings().showAspects = 1 | 4;
  Open(1000, 1000);
  ASSERT_TRUE(cosmogram::LifePointShown(window_.LifeAge()));
  // The life point takes row 14 of the aspect numbering: 1024 + 14 * 16 = 1248, plus the planet.
  const ToolTipRegions::Tool* tool = window_.ToolTips().Find(1248 + kMars);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->Text.startsWith(QString::fromUtf8("Соединение Точка жизни-Марс ")));
  // Forces a paint, because the region of tool 512 is brought up to date by drawing and not by the
  // layout.
  window_.grab();
  const QRect disc = window_.ToolTips().Find(512)->Rect;
  EXPECT_TRUE(disc.contains(window_.LifePoint())) << disc.x() << "," << disc.y();
  // Matches just the first digit of the age, so an age that comes out a shade under 21 and reads
  // as 20 passes as well.
  EXPECT_TRUE(window_.ToolTips().Find(512)->Text.startsWith(QString::fromUtf8("Точка жизни: 2")));

  // Twelve signs of seven years end at 84, so at 84.5 the life point is no longer shown. Its
  // aspect tools must vanish, whereas tool 512 stays registered with an empty rectangle outside
  // the window.
  FillChart(84.5);
  Settings().showAspects = 7;
  window_.LayoutPlanets(-1);
  for (int j = 0; j < 14; ++j) EXPECT_EQ(window_.ToolTips().Find(1248 + j), nullptr);
  QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  window_.Draw(painter, 1000, 1000);
  painter.end();
  EXPECT_EQ(window_.ToolTips().Find(512)->Rect, QRect(-10, -10, 0, 0));
}

TEST_F(CosmoTest, OwnershipChartsShowTheBodyMarks) {
  FillChart(30);
  doc_.Chart.Planet(kMars).Digit = 3;
  Open(600, 600);
  EXPECT_EQ(window_.Button(kMars).Face().ExtraMark, 3);
  EXPECT_EQ(window_.Button(kSun).Face().ExtraMark, 0);
  // A fresh digit is set together with the new formula so that the outcomes differ: 3 means the
  // mark was left alone, 6 that it was copied, 0 that it was cleared.
  doc_.Chart.Planet(kMars).Digit = 6;
  doc_.Chart.Type = kFormulaExile;
  window_.LayoutPlanets(-1);
  EXPECT_EQ(window_.Button(kMars).Face().ExtraMark, 3);  // other formulas leave it
}

TEST_F(CosmoTest, DrawingProbes) {
  FillChart(30);
  doc_.Chart.Planet(kSun).SecondAngle = 25 * kDeg;  // its button away from the aspect line
  Settings().showAspects = 1;
  Open(1000, 1000);
  const QImage image = Drawn(1000);
  const auto& lines = window_.Lines();
  // ZodiacX and ZodiacY still follow the Sun's 10° although its button now stands at 25°, which
  // keeps the planet line clear of the opposition line.
  const QPoint sun(lines[kSun].ZodiacX, lines[kSun].ZodiacY);
  const QPoint mars(lines[kMars].ZodiacX, lines[kMars].ZodiacY);
  // The opposition line in its red, a quarter of the way.
  const QPoint quarter = sun + (mars - sun) / 4;
  // Red blended with white keeps green and blue nearly equal, so the test accepts antialiased
  // shades of the line but no other hue. The point a quarter along avoids the glyph in the middle.
  EXPECT_TRUE(AnyNear(image, quarter, 2, [](QColor c) {
    return c.red() > 240 && c.green() < 215 && std::abs(c.green() - c.blue()) < 12;
  }));
  // Its glyph at the midpoint, in the lowered red.
  EXPECT_TRUE(AnyNear(image, QPoint(500, 500), 12,
                      [](QColor c) { return c.red() > 150 && c.red() < 225 && c.green() < 60; }));
  // The Sun's planet line in screen grey halfway.
  const QPoint button(lines[kSun].ButtonX, lines[kSun].ButtonY);
  const QPoint halfway = (button + sun) / 2;
  // QColor built from a pixel is opaque, so rgb() can be compared with a full 0xFF value. One
  // pixel of the exact grey within the 3 by 3 square is enough.
  EXPECT_TRUE(AnyNear(image, halfway, 1, [](QColor c) { return c.rgb() == 0xFF787878u; }));
  // The life point disc.
  const QPoint life = cosmogram::ZodiacPoint(1000, cosmogram::LifePointAngle(window_.LifeAge()));
  EXPECT_TRUE(testsupport::PixelNear(image.pixel(life), 0xFF6464FFu, 2));
  // In print mode the planet line is darker.
  window_.SetPrintMode(true);
  const QImage printed = Drawn(1000);
  window_.SetPrintMode(false);
  const auto& printLines = window_.Lines();
  const QPoint printHalfway =
      (QPoint(printLines[kSun].ButtonX, printLines[kSun].ButtonY) + sun) / 2;
  EXPECT_TRUE(AnyNear(printed, printHalfway, 1, [](QColor c) { return c.rgb() == 0xFF646464u; }));
}

TEST_F(CosmoTest, MinorAspectLinesAreDashed) {
  // Sun 10° Aries and Mars 25° Taurus: a semi-square (minor, black) and no major aspect.
  FillChart(100);
  // Taurus begins at 30°, so Mars stands at 55°, which is 45° past the Sun. The age of 100 is
  // beyond the 84 years of the life point, so its disc and aspects can't disturb the samples.
  Place(kMars, kTaurus, 25);
  Open(500, 500);
  auto darkAndLight = [&](int showAspects) {
    // No rebuild is called after this change: DrawTo lays out anew for its side and picks up the
    // setting.
    Settings().showAspects = showAspects;
    const int side = 4000;  // lines 2 pixels wide, dashes of 6 pixels
    const QImage image = Drawn(side);
    const QPoint sun = cosmogram::ZodiacPoint(side, cosmogram::PlaceAngle(kAries, 10 * kDeg));
    const QPoint mars = cosmogram::ZodiacPoint(side, cosmogram::PlaceAngle(kTaurus, 25 * kDeg));
    std::pair<int, int> counts{0, 0};
    // Walks the middle 40 percent of the line in about 200 steps, keeping clear of the marks at
    // both ends.
    for (double t = 0.3; t < 0.7; t += 0.002) {
      const QPointF at = QPointF(sun) + (QPointF(mars) - QPointF(sun)) * t;
      const int lightness = QColor(image.pixel(at.toPoint())).lightness();
      // Dashes count below 160 and gaps above 235; blended edge pixels in between count for
      // neither, so the two sums needn't add up to the number of samples.
      counts.first += lightness < 160;
      counts.second += lightness > 235;
    }
    return counts;
  };
  const auto [dark, light] = darkAndLight(2);
  EXPECT_GT(dark, 20);
  EXPECT_GT(light, 20);
  // With 1 the minor aspects are off, so the same path must hold no dark sample, which proves that
  // the dark ones above came from the dashed line.
  const auto [noneDark, noneLight] = darkAndLight(1);
  EXPECT_EQ(noneDark, 0);
}

TEST_F(CosmoTest, NothingIsDrawnWhileDrawingIsNotReady) {
  FillChart();
  Open(400, 400);
  SetDrawingReady(false);
  const QImage image = Drawn(400);
  SetDrawingReady(true);
  // Has to be ARGB32 like the image Drawn returns, because QImage treats images of different
  // formats as unequal.
  QImage white(400, 400, QImage::Format_ARGB32);
  white.fill(Qt::white);
  EXPECT_EQ(image, white);
}

TEST_F(CosmoTest, CaptionForExileOnly) {
  auto captionInk = [&](int type) {
    FillChart();
    // Assigned after FillChart, which sets the ownership formula itself.
    doc_.Chart.Type = type;
    window_.LayoutPlanets(-1);
    QImage image(500, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    window_.Draw(painter, 500, 500);
    painter.end();
    int ink = 0;
    // Counts marks in the bottom left 150 by 60 pixels, where the caption goes. Draw doesn't paint
    // the wheel, so the wheel's own corner can't add to the count.
    for (int y = 440; y < 500; ++y) {
      for (int x = 0; x < 150; ++x) ink += QColor(image.pixel(x, y)).lightness() < 240;
    }
    return ink;
  };
  Open(500, 500);
  EXPECT_GT(captionInk(kFormulaExile), 20);
  EXPECT_EQ(captionInk(kFormulaOwnership), 0);
}

TEST_F(CosmoTest, SeptenerDrawsNothingOfUranusToPluto) {
  FillChart();
  Settings().showAspects = 3;
  // Chosen so that they would show up if they counted: Uranus is 120° from the Sun, and Neptune
  // shares the Sun's place and stands opposite Mars.
  Place(kUranus, kLeo, 10);
  Place(kNeptune, kAries, 10);
  Open(600, 600);
  auto drawnWith = [&](int type) {
    doc_.Chart.Type = type;
    return Drawn(600);
  };
  const QImage septener = drawnWith(kFormulaSeptener);
  // Both bodies move before the second drawing. The septener picture must stay the same, while the
  // ownership picture, which does draw them, must differ clearly; that second check shows the
  // comparison can notice a change.
  Place(kUranus, kScorpio, 20);
  Place(kNeptune, kPisces, 20);
  // Text antialiasing may differ by a few pixels from one drawing to the next; a button, its line
  // or an aspect would change hundreds.
  auto differing = [&](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        count += !testsupport::PixelNear(image.pixel(x, y), septener.pixel(x, y), 8);
      }
    }
    return count;
  };
  EXPECT_LT(differing(drawnWith(kFormulaSeptener)), 20);
  EXPECT_GT(differing(drawnWith(kFormulaOwnership)), 200);
  // The last drawing used another formula, so the tools are laid out for this one before they are
  // examined.
  doc_.Chart.Type = kFormulaSeptener;
  window_.LayoutPlanets(-1);
  for (const ToolTipRegions::Tool& tool : window_.ToolTips().Tools()) {
    // Lower numbers belong to the fixed regions and the life point disc. The rest split back into
    // a pair: 1028 gives i = 0 and j = 4.
    if (tool.Id < 1024) continue;
    const int j = (tool.Id - 1024) % 16;
    const int i = (tool.Id - 1024) / 16;
    EXPECT_FALSE(j >= kUranus && j <= kPluto) << tool.Id;
    EXPECT_FALSE(i >= kUranus && i <= kPluto) << tool.Id;
  }
}

TEST_F(CosmoTest, DrawToKeepsTheScreenLayout) {
  FillChart();
  Open(500, 500);
  // A copy is needed here, as a reference could follow the window's lines and compare them with
  // themselves.
  const auto before = window_.Lines();
  const QPoint buttonBefore = window_.Button(kSun).pos();
  const QImage image = Drawn(800);
  EXPECT_EQ(window_.Button(kSun).Side(), 22);
  EXPECT_EQ(window_.Button(kSun).pos(), buttonBefore);
  const auto after = window_.Lines();
  for (int planet = 0; planet < 15; ++planet) {
    EXPECT_EQ(after[planet].ButtonX, before[planet].ButtonX) << planet;
    EXPECT_EQ(after[planet].ZodiacY, before[planet].ZodiacY) << planet;
  }
  // The wheel was rendered at 800: ring 0's leftmost point.
  const double h = 800 * 0.87054278;
  const int x = int((800 - h) / 2 + 0.5);
  EXPECT_TRUE(AnyNear(image, QPoint(x, 400), 1, [](QColor c) { return c.lightness() < 225; }));
  // In print mode the buttons take the print size.
  window_.SetPrintMode(true);
  // Buttons hold a print mode of their own, separate from the window's, so both have to be
  // switched. The print size becomes int(36.65) = 36 while the screen side stays 22.
  for (int planet = 0; planet < 15; ++planet) window_.Button(planet).SetPrintMode(true);
  Drawn(800);
  EXPECT_EQ(window_.Button(kSun).PrintSize(), int(800 * 0.045810141));
  EXPECT_EQ(window_.Button(kSun).Side(), 22);
}

TEST_F(CosmoTest, RingsWithoutAPicture) {
  Open(500, 500);
  window_.Render(500);
  // Copied because the surface is rendered again below and the first wheel is still needed for
  // comparison.
  const QImage wheel = window_.WheelSurface().ArgbImage().copy();
  for (int i = 0; i < 8; ++i) {
    // On a 500 wheel the outer ring starts at (500 - 435.27) / 2 = 32.36 and the rings step
    // inwards by 22.905, so the probes run from column 32 to 192 along the middle row.
    const int x = int(32.36 + i * 22.905);
    const QColor c(wheel.pixel(x, 250));
    EXPECT_EQ(c.red(), c.green()) << i;
    EXPECT_EQ(c.green(), c.blue()) << i;
    EXPECT_LT(c.red(), 0xE8) << i;
    EXPECT_GE(c.red(), 0xA0 - 2) << i;
  }
  window_.SetPrintMode(true);
  window_.Render(500);
  // Switching back doesn't redraw the surface, so the pixel read next still comes from the print
  // rendering.
  window_.SetPrintMode(false);
  const QColor printed(window_.WheelSurface().ArgbImage().pixel(32, 250));
  EXPECT_LT(printed.red(), QColor(wheel.pixel(32, 250)).red());
  EXPECT_GE(printed.red(), 0x8C - 2);
}

TEST_F(CosmoTest, SecondRulerAddsGlyphs) {
  Open(500, 500);
  auto rendered = [&](int type, bool second) {
    doc_.Chart.Type = type;
    Settings().secondRuler = second;
    window_.Render(500);
    return window_.WheelSurface().ArgbImage().copy();
  };
  // The setting matters for the ownership formula and leaves the exile wheel unchanged, hence one
  // inequality and one equality.
  EXPECT_NE(rendered(kFormulaOwnership, true), rendered(kFormulaOwnership, false));
  EXPECT_EQ(rendered(kFormulaExile, true), rendered(kFormulaExile, false));
  // Each sign's ruler glyph: ink near its place on the ring circle.
  const QImage wheel = rendered(kFormulaOwnership, false);
  for (int sign = 0; sign < 12; ++sign) {
    // The offset is 285° after one full turn, measured from straight down with x by sine and y by
    // cosine. At radius 197.6, sign 0 falls at (59, 301) on the left, and each further sign is 30°
    // on, by way of the bottom.
    const double phi = 11.257374 + sign * std::numbers::pi / 6;
    const double radius = 500 * 0.87054278 / 2 - 20;
    const QPoint at(int(250 + radius * std::sin(phi)), int(250 + radius * std::cos(phi)));
    EXPECT_TRUE(AnyNear(wheel, at, 12, [](QColor c) { return c.lightness() < 250; })) << sign;
  }
}

TEST_F(CosmoTest, PictureSources) {
  const QImage embedded = EmbeddedCosmogramPicture();
  ASSERT_FALSE(embedded.isNull());
  EXPECT_EQ(embedded.width(), 1200);
  const std::filesystem::path folder = testsupport::MakeScratchFolder("cosmo");
  const std::u16string programFolder = platform::FromOsPath(folder.string()) + u"/";
  // Nothing there: the embedded picture.
  EXPECT_EQ(LoadCosmogramPicture(programFolder), embedded);
  // Garbage: the embedded picture.
  std::ofstream(folder / "Cosmo.png") << "not a picture at all";
  EXPECT_EQ(LoadCosmogramPicture(programFolder), embedded);
  // A green picture: green corners on the wheel.
  QImage green(64, 64, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0));
  ASSERT_TRUE(green.save(QString::fromStdString((folder / "Cosmo.png").string()), "png"));
  // Set before the window is made, because the window finds its picture through the program
  // folder. Open isn't used here, since it would replace that picture with a null one.
  platform::SetProgramFolder(programFolder);
  CCosmoWnd window;
  window.SetDocument(&doc_);
  window.Create(&parent_);
  window.resize(500, 500);
  EXPECT_EQ(QColor(window.WheelSurface().ArgbImage().pixel(3, 3)), QColor(0, 200, 0));
  EXPECT_EQ(window.BackgroundPicture().width(), 64);
}

TEST_F(CosmoTest, TheEmbeddedPictureIsReadInPlace) {
  const QResource resource(QStringLiteral(":/binary/32874.argb"));
  ASSERT_TRUE(resource.isValid());
  // With compression, data() would return packed bytes, and the picture couldn't use them as
  // pixels in place.
  EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
  const QImage picture = EmbeddedCosmogramPicture();
  EXPECT_EQ(picture.size(), QSize(1200, 1200));
  EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
  // Nothing decoded or copied: the pixels are the program's own.
  EXPECT_EQ(picture.constBits(), resource.data());
  // Opaque, white in the corners outside the band.
  EXPECT_EQ(picture.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(qAlpha(picture.pixel(600, 600)), 255);
}

TEST_F(CosmoTest, EmbeddedPictureOnTheWheel) {
  FillChart();
  window_.SetDocument(&doc_);
  window_.Create(&parent_);
  // Given before the resize, so the wheel rendered for side 500 already uses it; Open would have
  // cleared it.
  window_.SetBackgroundPicture(EmbeddedCosmogramPicture());
  window_.resize(500, 500);
  // No grey boxes in the corners: each corner is the white outside the wheel.
  const QImage wheel = window_.WheelSurface().ArgbImage();
  const int last = wheel.width() - 1;
  // 14 percent of 500 is 70, the same size as the corner tooltip regions. Four probes inside one
  // corner are mirrored through the last column and row, making 16 points.
  const int corner = int(wheel.width() * 0.14);
  for (const QPoint probe : {QPoint(2, 2), QPoint(corner / 2, corner / 4),
                             QPoint(corner / 4, corner / 2), QPoint(corner - 3, 2)}) {
    for (const QPoint point :
         {probe, QPoint(last - probe.x(), probe.y()), QPoint(probe.x(), last - probe.y()),
          QPoint(last - probe.x(), last - probe.y())}) {
      EXPECT_TRUE(testsupport::PixelNear(wheel.pixel(point), 0xFFFFFFFFu, 3))
          << point.x() << "," << point.y() << " " << std::hex << wheel.pixel(point);
    }
  }
}

TEST_F(CosmoTest, TheWheelPictureIsScaledOncePerSide) {
  const QImage picture = EmbeddedCosmogramPicture();
  ASSERT_FALSE(picture.isNull());
  const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  const QImage first = WheelBackground(picture, 500, format);
  // Equal cache keys mean that both calls returned the same shared pixels, so nothing was scaled
  // again. Asking for 400 in between must not push out the result for 500.
  EXPECT_EQ(WheelBackground(picture, 500, format).cacheKey(), first.cacheKey());
  EXPECT_EQ(WheelBackground(picture, 400, format).size(), QSize(400, 400));
  EXPECT_EQ(WheelBackground(picture, 500, format).cacheKey(), first.cacheKey());
  // The same pixels as the picture drawn straight onto the white wheel.
  QImage direct(500, 500, format);
  direct.fill(Qt::white);
  {
    QPainter painter(&direct);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, 500, 500), picture);
  }
  EXPECT_EQ(first, direct);
  // Another picture is scaled on its own.
  QImage green(64, 64, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0));
  // Side and format equal the earlier request, so a cache that ignored the picture would return
  // the wrong pixels here.
  EXPECT_EQ(QColor(WheelBackground(green, 500, format).pixel(3, 3)), QColor(0, 200, 0));
}

TEST_F(CosmoTest, RegionTooltips) {
  Open(500, 500);
  const ToolTipRegions& tips = window_.ToolTips();
  struct Case {
    int id;
    QRect rect;  // left, top, right, bottom as a QRect
    const char* text;
  };
  // QRect takes a width and height, and its right() is one less than left plus width, so the edges
  // are turned into sizes explicitly.
  auto edges = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
  // The corners are 500 to 503 and a sign's region is its index plus one. Four signs a quarter
  // turn apart are enough to catch a wrong direction or starting angle.
  const Case cases[] = {
      {500, edges(0, 430, 70, 500), "Ян"},
      {501, edges(430, 430, 500, 500), "Инь"},
      {502, edges(430, 0, 500, 70), "Инь"},
      {503, edges(0, 0, 70, 70), "Дэн"},
      {1, edges(6, 297, 40, 331), "Овен, стихия - огонь"},
      {4, edges(293, 463, 327, 497), "Рак, стихия - вода"},
      {7, edges(459, 176, 493, 210), "Весы, стихия - воздух"},
      {10, edges(172, 10, 206, 44), "Козерог, стихия - земля"},
  };
  for (const Case& c : cases) {
    const ToolTipRegions::Tool* tool = tips.Find(c.id);
    ASSERT_NE(tool, nullptr) << c.id;
    EXPECT_EQ(tool->Rect, c.rect) << c.id;
    EXPECT_EQ(tool->Text, QString::fromUtf8(c.text)) << c.id;
  }
  ASSERT_NE(tips.Find(512), nullptr);
  // Through the window's tooltip event.
  const QPoint inside(20, 310);
  // The point (20, 310) lies inside the region of Aries, 6 to 40 across and 297 to 331 down, so
  // the event must yield that region's text.
  QHelpEvent help(QEvent::ToolTip, inside, window_.mapToGlobal(inside));
  QApplication::sendEvent(&window_, &help);
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Овен, стихия - огонь"));
  // The tooltip belongs to the whole application and would outlast this window otherwise.
  QToolTip::hideText();
}

struct TooltipCase {
  int format;
  int planet;
  bool retrograde;
  int orbit;
  bool zone;
  const char* text;
};

// Adds a parameter to the same fixture, so each table row gets a fresh window and freshly saved
// settings.
class CosmoTooltips : public CosmoTest, public testing::WithParamInterface<TooltipCase> {};

TEST_P(CosmoTooltips, FollowTheFormat) {
  const TooltipCase& c = GetParam();
  FillChart();
  Place(kSun, kLeo, 15);
  Place(kMoon, kAries, 12);
  Place(kMars, kAries, 3);
  doc_.Chart.Planet(kMars).Dignity = kDignityOwnHouse;
  // The row's values go in after FillChart, which would reset them, and before the window opens.
  PlanetRec& body = doc_.Chart.Planet(c.planet);
  body.Retrograde = c.retrograde;
  body.Orbit = c.orbit;
  body.Zone = c.zone;
  Settings().formatCS = c.format;
  Open(500, 500);
  EXPECT_EQ(window_.ButtonToolTip(c.planet), QString::fromUtf8(c.text));
}

// The format picks what follows the name: 0 the angle, 1 the strength, 2 the orbit or zone, 3 the
// age. The rows also cover special wording: the Moon has its own retrograde mark, a planet on its
// own orbit isn't named twice, retrograde motion changes the zone's name, and bodies without a
// strength or orbit show just their name.
INSTANTIATE_TEST_SUITE_P(
    Formats, CosmoTooltips,
    testing::Values(TooltipCase{0, kMoon, true, 0, false, "Луна БК, угол 12°"},
                    TooltipCase{0, kMars, true, 0, false, "Марс R, угол 3°"},
                    TooltipCase{1, kMars, false, 0, false, "Марс, сила 6"},
                    TooltipCase{1, kLunarNode, true, 0, false, "Узел, R"},
                    TooltipCase{1, kLilith, false, 0, false, "Лилит"},
                    TooltipCase{2, kSun, false, 0, false, "Солнце, в центре"},
                    TooltipCase{2, kMars, false, 1, false, "Марс, на орбите Меркурия"},
                    TooltipCase{2, kMars, false, 3, false, "Марс, на своей орбите"},
                    TooltipCase{2, kMars, false, 0, true, "Марс, в зоне отдыха"},
                    TooltipCase{2, kMars, true, 0, true, "Марс R, в зоне отчуждения"},
                    TooltipCase{2, kFortune, false, 0, false, "Фортуна"},
                    TooltipCase{3, kSun, false, 0, false, "Солнце, возраст 31 год"},
                    TooltipCase{3, kFortune, false, 0, false, "Фортуна, возраст 15 лет"}));

TEST_F(CosmoTest, UpdateLabelsFollowsTheFormat) {
  FillChart();
  Place(kSun, kLeo, 15);
  Open(500, 500);
  // Changed after the window has opened, so the labels still reflect format 0 until UpdateLabels
  // runs.
  Settings().formatCS = 3;
  window_.UpdateLabels();
  EXPECT_EQ(window_.Button(kSun).Face().Label, 3);
  EXPECT_EQ(window_.ButtonToolTip(kSun), QString::fromUtf8("Солнце, возраст 31 год"));
}

// A view that counts its refreshes.
class RefreshView : public CQFView {
 public:
  void OnRefresh() override { ++refreshes; }
  int refreshes = 0;
};

TEST_F(CosmoTest, DroppingAPlanet) {
  FillChart();
  Place(kVenus, kTaurus, 20);
  Open(1000, 1000);
  RefreshView view;
  window_.SetListener(&view);
  CRecordBase base;
  // Makes the local base the global one for this test, so the modified flag set by a drop can be
  // read from it. Declared after the base, it is undone before the base is destroyed.
  const testsupport::ScopedGlobalBase global(base);

  // Mars dragged into Cancer, 20°, and dropped.
  const QPoint cancer = cosmogram::WheelPoint(1000, cosmogram::PlaceAngle(kCancer, 20 * kDeg),
                                              cosmogram::RingRadius(3, 1000));
  // The third argument tells a move in progress from a drop. While dragging, the button's angle
  // follows the mouse but the view isn't refreshed. The tolerance of 0.01 radians, about half a
  // degree, allows for whole-pixel mouse positions.
  window_.OnPlanetMoved(kMars, cancer, false, 1, 1);
  EXPECT_NEAR(doc_.Chart.Planet(kMars).SecondAngle, 20 * kDeg, 0.01);
  EXPECT_EQ(view.refreshes, 0);
  window_.OnPlanetMoved(kMars, cancer, true, 0, 0);
  EXPECT_EQ(doc_.Chart.Planet(kMars).Sign, kCancer);
  EXPECT_NEAR(doc_.Chart.Planet(kMars).PosRad, 20 * kDeg, 0.01);
  EXPECT_NEAR(doc_.Chart.Planet(kMars).PosDeg, 20, 0.5);
  // A drop into another sign clears the second angle of all 14 bodies, not just of the one moved.
  for (int planet = 0; planet < 14; ++planet) {
    EXPECT_EQ(doc_.Chart.Planet(planet).SecondAngle, 0) << planet;
  }
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(view.ManualPositions());
  EXPECT_TRUE(base.IsModified());

  // A drop in the same sign lays out again only.
  view.SetModified(false);
  base.SetModified(false);
  // The previous drop cleared Venus's second angle, so she is placed again to start from a known
  // state.
  Place(kVenus, kTaurus, 20);
  // Released at 10° Taurus, ten degrees from where she stands but still in her sign. The chart
  // must keep 20°, and the button goes back to its place on ring 6.
  const QPoint taurus = cosmogram::WheelPoint(1000, cosmogram::PlaceAngle(kTaurus, 10 * kDeg), 300);
  window_.OnPlanetMoved(kVenus, taurus, true, 0, 0);
  EXPECT_EQ(doc_.Chart.Planet(kVenus).Sign, kTaurus);
  EXPECT_EQ(doc_.Chart.Planet(kVenus).PosDeg, 20);
  EXPECT_EQ(view.refreshes, 1);
  const auto& lines = window_.Lines();
  EXPECT_EQ(QPoint(lines[kVenus].ButtonX, lines[kVenus].ButtonY),
            cosmogram::WheelPoint(1000, cosmogram::PlaceAngle(kTaurus, 20 * kDeg),
                                  cosmogram::RingRadius(6, 1000)));
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(base.IsModified());

  // The Fortune lays out again only.
  view.SetModified(false);
  window_.OnPlanetMoved(kFortune, QPoint(10, 10), true, 0, 0);
  EXPECT_EQ(doc_.Chart.FortuneSign, kGemini);
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_TRUE(view.Modified());
  // The view is local while the window belongs to the fixture and outlives it, so the pointer is
  // cleared before the view goes away.
  window_.SetListener(nullptr);
}

}  // namespace

TEST_F(CosmoTest, TheBackBufferHoldsTheSamePixelsAsADrawOnTheGuiThread) {
  FillChart(30);
  // Against the Sun at 10°, Venus at 130° and Jupiter at 70° make angles of 120° and 60°, so
  // several aspect lines take part in the comparison.
  Place(kVenus, kLeo, 10);
  Place(kJupiter, kGemini, 10);
  Place(kSaturn, kAquarius, 12);
  Settings().showAspects = 7;
  Open(1000, 1000);
  window_.LayoutPlanets(-1);
  window_.PaintBackBuffer();
  // Copied before the same buffer is filled and painted over by hand.
  const QImage painted = window_.BackBuffer().Image().copy();

  COstrelDC& back = window_.BackBuffer();
  // Repeats the composition step by step: white ground, then the wheel, then the lines and
  // buttons. Another order would let the wheel cover the drawing.
  back.Fill(0xFFFFFFFFu);
  QPainter painter(&back.Image());
  window_.WheelSurface().BlitTo(painter, 0, 0);
  window_.Draw(painter, 1000, back.Height());
  painter.end();
  // Without aspects the comparison could pass while telling nothing about their drawing.
  ASSERT_FALSE(window_.Aspects().empty());
  EXPECT_TRUE(painted == back.Image());
}
