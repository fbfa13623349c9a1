// The formula window: construction, grid geometry, links, cycle boxes, tooltips, drawing, and
// planets moved by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <initializer_list>
#include <random>
#include <set>
#include <string>

#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroTables.h"
#include "astro/formula/CChartDoc.h"
#include "astro/records/CRecordBase.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/ProgramSettings.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/blocks/FormulaGeometry.h"
#include "ui/blocks/PlanetButtonLabel.h"
#include "tests/support/PaintedPixels.h"
#include "ui/drawing/Drawing.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/views/CParentView.h"

namespace {

using testsupport::PixelNear;
using testsupport::SendMouse;

// A placement on the formula grid. Levels run along X and lanes along Y, so a larger Row lies
// further right and a larger Column further down.
struct Body {
  int planet;
  int orbit;
  int ruler;
  int level;  // Row
  int lane;   // Column
};

// Writes just the listed bodies; the others keep what the document already holds, so an empty list
// changes nothing but the chart type.
void Fill(CChartDoc& doc, int type, std::initializer_list<Body> bodies) {
  doc.Chart.Type = type;
  for (const Body& b : bodies) {
    PlanetRec& rec = doc.Chart.Planet(b.planet);
    rec.Orbit = b.orbit;
    rec.Ruler = uint8_t(b.ruler);
    rec.Row = b.level;
    rec.Column = b.lane;
  }
}

// A view that takes the marks of a drop.
class TestView : public CParentView {
 public:
  void OnItemMenu(QPoint, int) override {}
};

// Counts the layout steps of the window.
class CountingQFWnd : public CQFWnd {
 public:
  // Counted before the base call, so a call that finds the scale unchanged and does nothing still
  // counts. As an override it also sees the calls CQFWnd makes on itself through the virtual
  // method.
  void Rescale(int width, int height, bool force) override {
    ++rescales;
    CQFWnd::Rescale(width, height, force);
  }
  // The two kinds are counted apart: a drag step should cost plain layouts, a drop a full one.
  void LayoutPlanets(bool reposition) override {
    ++(reposition ? fullLayouts : plainLayouts);
    CQFWnd::LayoutPlanets(reposition);
  }
  void CompactRows() override {
    ++compactions;
    CQFWnd::CompactRows();
  }
  // Needed after Show, which itself goes through Rescale and LayoutPlanets and would otherwise add
  // to the counts of the step under test.
  void Reset() { rescales = fullLayouts = plainLayouts = compactions = 0; }
  int rescales = 0;
  int fullLayouts = 0;
  int plainLayouts = 0;
  int compactions = 0;
};

// Settings, the drawing flag and the global record base are process-wide, so the fixture sets them
// up and puts them back around each test. The windows are locals of the test bodies and die before
// host_, which therefore never tries to delete a child that lives on the stack.
class QFWndTest : public testing::Test {
 protected:
  void SetUp() override {
    // Copied before a test changes formatQF or syncMove, so that TearDown can hand the next test
    // the same settings.
    saved_ = Settings();
    SetDrawingReady(true);
    CRecordBase::SetGlobal(&base_);
  }
  void TearDown() override {
    // base_ is a member of the fixture, so the global pointer has to be cleared before the fixture
    // is destroyed, or it would dangle.
    CRecordBase::SetGlobal(nullptr);
    SetDrawingReady(false);
    Settings() = saved_;
  }

  // The window as a shown child of a host of `width` × `height`, laid out.
  void Show(CQFWnd& window, int width, int height) {
    // The window gets its document and size before the host is shown, and pending events are
    // handled before the layout, so that late resize or show events do not disturb the positions a
    // test reads afterwards.
    window.Create(&host_);
    window.SetDocument(&doc_);
    window.SetListener(&view_);
    window.setGeometry(0, 0, width, height);
    host_.resize(width, height);
    host_.show();
    QApplication::processEvents();
    // With -1 for both sizes the window's own size counts: a 600 × 290 window over content of 300
    // × 290 gets the smaller of 600/300 and 290/290, scale 1. Forced, because an unchanged scale
    // would otherwise skip the placing of the buttons.
    window.Rescale(-1, -1, true);
    window.LayoutPlanets(true);
  }

  // A render of `window` at `width` × `height` into a white surface.
  static QImage Render(CQFWnd& window, int width, int height) {
    COstrelDC dc;
    dc.CreateSurface(width, height);
    // White ground, so that NonWhite counts nothing but what Draw has painted.
    dc.Fill(0xFFFFFFFF);
    {
      // The inner block ends the painter before the pixels are read; an active painter may still
      // hold drawing back.
      QPainter painter(&dc.Image());
      window.Draw(painter, width, height);
    }
    // A deep copy, because the surface belongs to the local dc and goes away with it.
    return dc.ArgbImage().copy();
  }

  // The button's centre in window pixels. It undoes the placing in Rescale, which puts the corner
  // half a side up and left of the scaled place.
  static QPoint CentreOf(const CBtPlanetQF& button) {
    return button.pos() + QPoint(button.Side() / 2, button.Side() / 2);
  }

  ProgramSettings saved_;
  CRecordBase base_;
  CChartDoc doc_;
  TestView view_;
  QWidget host_;
};

// Before Create the places and boxes are all zero, and a Width of 0 is how a box slot says that it
// has no box. The buttons are looked at only after Create.
TEST_F(QFWndTest, ConstructionAndCreation) {
  CQFWnd window;
  EXPECT_EQ(window.Scale(), 1.0f);
  EXPECT_TRUE(window.FormulaShown());
  EXPECT_EQ(CQFWnd::kCaptionColour, 0xFFB4B4B4u);
  EXPECT_EQ(CQFWnd::kLaneSpacing, 42);
  EXPECT_EQ(CQFWnd::kLevelSpacing, 45);
  EXPECT_EQ(CQFWnd::kLeftOffset, 30);
  for (int i = 0; i < CQFWnd::kButtonCount; ++i) {
    const FormulaPlace& place = window.Place(i);
    EXPECT_EQ(place.X, 0);
    EXPECT_EQ(place.Y, 0);
    EXPECT_EQ(place.StartX, 0);
    EXPECT_EQ(place.EndY, 0);
    EXPECT_EQ(window.Box(i).Width, 0);
    EXPECT_EQ(window.Box(i).X, 0);
  }
  window.Create(&host_);
  for (int i = 0; i < CQFWnd::kButtonCount; ++i) {
    CBtPlanetQF& button = window.Button(i);
    EXPECT_EQ(button.Body(), i);
    EXPECT_EQ(button.Side(), 32);
    EXPECT_EQ(button.Face().Glyph, PlanetGlyphCode(i));
    // isHidden asks for an explicit hide. isVisible would be false here in any case, since the
    // host has not been shown.
    EXPECT_FALSE(button.isHidden());
  }
  EXPECT_EQ(window.Button(4).toolTip().toStdU16String(), u"Марс");
}

// Level 0 stands apart at X 25; from level 1 on X is 30 + 45 × level, so level 3 is 30 + 135 =
// 165. Lanes have no such exception: Y is 60 + 42 × lane, so lane 2 is 144.
TEST(FormulaGeometry, GridConversions) {
  const int xs[] = {25, 75, 120, 165};
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(LevelToX(level), float(xs[level])) << level;
    EXPECT_EQ(XToLevel(xs[level], 1.0), level) << level;
    // The way back takes window pixels together with the scale, so doubled pixels at scale 2 must
    // give the same level.
    EXPECT_EQ(XToLevel(2.0 * xs[level], 2.0), level) << level;
  }
  const int ys[] = {60, 102, 144};
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_EQ(LaneToY(lane), float(ys[lane])) << lane;
    EXPECT_EQ(YToLane(ys[lane], 1.0), lane) << lane;
    EXPECT_EQ(YToLane(2.0 * ys[lane], 2.0), lane) << lane;
  }
}

TEST_F(QFWndTest, RescalePlacesAndSizesTheButtons) {
  // Content 300 × 290: highest orbit 3, largest lane 4.
  Fill(doc_, 6, {{0, 0, 0, 1, 0}, {1, 3, 0, 4, 4}, {2, 1, 0, 0, 2}});
  CQFWnd window;
  Show(window, 600, 290);
  // Asserted, because the scales expected below are quotients of exactly these two numbers.
  ASSERT_EQ(window.GetContentWidth(), 300);
  ASSERT_EQ(window.GetContentHeight(), 290);
  EXPECT_EQ(window.Scale(), 1.0f);
  EXPECT_EQ(window.Button(0).Side(), 32);

  struct Case {
    int width, height;
    float scale;
  };
  // The tighter direction wins: 450 × 1000 gives 450/300 = 1.5 although the height would allow
  // 3.4. With a width of 0 or less the height settles it, 435/290 = 1.5.
  for (const Case& c : {Case{600, 580, 2.0f}, Case{450, 1000, 1.5f}, Case{0, 145, 0.5f},
                        Case{-5, 435, 1.5f}, Case{1000, 87, 0.3f}}) {
    window.Rescale(c.width, c.height, false);
    EXPECT_FLOAT_EQ(window.Scale(), c.scale) << c.width << "x" << c.height;
    const float s = window.Scale();
    for (int planet : {0, 1, 2}) {
      CBtPlanetQF& button = window.Button(planet);
      // Cut, not rounded: at scale 0.3 a side of 9.6 becomes 9.
      const int side = int(32 * s);
      EXPECT_EQ(button.Side(), side);
      const int x = int(window.Place(planet).X * s);
      const int y = int(window.Place(planet).Y * s);
      // Places stay in unscaled units and the pixels are derived from them. At scale 1.5 body 1
      // has its centre at 315, 342 and a side of 48, so its corner lands at 291, 318.
      EXPECT_EQ(button.pos(), QPoint(x - side / 2, y - side / 2)) << planet;
    }
  }
  // Body 1 at level 4, lane 4: X = 210, Y = 228.
  EXPECT_EQ(window.Place(1).X, 210.0f);
  // Places must be the same after five changes of scale; only the buttons follow the scale.
  EXPECT_EQ(window.Place(1).Y, 228.0f);
  EXPECT_EQ(window.Place(2).X, 25.0f);

  window.Rescale(600, 580, false);
  // The button is put out of place by hand to tell a Rescale that does nothing from one that
  // places the buttons again.
  window.Button(0).move(3, 4);
  window.Rescale(600, 580, false);  // same scale: nothing
  EXPECT_EQ(window.Button(0).pos(), QPoint(3, 4));
  // The force flag gets past the check for an equal scale and brings the button back to its place.
  window.Rescale(600, 580, true);
  EXPECT_NE(window.Button(0).pos(), QPoint(3, 4));
}

// Both ends are pulled in by 16 units along the line between the centres, half of a 32 unit
// button. On the diagonal the distance is √(45² + 42²) = 61.56, so the pull is 16 × 45/61.56 =
// 11.70 in X and 16 × 42/61.56 = 10.92 in Y, which gives a start at 131.70, 70.92.
TEST(FormulaGeometry, LinkEnds) {
  struct Case {
    float x, y, rx, ry;
    float sx, sy, ex, ey;
  };
  const Case cases[] = {
      {75, 60, 75, 144, 75, 76, 75, 128},                     // equal X, ruler below
      {75, 144, 75, 60, 75, 128, 75, 76},                     // equal X, ruler above
      {165, 60, 75, 60, 149, 60, 91, 60},                     // equal Y, ruler left
      {120, 60, 165, 102, 131.70f, 70.92f, 153.30f, 91.08f},  // diagonal
  };
  for (const Case& c : cases) {
    FormulaPlace place;
    place.X = c.x;
    place.Y = c.y;
    PullLinkEnds(place, c.rx, c.ry);
    // Start lies at the body itself and End at its ruler, the end that carries the arrow head.
    EXPECT_NEAR(place.StartX, c.sx, 0.01);
    EXPECT_NEAR(place.StartY, c.sy, 0.01);
    EXPECT_NEAR(place.EndX, c.ex, 0.01);
    EXPECT_NEAR(place.EndY, c.ey, 0.01);
    EXPECT_TRUE(place.HasLink());
  }
}

TEST_F(QFWndTest, LayoutLinksAndCycleBoxes) {
  // Sun rules itself; Moon and Mercury a two-member cycle; Venus, Mars, Jupiter a centre group;
  // Saturn orbits the Sun diagonally.
  Fill(doc_, 6,
       {{0, 0, 0, 1, 0},
        {1, 0, 2, 1, 2},
        {2, 0, 1, 2, 3},
        {3, 0, 4, 1, 5},
        {4, 0, 5, 2, 6},
        {5, 0, 3, 1, 7},
        {6, 1, 0, 2, 1}});
  // The ruler numbers 4, 5 and 3 close the ring of three, and the bodies also carry a common
  // CentreGroup value.
  doc_.Chart.Planet(3).CentreGroup = 1;
  doc_.Chart.Planet(4).CentreGroup = 1;
  doc_.Chart.Planet(5).CentreGroup = 1;
  CQFWnd window;
  // The window is never created here: the layout fills places and boxes from the document alone,
  // at the initial scale of 1.
  window.SetDocument(&doc_);
  window.LayoutPlanets(true);

  // A body that rules itself gets a box but no link, since a link would run from its centre to the
  // same point.
  EXPECT_FALSE(window.Place(0).HasLink());
  const FormulaBox& sun = window.Box(0);
  // A box starts 24.5 units up and left of the smallest member centre.
  EXPECT_FLOAT_EQ(sun.X, 75 - 24.5f);
  EXPECT_FLOAT_EQ(sun.Y, 60 - 24.5f);
  // A lone body has a fixed box of 42, not the 42.5 that the margins of a larger box, 24.5 and 18,
  // would add up to.
  EXPECT_FLOAT_EQ(sun.Width, 42);
  EXPECT_FLOAT_EQ(sun.Height, 42);
  // Moon (75, 144) and Mercury (120, 186).
  const FormulaBox& pair = window.Box(1);
  EXPECT_FLOAT_EQ(pair.X, 75 - 24.5f);
  EXPECT_FLOAT_EQ(pair.Y, 144 - 24.5f);
  // The box spans the members' centres plus the margins: 120 + 18 - 50.5 = 87.5 wide and 186 + 18
  // - 119.5 = 84.5 high.
  EXPECT_FLOAT_EQ(pair.Width, 120 + 18 - (75 - 24.5f));
  EXPECT_FLOAT_EQ(pair.Height, 186 + 18 - (144 - 24.5f));
  // A cycle has one box, kept in the slot of its lowest member; the slots of the others stay at
  // Width 0, so the frame is not drawn once per member.
  EXPECT_EQ(window.Box(2).Width, 0);
  // Venus (75, 270), Mars (120, 312), Jupiter (75, 354).
  const FormulaBox& group = window.Box(3);
  EXPECT_FLOAT_EQ(group.X, 75 - 24.5f);
  EXPECT_FLOAT_EQ(group.Y, 270 - 24.5f);
  EXPECT_FLOAT_EQ(group.Width, 120 + 18 - (75 - 24.5f));
  // The height reaches to the lowest centre, that of Jupiter in this group: 354 + 18 - 245.5 =
  // 126.5.
  EXPECT_FLOAT_EQ(group.Height, 354 + 18 - (270 - 24.5f));
  EXPECT_EQ(window.Box(4).Width, 0);
  EXPECT_EQ(window.Box(5).Width, 0);
  // Saturn has the Sun as its ruler without being part of a cycle, so it gets a link and no box.
  EXPECT_EQ(window.Box(6).Width, 0);
  // Saturn (120, 102) to the Sun (75, 60): the arrow head at the Sun.
  const FormulaPlace& saturn = window.Place(6);
  // The centres are again 45 and 42 units apart, hence the same pull of 11.70 and 10.92 as in the
  // LinkEnds test.
  EXPECT_NEAR(saturn.StartX, 120 - 11.70, 0.01);
  EXPECT_NEAR(saturn.StartY, 102 - 10.92, 0.01);
  EXPECT_NEAR(saturn.EndX, 75 + 11.70, 0.01);
  EXPECT_NEAR(saturn.EndY, 60 + 10.92, 0.01);
}

// The text and the orbit value come from FormulaTooltip; the second half of each round checks that
// the layout hands the same two on to the button.
TEST_F(QFWndTest, TooltipsAndButtonData) {
  struct Case {
    int planet;
    int type;
    int orbit;
    bool retrograde;
    bool zone;
    int state;
    const char16_t* text;
    int orbitValue;
  };
  // In type 6 the bodies 10 to 13 get just their name, with the R set off by a comma, and the
  // orbit value -1. In type 5 body 13 is described like a planet and keeps its orbit 2. For bodies
  // in orbit 0 the Zone flag replaces the words for the centre.
  const Case cases[] = {
      {4, 6, 3, true, false, 0, u"Марс R, в изгнании, на своей орбите", 3},
      {4, 6, 1, false, false, 6, u"Марс, в обители, на орбите Меркурия", 1},
      {0, 6, 0, false, false, 3, u"Солнце, в нейтралитете, в центре", 0},
      {0, 6, 0, false, true, 3, u"Солнце, в нейтралитете, в зоне отдыха", 0},
      {1, 6, 0, true, true, 1, u"Луна R, в падении, в зоне отчуждения", 0},
      {10, 6, 2, true, false, 0, u"Узел, R", -1},
      {11, 6, 2, false, false, 0, u"Лилит", -1},
      {12, 6, 2, true, false, 0, u"Селена, R", -1},
      {13, 6, 2, false, false, 0, u"Хирон", -1},
      {13, 5, 2, false, false, 5, u"Хирон, в экзальтации, на орбите Венеры", 2},
  };
  for (const Case& c : cases) {
    CChartDoc doc;
    doc.Chart.Type = c.type;
    PlanetRec& body = doc.Chart.Planet(c.planet);
    body.Orbit = c.orbit;
    body.Retrograde = c.retrograde;
    body.Zone = c.zone;
    body.Dignity = c.state;
    // A value that no case expects, so a call that leaves the output parameter untouched fails.
    int orbitValue = 99;
    const std::u16string expected = c.text;
    EXPECT_EQ(FormulaTooltip(doc.Chart, c.planet, orbitValue), expected) << c.planet;
    EXPECT_EQ(orbitValue, c.orbitValue) << c.planet;

    CQFWnd window;
    window.Create(&host_);
    window.SetDocument(&doc);
    // body refers into the chart, so these values reach the window through the document at the
    // next layout.
    body.PosDeg = 13.5;  // the whole degree is shown
    body.Digit = 3;
    window.LayoutPlanets(true);
    const CBtPlanetQF& button = window.Button(c.planet);
    EXPECT_EQ(button.toolTip().toStdU16String(), expected);
    EXPECT_EQ(button.Face().OrbitValue, c.orbitValue);
    EXPECT_EQ(button.Face().Score, c.state);
    EXPECT_EQ(button.Face().Angle, 13);
    EXPECT_EQ(button.Face().Retrograde, c.retrograde);
    // The Digit of 3 is passed on in type 6 alone; the type 5 case must show 0 for the same digit.
    EXPECT_EQ(button.Face().ExtraMark, c.type == 6 ? 3 : 0);
    // The border is dashed for a planet on its own orbit, here Mars on orbit 3. Mars on orbit 1
    // keeps the plain one.
    EXPECT_EQ(button.Face().DashedBorder, c.planet == 4 && c.orbit == 3);
  }
}

// In type 7 the bodies 7 to 9 are hidden and get neither place nor link, although the chart holds
// a level and a lane for them. Their tooltip falls back to the bare name.
TEST_F(QFWndTest, SeptenerLeavesUranusToPlutoOut) {
  Fill(doc_, 7, {{0, 0, 0, 1, 0}, {7, 1, 0, 3, 2}, {8, 1, 0, 3, 3}, {9, 1, 0, 3, 4}});
  CQFWnd window;
  Show(window, 400, 300);
  for (int planet = 7; planet <= 9; ++planet) {
    EXPECT_TRUE(window.Button(planet).isHidden()) << planet;
    EXPECT_EQ(window.Place(planet).X, 0) << planet;
    EXPECT_FALSE(window.Place(planet).HasLink()) << planet;
    EXPECT_EQ(window.Button(planet).toolTip().toStdU16String(), PlanetName(planet, false));
  }
  EXPECT_FALSE(window.Button(6).isHidden());
  // The same window is switched over, so the hiding must be undone by the next layout and not be
  // settled when the buttons are made.
  doc_.Chart.Type = 6;
  window.Rescale(-1, -1, true);
  window.LayoutPlanets(true);
  EXPECT_FALSE(window.Button(8).isHidden());
  // Level 3 again: 30 + 3 × 45.
  EXPECT_EQ(window.Place(8).X, 165);
}

// The argument is the chart type. Types without a caption, such as 3 and 6, give an empty string,
// not a placeholder.
TEST(FormulaGeometry, Captions) {
  EXPECT_EQ(FormulaCaption(0), u"По изгнанию");
  EXPECT_EQ(FormulaCaption(1), u"По падению");
  EXPECT_EQ(FormulaCaption(5), u"По экзальтации");
  EXPECT_EQ(FormulaCaption(7), u"По септенеру");
  EXPECT_EQ(FormulaCaption(6), u"");
  EXPECT_EQ(FormulaCaption(3), u"");
}

// The second argument affects the far edges: with 20 the outline ends at 51, one short of the
// box's 52, with 19.5 it reaches 52.
TEST(FormulaGeometry, RoundedBoxOutline) {
  const QRectF box(10, 10, 42, 42);
  const QRectF odd = CycleBoxPath(box, 20).boundingRect();
  EXPECT_NEAR(odd.left(), 10, 1e-6);
  EXPECT_NEAR(odd.top(), 10, 1e-6);
  EXPECT_NEAR(odd.right(), 51, 1e-6);
  EXPECT_NEAR(odd.bottom(), 51, 1e-6);
  const QRectF even = CycleBoxPath(box, 19.5).boundingRect();
  EXPECT_NEAR(even.right(), 52, 1e-6);
  EXPECT_NEAR(even.bottom(), 52, 1e-6);
  // The corners are round: the box's corner point is outside the outline.
  EXPECT_FALSE(CycleBoxPath(box, 20).contains(QPointF(10.5, 10.5)));
  EXPECT_TRUE(CycleBoxPath(box, 20).contains(QPointF(31, 31)));
}

// QRect's right() and bottom() are the last column and row inside the area, hence the inclusive
// loops. The area must lie within the image. The alpha byte is masked off, and even a faint tint
// counts as painted.
int NonWhite(const QImage& image, QRect area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
    }
  }
  return count;
}

TEST_F(QFWndTest, DrawsGridInBothModes) {
  // Format 2 draws the grid of orbits and format 4 leaves it out, which the last render checks.
  Settings().formatQF = 2;
  CQFWnd window;  // no buttons in the way of the probes
  window.SetDocument(&doc_);
  Fill(doc_, 6, {});
  window.Rescale(660, 488, true);  // content 165 × 122: scale 4
  // 660/165 and 488/122 are both exactly 4, so the probe pixels below fall on known parts of the
  // grid.
  ASSERT_EQ(window.Scale(), 4.0f);
  window.LayoutPlanets(true);
  QImage screen = Render(window, 660, 488);
  EXPECT_TRUE(PixelNear(screen.pixel(0, 400), 0xFFC8C8C8)) << std::hex << screen.pixel(0, 400);
  EXPECT_GT(NonWhite(screen, QRect(312, 16, 80, 40)), 0);  // "Центр"
  window.SetPrintMode(true);
  QImage print = Render(window, 660, 488);
  EXPECT_TRUE(PixelNear(print.pixel(0, 400), 0xFF787878)) << std::hex << print.pixel(0, 400);
  // The format is switched without a new Rescale or LayoutPlanets: it must take effect at the next
  // drawing.
  Settings().formatQF = 4;
  window.SetPrintMode(false);
  QImage classic = Render(window, 660, 488);
  // This strip lies along the left edge, right above the pixel that showed the grid line before.
  EXPECT_EQ(NonWhite(classic, QRect(0, 300, 20, 100)), 0);
}

TEST_F(QFWndTest, DrawsCaptionBoxesArrowsAndNothingBeforeReady) {
  Settings().formatQF = 4;
  // Sun rules itself at level 1, lane 0; Venus at level 3 orbits it.
  Fill(doc_, 0, {{0, 0, 0, 1, 0}, {3, 1, 0, 3, 0}});
  for (int planet = 1; planet < 14; ++planet) {
    if (planet != 3) doc_.Chart.Planet(planet).Column = 5;  // out of the probes' way
  }
  CQFWnd window;
  window.SetDocument(&doc_);
  // The size is taken from the content, which grows with the bodies moved to lane 5; fixed numbers
  // would give some other scale and shift every probe.
  window.Rescale(4 * window.GetContentWidth(), 4 * window.GetContentHeight(), true);
  ASSERT_EQ(window.Scale(), 4.0f);
  window.LayoutPlanets(true);
  const int width = 4 * window.GetContentWidth();
  const int height = 4 * window.GetContentHeight();
  QImage image = Render(window, width, height);
  // The box {50.5, 35.5, 42, 42}: red left and top edges.
  EXPECT_TRUE(PixelNear(image.pixel(201, 226), 0xFFFF0000, 8)) << std::hex << image.pixel(201, 226);
  // At scale 4 the box starts at 202, 142 and has sides of 168. The probes sit halfway along the
  // left and top edges, 142 + 84 = 226 and 202 + 84 = 286, one pixel outside the edge itself,
  // which the thickness of the line covers.
  EXPECT_TRUE(PixelNear(image.pixel(286, 141), 0xFFFF0000, 8)) << std::hex << image.pixel(286, 141);
  // The link from Venus (165, 60) to the Sun (75, 60), between the buttons.
  EXPECT_GT(NonWhite(image, QRect(380, 238, 200, 4)), 150);
  // The filled head at the Sun's end: tip at x 364, 20 pixels long, 32 wide.
  EXPECT_TRUE(PixelNear(image.pixel(372, 244), 0xFF000000, 8)) << std::hex << image.pixel(372, 244);
  // The head runs from x 364 to 384, so at 420 there is only the link, whose axis is at y 240.
  // Four pixels below it the ground must still be white.
  EXPECT_TRUE(PixelNear(image.pixel(420, 244), 0xFFFFFFFF)) << std::hex << image.pixel(420, 244);
  // The caption "По изгнанию" at the bottom left.
  EXPECT_GT(NonWhite(image, QRect(20, height - 60, 150, 40)), 0);
  // A monochrome print job draws the boxes black.
  window.SetPrintMode(true);
  // Black boxes are checked with print mode and the monochrome flag both on. The flag is global
  // and the fixture does not restore it, so it goes off right after the render.
  SetMonochromePrinting(true);
  QImage mono = Render(window, width, height);
  SetMonochromePrinting(false);
  window.SetPrintMode(false);
  EXPECT_TRUE(PixelNear(mono.pixel(201, 226), 0xFF000000, 8)) << std::hex << mono.pixel(201, 226);

  // Type 6 has no caption, so the corner that held the text must now be empty.
  doc_.Chart.Type = 6;
  EXPECT_EQ(NonWhite(Render(window, width, height), QRect(20, height - 60, 150, 40)), 0);
  // While drawing is not ready Draw must leave the surface alone, formula and boxes included. The
  // flag goes back on because the rest of the test renders again.
  SetDrawingReady(false);
  EXPECT_EQ(NonWhite(Render(window, width, height), QRect(0, 0, width, height)), 0);
  SetDrawingReady(true);

  // At scale 1 the boxes keep their red edges.
  window.Rescale(window.GetContentWidth(), window.GetContentHeight(), true);
  window.LayoutPlanets(true);
  QImage small = Render(window, window.GetContentWidth(), window.GetContentHeight());
  int reddish = 0;
  for (int y = 40; y < 70; ++y) {
    const QRgb pixel = small.pixel(50, y);
    // At scale 1 the edge lies at x 50.5 and is smoothed into the white, so the test asks for a
    // clear red tint and not for pure red, and for more than 10 of the 30 rows.
    if (qRed(pixel) > qGreen(pixel) + 40) ++reddish;
  }
  EXPECT_GT(reddish, 10);
}

// Scaled down strictly, a head would shrink to a pixel or two and vanish in the link; the smallest
// sizes in ArrowHeadSize prevent that.
TEST_F(QFWndTest, ArrowheadsStayVisibleAtSmallScalesOnScreenAndInPictures) {
  Settings().formatQF = 4;
  Fill(doc_, 0, {{0, 0, 0, 1, 0}, {3, 1, 0, 3, 0}});
  for (int planet = 1; planet < 14; ++planet) {
    if (planet != 3) doc_.Chart.Planet(planet).Column = 5;
  }
  CQFWnd window;
  window.SetDocument(&doc_);
  // Pictures of reports and exports draw in print mode.
  for (const bool print : {false, true}) {
    window.SetPrintMode(print);
    for (const float scale : {0.5f, 0.75f, 1.0f, 1.5f}) {
      SCOPED_TRACE(print ? "print" : "screen");
      const int width = int(scale * window.GetContentWidth());
      const int height = int(scale * window.GetContentHeight());
      window.Rescale(width, height, true);
      window.LayoutPlanets(true);
      // The sizes above were cut to whole pixels, so the true scale can be slightly below the one
      // asked for. The tip has to be found with the true one.
      const float s = window.Scale();
      const FormulaPlace& venus = window.Place(3);
      ASSERT_TRUE(venus.HasLink());
      const QImage image = Render(window, width, height);
      // The head lies along the last pixels before the tip, wider than the thin link.
      const QPoint tip(int(venus.EndX * s), int(venus.EndY * s));
      // Points from the tip back along the link, towards the body, where the head lies. Here that
      // is to the right, since Venus stands right of the Sun.
      const int direction = venus.StartX > venus.EndX ? 1 : -1;
      int dark = 0;
      for (int along = 1; along <= 5; ++along) {
        for (int across = -3; across <= 3; ++across) {
          if (qGray(image.pixel(tip.x() + direction * along, tip.y() + across)) < 128) ++dark;
        }
      }
      // The probe covers 5 × 7 pixels. A link one pixel thick would darken 5 of them, so 8 or more
      // prove that a head is there.
      EXPECT_GE(dark, 8) << scale;
    }
  }
  window.SetPrintMode(false);
}

// On screen the sizes fit a pen of half the scale: at 3 the length is 2.5 × 3 × 1.5 = 11.25 and
// the width 4 × 3 × 1.5 = 18. Lengths under 7 and widths under 6 are raised to those values: at 2
// the length 5 becomes 7 while the width 8 stands. In print the head at scale 4 is as wide but
// shorter, 14.4 instead of 20.
TEST(FormulaGeometry, ArrowheadsAreTwoAndAHalfByFourScalesInPenWidths) {
  struct HeadCase {
    double s;
    bool print;
    QSizeF expected;  // length, width
  };
  for (const HeadCase& c : {HeadCase{1.0, false, {7.0, 6.0}}, HeadCase{2.0, false, {7.0, 8.0}},
                            HeadCase{3.0, false, {11.25, 18.0}}, HeadCase{4.0, false, {20.0, 32.0}},
                            HeadCase{1.0, true, {7.0, 6.0}}, HeadCase{4.0, true, {14.4, 32.0}},
                            HeadCase{10.0, true, {60.0, 80.0}}}) {
    // The QSizeF is read along the arrow: its width() is the length of the head and its height()
    // the extent across.
    const QSizeF head = ArrowHeadSize(c.s, c.print);
    EXPECT_DOUBLE_EQ(head.width(), c.expected.width()) << c.s << c.print;
    EXPECT_DOUBLE_EQ(head.height(), c.expected.height()) << c.s << c.print;
  }
}

TEST_F(QFWndTest, PaintDrawToAndSavePicture) {
  Fill(doc_, 6, {{0, 0, 0, 1, 0}, {3, 1, 0, 3, 1}, {5, 2, 3, 4, 2}});
  CQFWnd window;
  Show(window, 300, 200);
  QImage shown = testsupport::GrabWidget(window);
  EXPECT_GT(NonWhite(shown, shown.rect()), 0);
  // Turning the formula off must blank the whole grab, buttons included.
  window.SetFormulaShown(false);
  window.repaint();
  shown = testsupport::GrabWidget(window);
  EXPECT_EQ(NonWhite(shown, shown.rect()), 0);
  window.SetFormulaShown(true);

  // DrawTo has to draw at a foreign size, so the scale and the button positions are recorded to
  // show that the window on screen comes out of it unchanged.
  std::vector<QRect> before;
  for (int i = 0; i < CQFWnd::kButtonCount; ++i) before.push_back(window.Button(i).geometry());
  const float scale = window.Scale();
  QImage big(2000, 1000, QImage::Format_ARGB32_Premultiplied);
  big.fill(Qt::white);
  {
    // The painter ends with this block; the image is read only afterwards.
    QPainter painter(&big);
    window.DrawTo(painter, 2000, 1000);
  }
  EXPECT_GT(NonWhite(big.convertToFormat(QImage::Format_ARGB32), QRect(400, 250, 1500, 700)), 1000);
  EXPECT_EQ(window.Scale(), scale);
  for (int i = 0; i < CQFWnd::kButtonCount; ++i) {
    EXPECT_EQ(window.Button(i).geometry(), before[size_t(i)]) << i;
  }

  const QString path = QDir::temp().filePath(QStringLiteral("qfwnd-picture.png"));
  // An empty path is refused and reported by the return value.
  EXPECT_FALSE(window.SavePicture(u"", -1, -1));
  ASSERT_TRUE(window.SavePicture(path.toStdU16String(), -1, -1));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The first two bytes mark a BMP file. The name ends in png, so the extension does not choose
  // the format.
  EXPECT_EQ(file.read(2), QByteArray("BM"));
  // Closed before the removal, since Windows does not delete a file that is still open.
  file.close();
  QFile::remove(path);
}

struct DropCase {
  bool orbital;
  int planet;
  int orbit;
  int ownLevel;
  int dropped;
  int expected;
};

// Without the orbital format a drop keeps its level. With it, body 0 in the centre is held to
// levels 1 and 2, so 5 becomes 2. A body on orbit n belongs on level n + 2: body 5 on orbit 2
// dropped at 7 stays at 4. Body 2 on orbit 1 may also stand on level 0: dropped at 2 it goes to 0,
// at 3 or 4 to 3. Bodies 10 and 13 land where they are dropped.
TEST(FormulaGeometry, DropLevels) {
  const DropCase cases[] = {
      {true, 0, 0, 1, 0, 1},  {true, 0, 0, 1, 5, 2},  {true, 0, 0, 2, 1, 1},
      {true, 2, 1, 0, 2, 0},  {true, 2, 1, 0, 4, 3},  {true, 2, 1, 0, 3, 3},
      {true, 5, 2, 4, 7, 4},  {true, 5, 5, 7, 1, 7},  {true, 10, 0, 1, 6, 6},
      {true, 13, 1, 0, 2, 2}, {false, 0, 0, 1, 0, 0}, {false, 5, 3, 4, 9, 9},
  };
  for (const DropCase& c : cases) {
    EXPECT_EQ(DropLevel(c.orbital, c.planet, c.orbit, c.ownLevel, c.dropped), c.expected)
        << c.planet << " " << c.dropped;
  }
}

// During the drag only the place follows the mouse; the chart is written at the drop, which also
// compacts, rescales and lays out anew once each.
TEST_F(QFWndTest, DragFollowsFreelyAndADropSnaps) {
  Settings().formatQF = 2;
  Settings().syncMove = false;
  Fill(doc_, 6, {{0, 0, 0, 1, 0}, {2, 1, 0, 0, 1}});
  CountingQFWnd window;
  Show(window, 600, 400);
  window.Reset();
  const float s = window.Scale();
  CBtPlanetQF& sun = window.Button(0);
  const QPoint start = CentreOf(sun);
  SendMouse(sun, QEvent::MouseButtonPress, QPointF(sun.width() / 2, sun.height() / 2));
  SendMouse(sun, QEvent::MouseMove, QPointF(sun.width() / 2 + 7, sun.height() / 2 + 9));
  // The place is the button's new centre taken back to unscaled units, with no snapping to the
  // grid yet.
  EXPECT_FLOAT_EQ(window.Place(0).X, float(start.x() + 7) / s);
  EXPECT_FLOAT_EQ(window.Place(0).Y, float(start.y() + 9) / s);
  EXPECT_EQ(window.fullLayouts, 0);
  // One plain layout per mouse step. A full one would put the button back on its grid cell under
  // the user's hand.
  EXPECT_EQ(window.plainLayouts, 1);
  EXPECT_EQ(doc_.Chart.Planet(0).Row, 1);

  // Dropped in the centre at level 0: lands on level 1, lane 2.
  window.OnPlanetMoved(0, QPoint(int(25 * s), int(LaneToY(2) * s)), true, 0, 0);
  EXPECT_EQ(doc_.Chart.Planet(0).Row, 1);
  EXPECT_EQ(doc_.Chart.Planet(0).Column, 2);
  EXPECT_EQ(window.compactions, 1);
  EXPECT_EQ(window.fullLayouts, 1);
  EXPECT_EQ(window.rescales, 1);
  // A drop marks the view and the global record as changed, and notes that the positions are now
  // set by hand.
  EXPECT_TRUE(view_.Modified());
  EXPECT_TRUE(view_.ManualPositions());
  EXPECT_TRUE(base_.IsModified());

  struct Case {
    int format;
    int planet;
    int level;
    int expected;
  };
  // Format 2 applies the limits of DropLevel, so the Sun dropped at level 5 ends at 2. Format 4
  // takes the level as it comes.
  for (const Case& c :
       {Case{2, 0, 5, 2}, Case{2, 2, 2, 0}, Case{2, 2, 4, 3}, Case{4, 0, 6, 6}, Case{4, 2, 5, 5}}) {
    Settings().formatQF = c.format;
    // Read again in every round, because a drop can change the content size and with it the scale.
    const float s = window.Scale();
    window.OnPlanetMoved(c.planet, QPoint(int(LevelToX(c.level) * s), int(LaneToY(0) * s)), true, 0,
                         0);
    EXPECT_EQ(doc_.Chart.Planet(c.planet).Row, c.expected) << c.format << " " << c.level;
    EXPECT_EQ(window.Place(c.planet).X, LevelToX(c.expected));
  }
}

TEST_F(QFWndTest, SyncMoveTakesTheRuledBodies) {
  Settings().syncMove = true;
  // Type 7 leaves Uranus out, so it is run as well to show that a body not in use is not dragged
  // along.
  for (int type : {6, 7}) {
    for (bool ctrl : {false, true}) {
      CChartDoc doc;
      // Mars on its own orbit; Venus, Jupiter and Uranus in its signs outside the centre,
      // Saturn in the centre, the Moon locked.
      Fill(doc, type,
           {{0, 0, 0, 1, 0},
            {4, 3, 0, 4, 2},
            {3, 4, 4, 5, 1},
            {5, 4, 4, 5, 3},
            {7, 4, 4, 5, 4},
            {6, 0, 4, 2, 1},
            {1, 4, 4, 5, 5},
            {2, 1, 0, 0, 1}});
      // Out of the way in lane 6, and not ruled by Mars.
      for (int planet : {8, 9, 10, 11, 12, 13}) doc.Chart.Planet(planet).Column = 6;
      QWidget host;
      CountingQFWnd window;
      window.Create(&host);
      window.SetDocument(&doc);
      window.setGeometry(0, 0, 800, 700);
      host.resize(800, 700);
      host.show();
      QApplication::processEvents();
      window.Rescale(-1, -1, true);
      window.LayoutPlanets(true);
      // The Moon meets all the other conditions for following Mars, so only the lock can hold it
      // back.
      window.Button(1).SetLocked(true);
      std::vector<QPoint> before;
      for (int i = 0; i < 14; ++i) before.push_back(window.Button(i).pos());
      window.Reset();

      const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
      CBtPlanetQF& mars = window.Button(4);
      const QPointF centre(mars.width() / 2, mars.height() / 2);
      SendMouse(mars, QEvent::MouseButtonPress, centre, Qt::LeftButton, mods);
      SendMouse(mars, QEvent::MouseMove, centre + QPointF(11, -6), Qt::LeftButton, mods);
      const QPoint offset(11, -6);
      EXPECT_EQ(mars.pos(), before[4] + offset);
      for (int planet : {3, 5, 7}) {
        // Three conditions meet here: Ctrl turns following off for the whole drag, and in type 7
        // body 7 is not in use and stays put.
        const bool follows = !ctrl && !(type == 7 && planet == 7);
        EXPECT_EQ(window.Button(planet).pos(),
                  before[size_t(planet)] + (follows ? offset : QPoint()))
            << type << ctrl << planet;
        if (follows) {
          // A follower's place has to move with its button, or its links would still point to the
          // old spot.
          EXPECT_FLOAT_EQ(window.Place(planet).X,
                          float(CentreOf(window.Button(planet)).x()) / window.Scale());
        }
      }
      // Each stays for its own reason: the Sun and Mercury are not ruled by Mars, the Moon is
      // locked, and Saturn is ruled by Mars but stands in the centre.
      for (int planet : {0, 1, 2, 6}) {
        EXPECT_EQ(window.Button(planet).pos(), before[size_t(planet)]) << planet;
      }
      EXPECT_EQ(window.fullLayouts, 0);

      window.Reset();
      SendMouse(mars, QEvent::MouseButtonRelease, centre + QPointF(11, -6), Qt::LeftButton, mods);
      EXPECT_EQ(window.compactions, 1);
      EXPECT_EQ(window.fullLayouts, 1);
      EXPECT_EQ(window.rescales, 1);
      // A plain layout for each follower that is dropped: three in type 6, two in type 7 without
      // Uranus, none with Ctrl. The compaction, full layout and rescale above still happen once
      // for the whole group.
      EXPECT_EQ(window.plainLayouts, ctrl ? 0 : (type == 7 ? 2 : 3));
    }
  }
}

// Compares the back buffer after partial redraws with that of a whole redraw. A part left stale by
// a step, such as an old link or a cycle box, shows up as differing pixels.
TEST_F(QFWndTest, ADragStepRedrawsOnlyWhatMovedAsAWholeRedrawWould) {
  Settings().syncMove = true;
  // Mars rules Venus, Jupiter and Uranus, which follow it; the Sun and the Moon a cycle.
  Fill(doc_, 6,
       {{0, 0, 1, 1, 0},
        {1, 0, 0, 2, 0},
        {4, 3, 0, 4, 2},
        {3, 4, 4, 5, 1},
        {5, 4, 4, 5, 3},
        {7, 4, 4, 5, 4},
        {6, 0, 4, 2, 1},
        {2, 1, 0, 0, 1}});
  for (int planet : {8, 9, 10, 11, 12, 13}) doc_.Chart.Planet(planet).Column = 6;
  constexpr int kSide = 900;
  CQFWnd window;
  Show(window, kSide, kSide);
  window.repaint();
  QApplication::processEvents();
  const testsupport::PaintedPixels painted(window);
  int64_t stepPixels = 0;
  // Mars brings its followers and their links, the Sun the box it shares with the Moon.
  for (CBtPlanetQF* button : {&window.Button(4), &window.Button(0)}) {
    const QPointF centre(button->width() / 2, button->height() / 2);
    SendMouse(*button, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    // Taken after the press, so that the sum covers the moves and not the painting done before.
    const int64_t before = painted.pixels;
    for (const QPointF step : {QPointF(7, -5), QPointF(19, 3), QPointF(-30, 12)}) {
      SendMouse(*button, QEvent::MouseMove, centre + step, Qt::LeftButton);
      // Qt merges pending updates, so events are handled after each move to have every step
      // painted by itself.
      QApplication::processEvents();
    }
    stepPixels += painted.pixels - before;
    // A deep copy, because the repaint below draws into the same buffer.
    const QImage stepped = window.BackBuffer().Image().copy();
    window.repaint();
    const QImage& whole = window.BackBuffer().Image();
    int far = 0;
    for (int y = 0; y < whole.height(); ++y) {
      for (int x = 0; x < whole.width(); ++x) {
        if (!PixelNear(stepped.pixel(x, y), whole.pixel(x, y))) ++far;
      }
    }
    // Smoothed edges drawn clipped may differ by a level or two, nothing more.
    EXPECT_EQ(far, 0);
    SendMouse(*button, QEvent::MouseButtonRelease, centre + QPointF(-30, 12), Qt::LeftButton);
    QApplication::processEvents();
  }
  // A whole redraw would be the window's pixels a step.
  EXPECT_LT(stepPixels, 6 * kSide * kSide);
}

// While some body in use is still on lane 0 nothing moves up. The last drop empties that lane, and
// the compaction then shifts the formula from lane 1 back to lane 0, with the levels untouched.
TEST_F(QFWndTest, DroppingEverythingLowerMovesTheFormulaBackUp) {
  Settings().syncMove = false;
  Settings().formatQF = 4;
  Fill(doc_, 7, {});
  // Each body on a level of its own, so that no drop lands on another body.
  for (int planet = 0; planet < 14; ++planet) {
    doc_.Chart.Planet(planet).Row = planet;
    doc_.Chart.Planet(planet).Column = 0;
  }
  doc_.Chart.Planet(8).Column = 5;  // left out: neither compacted nor a reason to stop
  CQFWnd window;
  Show(window, 400, 400);
  for (int planet = 0; planet < 14; ++planet) {
    if (!window.InUse(planet)) continue;
    // Taken anew for each drop, since a lane more or less changes the content height and so the
    // scale.
    const float s = window.Scale();
    const PlanetRec& body = doc_.Chart.Planet(planet);
    window.OnPlanetMoved(
        planet, QPoint(int(LevelToX(body.Row) * s), int(LaneToY(body.Column + 1) * s)), true, 0, 0);
  }
  for (int planet = 0; planet < 14; ++planet) {
    if (!window.InUse(planet)) continue;
    EXPECT_EQ(doc_.Chart.Planet(planet).Column, 0) << planet;
    EXPECT_EQ(doc_.Chart.Planet(planet).Row, planet) << planet;
  }
  // A body that is not in use keeps its stored lane through all the drops.
  EXPECT_EQ(doc_.Chart.Planet(8).Column, 5);
}

TEST_F(QFWndTest, DroppedPlacesSurviveThePositionsCode) {
  Settings().syncMove = false;
  Settings().formatQF = 4;
  Fill(doc_, 6, {{0, 0, 0, 1, 0}});
  doc_.Chart.LevelCount = 4;
  for (int planet = 1; planet < 14; ++planet) {
    doc_.Chart.Planet(planet).Row = planet % 3;
    doc_.Chart.Planet(planet).Column = planet / 3;
  }
  CQFWnd window;
  Show(window, 500, 500);
  struct Drop {
    int planet;
    int level;
    int lane;
  };
  // The drops go far beyond the usual grid on purpose: what the window stores must come back from
  // the positions code unchanged, so a drop has to be limited to what the code can hold.
  for (const Drop& d : {Drop{5, 12, 25}, Drop{6, 20, 3}, Drop{7, 2, 40}, Drop{9, 0, 29}}) {
    const float s = window.Scale();
    window.OnPlanetMoved(d.planet, QPoint(int(LevelToX(d.level) * s), int(LaneToY(d.lane) * s)),
                         true, 0, 0);
    const std::u16string code = doc_.Chart.EncodePositions();
    CChart reopened;
    // Decoded into a fresh chart after each drop and compared for all 14 bodies, so that a value
    // spilling into a neighbour's entry is noticed too.
    ASSERT_TRUE(reopened.DecodePositions(code));
    for (int planet = 0; planet < 14; ++planet) {
      EXPECT_EQ(reopened.Planet(planet).Row, doc_.Chart.Planet(planet).Row) << planet;
      EXPECT_EQ(reopened.Planet(planet).Column, doc_.Chart.Planet(planet).Column) << planet;
    }
    // The place follows the level that was stored, which may differ from the one dropped at.
    EXPECT_EQ(window.Place(d.planet).X, LevelToX(doc_.Chart.Planet(d.planet).Row));
  }
  // Level 12 beyond the level count of 4, lane lowered until 13 × lane + 12 fits.
  EXPECT_EQ(doc_.Chart.Planet(5).Row, 12);
  // Level 20 is cut to 13.
  EXPECT_EQ(doc_.Chart.Planet(6).Row, 13);
}

// A classic formula of type 6 with every body on its own cell: levels 0..3, lanes by four.
void FillSpread(CChartDoc& doc) {
  Fill(doc, 6, {});
  for (int planet = 0; planet < 14; ++planet) {
    PlanetRec& body = doc.Chart.Planet(planet);
    body.Orbit = 2;
    // Each body rules itself, so no links lead from one to another.
    body.Ruler = uint8_t(planet);
    // Body 6 gets level 2, lane 1 and body 4 level 0, lane 1; quotient and remainder by 4 together
    // never repeat.
    body.Row = planet % 4;
    body.Column = planet / 4;
    body.PosDeg = 10.0 + planet;
    body.Retrograde = planet % 3 == 0;
  }
}

// The cells of the bodies in use, each once.
std::set<std::pair<int, int>> CellsOf(const CQFWnd& window, const CChart& chart, int& used) {
  // Bodies that share a cell collapse into one entry, so a set smaller than used means that two
  // bodies lie on top of each other.
  std::set<std::pair<int, int>> cells;
  used = 0;
  for (int planet = 0; planet < 14; ++planet) {
    if (!window.InUse(planet)) continue;
    ++used;
    cells.insert({chart.Planet(planet).Row, chart.Planet(planet).Column});
  }
  return cells;
}

TEST_F(QFWndTest, ABodyDraggedBelowTheFormulaKeepsTheLaneReached) {
  Settings().syncMove = false;
  Settings().formatQF = 4;
  FillSpread(doc_);  // lanes 0 to 3 in use
  CQFWnd window;
  Show(window, 600, 1400);
  const float s = window.Scale();
  const CChart before = doc_.Chart;
  CBtPlanetQF& sun = window.Button(0);
  // A lane well below the formula that the button reaches inside the window and the
  // positions code holds.
  int lane = 4;
  while (lane < 8 && (LaneToY(lane + 1) * s) + sun.height() < window.height()) ++lane;
  // Makes sure that the drop really leaves free lanes between the formula, which ends at lane 3,
  // and the body.
  ASSERT_GE(lane, 6);
  const QPoint centre(sun.width() / 2, sun.height() / 2);
  const QPoint target(int(LevelToX(0) * s), int(LaneToY(lane) * s));
  // Mouse positions are relative to the button. Gripped at its centre and moved to this point, the
  // button ends with its centre on the target.
  const QPoint local = target - sun.pos();
  QTest::mousePress(&sun, Qt::LeftButton, {}, centre);
  QTest::mouseMove(&sun, local);
  // The button has moved since the press, so the target is mapped afresh into its coordinates
  // through the screen.
  QTest::mouseRelease(&sun, Qt::LeftButton, {}, sun.mapFromGlobal(window.mapToGlobal(target)));
  EXPECT_EQ(doc_.Chart.Planet(0).Row, 0);
  // The free lanes in between are not closed up: the body keeps the lane it was dropped on.
  EXPECT_EQ(doc_.Chart.Planet(0).Column, lane);
  // Lane 0 is still held by other bodies, so the formula does not shift when the Sun leaves it.
  for (int planet = 1; planet < 14; ++planet) {
    EXPECT_EQ(doc_.Chart.Planet(planet).Row, before.Planet(planet).Row) << planet;
    EXPECT_EQ(doc_.Chart.Planet(planet).Column, before.Planet(planet).Column) << planet;
  }
}

TEST_F(QFWndTest, ABodyDroppedOnAnotherTakesTheCellAndMovesTheOtherToTheNearestFreeLane) {
  Settings().syncMove = false;
  Settings().formatQF = 4;
  FillSpread(doc_);
  CQFWnd window;
  Show(window, 800, 800);
  const float s = window.Scale();
  // Saturn (level 2, lane 1) onto Mars (level 0, lane 1): lanes 0, 2 and 3 of level 0 are
  // taken, so Mars goes to lane 4.
  const PlanetRec mars = doc_.Chart.Planet(4);
  // mars is a copy taken before the drop. The drop rewrites the chart's record, and the checks
  // below need the old cell.
  window.OnPlanetMoved(6, QPoint(int(LevelToX(mars.Row) * s), int(LaneToY(mars.Column) * s)), true,
                       0, 0);
  EXPECT_EQ(doc_.Chart.Planet(6).Row, mars.Row);
  EXPECT_EQ(doc_.Chart.Planet(6).Column, mars.Column);
  EXPECT_EQ(doc_.Chart.Planet(4).Row, mars.Row);
  EXPECT_EQ(doc_.Chart.Planet(4).Column, 4);
  int used = 0;
  const size_t cells = CellsOf(window, doc_.Chart, used).size();
  EXPECT_EQ(cells, size_t(used));
  // The buttons themselves must have parted as well, not just the cells in the chart.
  EXPECT_NE(window.Button(4).geometry().center(), window.Button(6).geometry().center());
}

TEST(FormulaGeometry, SeparateBodiesTakesTheNearestFreeLaneOfTheLevel) {
  CChart chart;
  chart.Type = 6;
  for (int planet = 0; planet < 14; ++planet) {  // out of the way, each on its own cell
    // Levels 6 to 12 in lanes 20 and 21, two rows of seven with no cell used twice.
    chart.Planet(planet).Row = 6 + planet % 7;
    chart.Planet(planet).Column = 20 + planet / 7;
  }
  // Three bodies on level 1: the kept one at lane 2, one sharing it, one at lane 1.
  chart.Planet(0).Row = 1;
  chart.Planet(0).Column = 2;
  chart.Planet(3).Row = 1;
  chart.Planet(3).Column = 2;
  chart.Planet(2).Row = 1;
  chart.Planet(2).Column = 1;
  // Body 0 is the one to keep its cell, so body 3 has to give way although both are on lane 2.
  SeparateBodies(chart, 0, 14);
  EXPECT_EQ(chart.Planet(0).Column, 2);
  EXPECT_EQ(chart.Planet(2).Column, 1);
  EXPECT_EQ(chart.Planet(3).Column, 3);  // lane 1 taken: the nearest free one below
}

TEST_F(QFWndTest, AHundredSeededDragsKeepEveryBodyVisibleWithItsLabels) {
  Settings().syncMove = false;
  Settings().formatQF = 4;
  FillSpread(doc_);
  CQFWnd window;
  Show(window, 800, 800);
  // A fixed seed repeats the same drags in every run. The generator's numbers are set by the C++
  // standard and are reduced with % here, because the library's distributions may differ between
  // platforms.
  std::mt19937 random(36);
  for (int drag = 0; drag < 100; ++drag) {
    const int planet = int(random() % 14);
    CBtPlanetQF& button = window.Button(planet);
    const QPointF grip(button.width() / 2.0, button.height() / 2.0);
    const QPoint target(int(random() % 800), int(random() % 800));
    // The mouse path is the way from the button's present centre to a random point of the window,
    // so drops hit free cells, taken cells and the borders alike.
    const QPoint by = target - CentreOf(button);
    SendMouse(button, QEvent::MouseButtonPress, grip);
    SendMouse(button, QEvent::MouseMove, grip + QPointF(by));
    SendMouse(button, QEvent::MouseButtonRelease, grip + QPointF(by));

    int used = 0;
    const size_t cells = CellsOf(window, doc_.Chart, used).size();
    // An assert, so that the test stops at the first drag that puts two bodies on one cell and
    // names it.
    ASSERT_EQ(cells, size_t(used)) << "drag " << drag;
    std::set<std::pair<int, int>> centres;
    for (int other = 0; other < 14; ++other) {
      const CBtPlanetQF& shown = window.Button(other);
      ASSERT_TRUE(shown.isVisible()) << "drag " << drag << " body " << other;
      centres.insert({shown.geometry().center().x(), shown.geometry().center().y()});
      PlanetButtonScene scene;
      scene.Size = shown.Side();
      // The label is laid out from the button's own face and size, which shows that its texts
      // still fit at whatever scale the drags have led to.
      const PlanetButtonLabel label =
          LayoutPlanetButton(shown.Face(), scene, PlanetButtonFonts(shown.Side()));
      EXPECT_TRUE(label.Visible) << "drag " << drag << " body " << other;
      EXPECT_FALSE(label.Texts.empty()) << "drag " << drag << " body " << other;
      EXPECT_EQ(shown.Face().Angle, int(std::floor(doc_.Chart.Planet(other).PosDeg)));
    }
    // Distinct cells are not enough: at a small scale two of them could still round to the same
    // pixel.
    ASSERT_EQ(centres.size(), 14u) << "drag " << drag;
  }
}

}  // namespace
