/*
 * Tests a planet button as a child widget that its owner positions, listens to and paints.
 * Synthetic mouse events go to the button, a recording owner stores each callback, and whole lists
 * of calls are compared, so a surplus or missing report fails as well as a wrong one. Drawing is
 * tested on images: the button draws its face through the owner's painter, and the cache tests
 * compare a button that has drawn before with a new one, bit for bit, while counters tell whether
 * the face or its disc was copied. Format and monochrome settings are shared between tests and are
 * put back after use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"
#include "ui/blocks/CBtPlanetQF.h"
#include "ui/app/CMainFrame.h"
#include "ui/blocks/CPlanetButtonOwner.h"
#include "ui/app/ProgramSettings.h"
#include "tests/support/PaintedPixels.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// One call the owner received.
struct OwnerCall {
  bool menu;  // NotifyListener, else OnPlanetMoved
  int planet;
  QPoint point;
  bool drop;
  int dx;
  int dy;
  // Compares all six fields, which lets a test check a complete list of calls, order included,
  // with one EXPECT_EQ.
  bool operator==(const OwnerCall&) const = default;
};

// GoogleTest prints a failed comparison through this operator; without it the calls would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const OwnerCall& c) {
  return out << (c.menu ? "menu " : "moved ") << c.planet << " (" << c.point.x() << ", "
             << c.point.y() << ") " << c.drop << " " << c.dx << " " << c.dy;
}

// Used both for recording and for the expected lists, so the two sides fill the fields alike.
OwnerCall Moved(int planet, QPoint centre, bool drop, int dx, int dy) {
  return {false, planet, centre, drop, dx, dy};
}

// The window that owns the buttons, recording what they tell it.
class RecordingOwner : public QWidget, public CPlanetButtonOwner {
 public:
  // The 200 x 150 size is what the clamp and edge cases below are worked out from. The owner is
  // shown because a child cannot be visible while its parent is hidden.
  RecordingOwner() {
    setGeometry(100, 100, 200, 150);
    show();
  }
  void OnPlanetMoved(int planet, QPoint centre, bool drop, int dx, int dy) override {
    calls.push_back(Moved(planet, centre, drop, dx, dy));
  }
  void NotifyListener(QPoint screen, int planet) override {
    // The point is kept as received, in global pixels, while OnPlanetMoved records a centre in the
    // owner's coordinates. The last three fields have no meaning for a menu call and get fixed
    // values so that comparison works.
    calls.push_back({true, planet, screen, false, 0, 0});
  }
  const CChart* ButtonChart() const override { return chart; }

  std::vector<OwnerCall> calls;
  const CChart* chart = nullptr;
  bool parentPressed = false;

 protected:
  // Qt hands a press that a child ignores on to its parent. This handler accepts it, so an
  // accepted press alone does not prove that the button kept it; the flag does.
  void mousePressEvent(QMouseEvent*) override { parentPressed = true; }
};

// Sends a mouse event to `button` with the pointer at `screen` (global pixels).
bool Send(QWidget& button, QEvent::Type type, QPoint screen, Qt::MouseButton which) {
  // Qt's held buttons describe the state after the event, so a release of the one button leaves
  // none.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(which);
  // A move is caused by no button, hence NoButton as the trigger while the held set still names
  // one. The local position is worked out anew for each event because the button may have moved
  // since the last.
  QMouseEvent event(type, QPointF(button.mapFromGlobal(screen)), QPointF(screen),
                    type == QEvent::MouseMove ? Qt::NoButton : which, held, Qt::NoModifier);
  QApplication::sendEvent(&button, &event);
  return event.isAccepted();
}

// A picture of the owner's size at 96 dots per inch, as the owners' surfaces are.
QImage SurfaceImage() {
  QImage image(200, 150, QImage::Format_ARGB32);
  // 96 dots per inch / 0.0254 metres per inch = 3779.5, rounded to 3780. Text sized in points
  // depends on it.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    // Create comes first because it resets the size and the face, as the construction test shows.
    button.Create(&owner, &owner);
    button.SetBody(kMars);
    button.SetSize(32);
    button.MoveCentreTo(66, 56, false);  // top-left (50, 40)
    // Drops whatever the set-up itself may have reported, so each test starts from an empty list.
    owner.calls.clear();
  }
  // Takes owner coordinates, which stay put while the button is dragged, so pointer positions can
  // be read directly against the owner's edges.
  QPoint Global(int x, int y) const { return owner.mapToGlobal(QPoint(x, y)); }

  // Has to precede the button: members are destroyed in reverse order, and a QWidget deletes the
  // children it still has, which must not happen to a member object.
  RecordingOwner owner;
  CBtPlanetQF button;
};

TEST(CBtPlanetQF, ConstructionAndCreation) {
  RecordingOwner owner;  // outlives its child
  CBtPlanetQF fresh;
  EXPECT_EQ(fresh.Body(), 0);
  EXPECT_EQ(fresh.Face().Colour, 0xFF000000u);
  EXPECT_EQ(fresh.Side(), 0);
  EXPECT_EQ(fresh.Face().Angle, 0);
  EXPECT_FALSE(fresh.Face().Retrograde);
  EXPECT_EQ(fresh.Index(), -1);
  EXPECT_FALSE(fresh.Locked());
  EXPECT_FALSE(fresh.PrintMode());

  // Sets the face to values other than those Create leaves, so the checks after it prove a reset
  // and not merely untouched defaults.
  fresh.Face().DashedBorder = true;
  fresh.Face().OrbitDigit = true;
  fresh.Face().HaloRing = true;
  fresh.Face().OrbitValue = 5;
  fresh.Face().Score = 3;
  fresh.Create(&owner, &owner);
  EXPECT_EQ(fresh.parentWidget(), &owner);
  EXPECT_EQ(fresh.geometry(), QRect(0, 0, 16, 16));
  EXPECT_EQ(fresh.StoredX(), 0);
  EXPECT_EQ(fresh.StoredY(), 0);
  EXPECT_EQ(fresh.Side(), 16);
  EXPECT_EQ(fresh.Face().Angle, 29);
  EXPECT_EQ(fresh.Face().OrbitValue, 0);
  EXPECT_EQ(fresh.Face().Score, 0);
  EXPECT_TRUE(fresh.Face().Retrograde);
  EXPECT_EQ(fresh.Face().Colour, 0xFFFFFFFFu);
  EXPECT_FALSE(fresh.Face().DashedBorder);
  EXPECT_FALSE(fresh.Face().OrbitDigit);
  EXPECT_FALSE(fresh.Face().HaloRing);
  EXPECT_FALSE(fresh.Dragging());
  EXPECT_TRUE(fresh.isVisible());
}

TEST(CBtPlanetQF, SizeAndCentre) {
  RecordingOwner owner;
  CBtPlanetQF button;
  button.Create(&owner, &owner);
  // A new button has side 16, so centre (40, 30) puts the top-left at (32, 22). SetSize then keeps
  // that corner, and the centre shifts to (48, 38).
  button.MoveCentreTo(40, 30, false);
  button.SetSize(32);
  EXPECT_EQ(button.geometry(), QRect(32, 22, 32, 32));  // resized, not moved
  button.SetPrintMode(true);
  // In print mode SetSize changes the print size alone; the widget and Side() stay at 32.
  button.SetSize(120);
  EXPECT_EQ(button.PrintSize(), 120);
  EXPECT_EQ(button.Side(), 32);
  EXPECT_EQ(button.size(), QSize(32, 32));
  button.SetPrintMode(false);

  // Half of side 32 is 16, so clamped centres lie in 16..184 across and 16..134 down. Centre (500,
  // 400) becomes (184, 134), top-left (168, 118); (5, 3) becomes (16, 16), top-left (0, 0).
  // Unclamped, (5, 3) simply gives 5 - 16 = -11 and 3 - 16 = -13.
  struct Case {
    QPoint centre;
    bool clamp;
    QPoint topLeft;
  };
  // The owner is 200 x 150; with the clamp the centre stays within 16 of every edge.
  for (const Case c : {Case{{100, 75}, true, {84, 59}}, Case{{5, 3}, true, {0, 0}},
                       Case{{500, 400}, true, {168, 118}}, Case{{-10, 140}, true, {0, 118}},
                       Case{{5, 3}, false, {-11, -13}}, Case{{500, 400}, false, {484, 384}}}) {
    button.MoveCentreTo(c.centre.x(), c.centre.y(), c.clamp);
    EXPECT_EQ(button.pos(), c.topLeft) << c.centre.x() << "," << c.centre.y() << " " << c.clamp;
    EXPECT_EQ(button.size(), QSize(32, 32));
    EXPECT_EQ(button.StoredX(), c.topLeft.x());
    EXPECT_EQ(button.StoredY(), c.topLeft.y());
  }
  // In print mode the clamp keeps half the print size away from the edges.
  button.SetPrintMode(true);
  button.SetSize(100);
  button.MoveCentreTo(10, 10, true);
  // The centre is held at 50, half the print size of 100, but the widget is still 32 wide, so its
  // corner lies 16 before that.
  EXPECT_EQ(button.pos(), QPoint(50 - 16, 50 - 16));
}

TEST_F(ButtonTest, DragReportsEveryAcceptedMoveAndTheDrop) {
  EXPECT_TRUE(Send(button, QEvent::MouseButtonPress, Global(60, 50), Qt::LeftButton));
  EXPECT_TRUE(button.Dragging());
  EXPECT_TRUE(Send(button, QEvent::MouseMove, Global(90, 60), Qt::LeftButton));
  // The pointer went from (60, 50) to (90, 60), so the top-left (50, 40) moves by (30, 10).
  EXPECT_EQ(button.pos(), QPoint(80, 50));
  EXPECT_EQ(button.StoredX(), 80);
  EXPECT_EQ(button.StoredY(), 50);
  // Would leave the owner on the right (80 + 120 + 32 > 200): ignored.
  Send(button, QEvent::MouseMove, Global(210, 60), Qt::LeftButton);
  // A move that would cross an edge is dropped whole; the button does not slide up to the edge.
  EXPECT_EQ(button.pos(), QPoint(80, 50));
  // The next move starts from the last accepted pointer position.
  Send(button, QEvent::MouseMove, Global(100, 55), Qt::LeftButton);
  // Right and bottom edges exactly at the owner's (168 + 32 = 200, 118 + 32 = 150): accepted.
  Send(button, QEvent::MouseMove, Global(178, 128), Qt::LeftButton);
  // Top above 0: ignored.
  Send(button, QEvent::MouseMove, Global(178, 0), Qt::LeftButton);
  // From (178, 128) to (178, 0) would put the top at 118 - 128 = -10, so the button stays.
  EXPECT_EQ(button.pos(), QPoint(168, 118));
  EXPECT_TRUE(Send(button, QEvent::MouseButtonRelease, Global(178, 128), Qt::LeftButton));
  EXPECT_FALSE(button.Dragging());
  // The two ignored moves leave no entry. Each step counts from the last accepted pointer: (90,
  // 60) to (100, 55) is (10, -5), then to (178, 128) is (78, 73). The release adds a drop with a
  // zero step.
  const std::vector<OwnerCall> expected = {
      Moved(kMars, {96, 66}, false, 30, 10),
      Moved(kMars, {106, 61}, false, 10, -5),
      Moved(kMars, {184, 134}, false, 78, 73),
      Moved(kMars, {184, 134}, true, 0, 0),
  };
  EXPECT_EQ(owner.calls, expected);
  EXPECT_FALSE(owner.parentPressed);
}

TEST_F(ButtonTest, PointerOutsideTheButtonKeepsDragging) {
  Send(button, QEvent::MouseButtonPress, Global(52, 42), Qt::LeftButton);
  // Left of and above the button: negative button coordinates.
  Send(button, QEvent::MouseMove, Global(22, 12), Qt::LeftButton);
  EXPECT_EQ(button.pos(), QPoint(20, 10));
  Send(button, QEvent::MouseMove, Global(2, 2), Qt::LeftButton);
  // Left and top exactly at 0 are accepted, like the right and bottom edges in the test above.
  EXPECT_EQ(button.pos(), QPoint(0, 0));
  Send(button, QEvent::MouseButtonRelease, Global(2, 2), Qt::LeftButton);
  const std::vector<OwnerCall> expected = {
      Moved(kMars, {36, 26}, false, -30, -30),
      Moved(kMars, {16, 16}, false, -20, -10),
      Moved(kMars, {16, 16}, true, 0, 0),
  };
  EXPECT_EQ(owner.calls, expected);
}

TEST_F(ButtonTest, ClickAndRightClick) {
  Send(button, QEvent::MouseButtonPress, Global(60, 50), Qt::LeftButton);
  Send(button, QEvent::MouseButtonRelease, Global(60, 50), Qt::LeftButton);
  // A move without the left button held reports nothing.
  Send(button, QEvent::MouseMove, Global(70, 50), Qt::NoButton);
  EXPECT_TRUE(Send(button, QEvent::MouseButtonPress, Global(61, 51), Qt::RightButton));
  EXPECT_TRUE(Send(button, QEvent::MouseButtonRelease, Global(61, 51), Qt::RightButton));
  // A left click without movement still reports a drop at the unchanged centre, and a right press
  // and release together give a single menu call.
  const std::vector<OwnerCall> expected = {
      Moved(kMars, {66, 56}, true, 0, 0),
      {true, kMars, Global(61, 51), false, 0, 0},
  };
  EXPECT_EQ(owner.calls, expected);
  EXPECT_FALSE(owner.parentPressed);
}

TEST_F(ButtonTest, LockedButtonTakesTheMouseAndTellsNothing) {
  button.SetLocked(true);
  // Locked, the button still accepts the events, so a press on it does not reach the owner as a
  // press on the background.
  for (const Qt::MouseButton which : {Qt::LeftButton, Qt::RightButton}) {
    EXPECT_TRUE(Send(button, QEvent::MouseButtonPress, Global(60, 50), which));
    EXPECT_TRUE(Send(button, QEvent::MouseMove, Global(90, 60), which));
    EXPECT_TRUE(Send(button, QEvent::MouseButtonRelease, Global(90, 60), which));
  }
  EXPECT_FALSE(button.Dragging());
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_FALSE(owner.parentPressed);
  EXPECT_EQ(button.pos(), QPoint(50, 40));
  // Its position is still kept when its owner moves it.
  button.MoveCentreTo(116, 86, false);
  EXPECT_EQ(button.StoredX(), 100);
  EXPECT_EQ(button.StoredY(), 70);
  button.SetLocked(false);
  // Unlocking restores reporting, and the centre reported is the one the owner set while the
  // button was locked.
  Send(button, QEvent::MouseButtonPress, Global(110, 80), Qt::LeftButton);
  Send(button, QEvent::MouseButtonRelease, Global(110, 80), Qt::LeftButton);
  EXPECT_EQ(owner.calls, std::vector<OwnerCall>{Moved(kMars, {116, 86}, true, 0, 0)});
}

TEST_F(ButtonTest, WidgetPaintsNothing) {
  // The owner has to fill itself with the palette colour; otherwise there would be no known colour
  // to find at the button's centre.
  owner.setAutoFillBackground(true);
  QPalette palette = owner.palette();
  palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
  owner.setPalette(palette);
  const QImage picture = testsupport::GrabWidget(owner);
  EXPECT_EQ(picture.pixel(66, 56), qRgb(0x12, 0x34, 0x56));  // over the button
}

TEST_F(ButtonTest, DrawAtCentreOrStoredPosition) {
  QImage image = SurfaceImage();
  // Counts clearly blue pixels. The green background fails on its green value, and the limits
  // leave out faint, smoothed edges. QRect's bottom() and right() are the last row and column
  // inside, hence the inclusive loops.
  const auto countBlue = [&image](QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        count += qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100 ? 1 : 0;
      }
    }
    return count;
  };
  button.Face().Glyph = 165;
  button.Face().Retrograde = false;
  image.fill(0xFF00FF00);
  {
    // The inner scope ends the painter before the image is read.
    QPainter painter(&image);
    // Centre (150, 100) less 16 gives the square at (134, 84), away from the stored position at
    // (50, 40). The two counts below therefore tell which place was used.
    button.Draw(painter, 150, 100);
  }
  EXPECT_GT(countBlue(QRect(134, 84, 32, 32)), 10);
  EXPECT_EQ(countBlue(QRect(50, 40, 32, 32)), 0);
  EXPECT_EQ(image.pixel(150, 84 - 2), 0xFF00FF00u);
  image.fill(0xFF00FF00);
  {
    QPainter painter(&image);
    button.Draw(painter, -1, 0);  // at the stored top-left (50, 40)
  }
  EXPECT_GT(countBlue(QRect(50, 40, 32, 32)), 10);
  EXPECT_EQ(countBlue(QRect(134, 84, 32, 32)), 0);

  // In print mode at the print size.
  button.SetPrintMode(true);
  button.SetSize(64);
  image.fill(0xFF00FF00);
  {
    QPainter painter(&image);
    button.Draw(painter, 100, 75);
  }
  // The radius is 32, so 30 above the centre lies within the circle and 36 lies outside the
  // outline.
  EXPECT_NE(image.pixel(100, 75 - 30), 0xFF00FF00u);  // inside the 64-pixel circle
  EXPECT_EQ(image.pixel(100, 75 - 36), 0xFF00FF00u);  // beyond its 4.2-pixel outline
  EXPECT_GT(countBlue(QRect(68, 43, 64, 64)), 10);

  // During a monochrome print job the glyph is black.
  SetMonochromePrinting(true);
  image.fill(0xFF00FF00);
  {
    QPainter painter(&image);
    button.Draw(painter, 100, 75);
  }
  // This switch is not part of the button, so leaving it on would affect the tests that run later.
  SetMonochromePrinting(false);
  EXPECT_EQ(countBlue(QRect(68, 43, 64, 64)), 0);
  EXPECT_EQ(image.pixel(100, 75 - 36), 0xFF00FF00u);
}

TEST_F(ButtonTest, ExtraMarkFollowsTheOwnersFormula) {
  QImage image = SurfaceImage();
  button.SetSize(60);
  button.Face().Glyph = 165;
  button.Face().ExtraMark = 1;
  const auto render = [&] {
    image.fill(0xFF00FF00);
    QPainter painter(&image);
    button.Draw(painter, 100, 75);
    painter.end();
    // Side 60 around (100, 75) starts at (70, 45). Just this corner is compared, so differences
    // elsewhere in the face do not count.
    return image.copy(70, 45, 20, 20);  // the square's upper left
  };
  const QImage noChart = render();
  CChart chart;
  chart.Type = kFormulaOwnership;
  owner.chart = &chart;
  // The type is read through the owner at each draw; the button is not told of the change. An
  // ownership chart gives the same corner as no chart at all.
  EXPECT_EQ(render(), noChart);
  chart.Type = kFormulaSeptener;
  const QImage septener = render();
  EXPECT_NE(septener, noChart);
  button.Face().ExtraMark = 0;
  // Removing the mark changes nothing under the septener formula, so the difference found above
  // was the mark going away.
  EXPECT_EQ(render(), septener);
}

TEST_F(ButtonTest, OrbitDigitFollowsTheFormulaFormat) {
  QImage image = SurfaceImage();
  button.SetSize(60);
  button.Face().Glyph = 165;
  button.Face().OrbitDigit = true;
  button.Face().OrbitValue = 3;
  const auto render = [&] {
    image.fill(0xFF00FF00);
    QPainter painter(&image);
    button.Draw(painter, 100, 75);
    return image.copy();
  };
  // Settings are shared by the whole program, so the old format is kept here and put back before
  // the test ends.
  const int saved = Settings().formatQF;
  Settings().formatQF = 2;
  const QImage orbital = render();
  Settings().formatQF = 4;
  const QImage classic = render();
  Settings().formatQF = saved;
  EXPECT_NE(orbital, classic);
  button.Face().OrbitDigit = false;
  Settings().formatQF = 4;
  // With the digit off, format 4 gives the picture that format 2 gave with it on. Format 2
  // therefore leaves the digit out.
  EXPECT_EQ(render(), orbital);
  Settings().formatQF = saved;
}


// Where and over what a face is drawn.
struct FaceScene {
  QImage background;
  // The fractional x makes smoothed edges depend on the part of a pixel, which a copy placed on
  // whole pixels would get wrong.
  QPointF centre{100.37, 75.5};
  bool smooth = true;
  QRect clip;  // none when null
};

// A background of the owner's size that no fill matches: grey rows of changing level with a
// diagonal line through the button's place.
QImage PatternedBackground() {
  QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Levels run from 120 to 239 and differ between neighbouring pixels: (10, 20) gives 120 +
      // 130 % 120 = 130. A copy that is shifted or brings an old background along therefore shows
      // up.
      const int level = 120 + (x * 3 + y * 5) % 120;
      image.setPixel(x, y, qRgb(level, 255 - level / 2, 200));
    }
  }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::darkRed, 1.5));
  painter.drawLine(QPointF(60, 20), QPointF(150, 130));
  return image;
}

QImage DrawnOver(CBtPlanetQF& button, const FaceScene& scene) {
  // Draws on a copy, so the scene keeps its clean background and can be drawn over again.
  QImage image = scene.background.copy();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, scene.smooth);
  painter.setRenderHint(QPainter::TextAntialiasing, scene.smooth);
  if (!scene.clip.isNull()) painter.setClipRect(scene.clip);
  button.Draw(painter, scene.centre.x(), scene.centre.y());
  return image;
}

// Makes `button` a button of `owner` of the size and face of `like`, that never drew.
void MakeLike(CBtPlanetQF& button, const CBtPlanetQF& like, RecordingOwner& owner) {
  // The order matters: Create resets size and face, so both are copied after it. Body, position
  // and print mode are not taken over.
  button.Create(&owner, &owner);
  button.SetSize(like.Side());
  button.Face() = like.Face();
}

// The same drawing by a button that never drew before.
QImage FreshlyDrawnOver(const CBtPlanetQF& like, RecordingOwner& owner, const FaceScene& scene) {
  // A new button has nothing kept from earlier, so its picture is the reference for what a full
  // drawing looks like.
  CBtPlanetQF fresh;
  MakeLike(fresh, like, owner);
  return DrawnOver(fresh, scene);
}

TEST_F(ButtonTest, TakesNoPaintsOfItsOwnButItsMouseStill) {
  // Handles events still pending from the set-up before counting starts.
  QApplication::processEvents();
  const testsupport::PaintedPixels paints(button);
  const testsupport::PaintedPixels ownerPaints(owner);
  owner.update();
  QApplication::processEvents();
  owner.repaint();
  button.MoveCentreTo(90, 70, false);
  QApplication::processEvents();
  // One paint comes from update() with the event loop and one from repaint(). This proves that
  // painting took place, without which the button's zero would mean nothing.
  EXPECT_GE(ownerPaints.paints, 2);
  EXPECT_EQ(paints.paints, 0);
  EXPECT_TRUE(button.isVisible());
  EXPECT_TRUE(Send(button, QEvent::MouseButtonPress, Global(90, 70), Qt::LeftButton));
  EXPECT_TRUE(button.Dragging());
  EXPECT_FALSE(owner.parentPressed);
}

class FaceCacheTest : public ButtonTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because its Create would otherwise wipe the face set here.
    ButtonTest::SetUp();
    button.SetSize(60);
    button.Face().Glyph = 165;
    button.Face().Angle = 17;
    button.Face().Retrograde = true;
    button.Face().Colour = 0xFF3070A0u;
    scene.background = PatternedBackground();
  }
  FaceScene scene;
};

TEST_F(FaceCacheTest, AKeptFaceIsTheDrawingToTheBit) {
  struct Case {
    const char* name;
    void (*change)(CBtPlanetQF&, FaceScene&);
  };
  const Case cases[] = {
      {"plain", [](CBtPlanetQF&, FaceScene&) {}},
      {"halo ring", [](CBtPlanetQF& b, FaceScene&) { b.Face().HaloRing = true; }},
      {"dashed", [](CBtPlanetQF& b, FaceScene&) { b.Face().DashedBorder = true; }},
      {"extra mark", [](CBtPlanetQF& b, FaceScene&) { b.Face().ExtraMark = 2; }},
      {"moon", [](CBtPlanetQF& b, FaceScene&) { b.SetBody(kMoon); }},
      {"small", [](CBtPlanetQF& b, FaceScene&) { b.SetSize(16); }},
      {"whole pixels", [](CBtPlanetQF&, FaceScene& s) { s.centre = QPointF(90, 70); }},
      {"rough", [](CBtPlanetQF&, FaceScene& s) { s.smooth = false; }},
      {"inside a clip", [](CBtPlanetQF&, FaceScene& s) { s.clip = QRect(20, 10, 170, 130); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new button per case starts with its counters at 0 and nothing kept from the case before.
    CBtPlanetQF drawn;
    MakeLike(drawn, button, owner);
    FaceScene where = scene;
    c.change(drawn, where);
    const QImage first = DrawnOver(drawn, where);
    const QImage second = DrawnOver(drawn, where);
    // Exactly one copy: the first drawing had nothing to copy and the second did not redraw.
    EXPECT_EQ(drawn.FaceCopies(), 1);
    // Guards against two empty drawings passing as equal.
    EXPECT_NE(first, where.background);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second, FreshlyDrawnOver(drawn, owner, where));
  }
}

TEST_F(FaceCacheTest, AClipThroughTheFaceDrawsIt) {
  DrawnOver(button, scene);
  // The clip covers columns 0 to 99, while the face reaches from about 70 to 130.
  scene.clip = QRect(0, 0, 100, 150);  // through the middle of the button
  const QImage clipped = DrawnOver(button, scene);
  // The unclipped drawing before this filled the cache, yet a face cut by the clip is drawn again,
  // not copied.
  EXPECT_EQ(button.FaceCopies(), 0);
  EXPECT_EQ(clipped, FreshlyDrawnOver(button, owner, scene));
  EXPECT_EQ(clipped.copy(100, 0, 100, 150), scene.background.copy(100, 0, 100, 150));
}

TEST_F(FaceCacheTest, AChangeOfWhatTheFaceDependsOnRedrawsIt) {
  struct Case {
    const char* name;
    void (*change)(CBtPlanetQF&, FaceScene&);
  };
  const Case cases[] = {
      {"angle", [](CBtPlanetQF& b, FaceScene&) { b.Face().Angle = 18; }},
      {"colour", [](CBtPlanetQF& b, FaceScene&) { b.Face().Colour = 0xFFA07030u; }},
      {"retrograde", [](CBtPlanetQF& b, FaceScene&) { b.Face().Retrograde = false; }},
      {"label", [](CBtPlanetQF& b, FaceScene&) { b.Face().Label = PlanetButtonFace::kAge; }},
      {"glyph", [](CBtPlanetQF& b, FaceScene&) { b.Face().Glyph = 166; }},
      {"size", [](CBtPlanetQF& b, FaceScene&) { b.SetSize(58); }},
      {"place", [](CBtPlanetQF&, FaceScene& s) { s.centre += QPointF(0.25, 0); }},
      {"under",
       [](CBtPlanetQF&, FaceScene& s) {
         // This patch lies inside the button's square but outside its circle. The face counts as
         // changed even when just the background in a corner differs.
         QPainter(&s.background).fillRect(QRect(70, 46, 4, 4), Qt::black);  // a square's corner
       }},
      {"dots per inch",  // fonts of a quarter of the side: the glyph alone
       [](CBtPlanetQF&, FaceScene& s) {
         s.background.setDotsPerMeterX(4 * 3780);
         s.background.setDotsPerMeterY(4 * 3780);
       }},
      {"smoothing", [](CBtPlanetQF&, FaceScene& s) { s.smooth = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBtPlanetQF drawn;
    MakeLike(drawn, button, owner);
    FaceScene where = scene;
    const QImage before = DrawnOver(drawn, where);
    c.change(drawn, where);
    const QImage after = DrawnOver(drawn, where);
    EXPECT_EQ(drawn.FaceCopies(), 0);
    EXPECT_EQ(after, FreshlyDrawnOver(drawn, owner, where));
    // Makes sure that the change can be seen at all; otherwise a stale copy could also have
    // matched the fresh drawing.
    EXPECT_NE(after, before);
  }
}

TEST_F(FaceCacheTest, ANewNumberOverTheSameDiscKeepsTheDiscToTheBit) {
  struct Case {
    const char* name;
    void (*change)(CBtPlanetQF&, FaceScene&);
    // True where the change affects what lies on top of the disc, false where it touches the disc
    // itself, its place or the pixels under its outline.
    bool discKept;
  };
  const Case cases[] = {
      {"angle", [](CBtPlanetQF& b, FaceScene&) { b.Face().Angle = 3; }, true},
      {"retrograde", [](CBtPlanetQF& b, FaceScene&) { b.Face().Retrograde = false; }, true},
      {"glyph", [](CBtPlanetQF& b, FaceScene&) { b.Face().Glyph = 166; }, true},
      {"extra mark", [](CBtPlanetQF& b, FaceScene&) { b.Face().ExtraMark = 3; }, true},
      {"colour", [](CBtPlanetQF& b, FaceScene&) { b.Face().Colour = 0xFFA07030u; }, false},
      {"dashed", [](CBtPlanetQF& b, FaceScene&) { b.Face().DashedBorder = true; }, false},
      {"halo ring", [](CBtPlanetQF& b, FaceScene&) { b.Face().HaloRing = true; }, false},
      {"size", [](CBtPlanetQF& b, FaceScene&) { b.SetSize(58); }, false},
      {"place", [](CBtPlanetQF&, FaceScene& s) { s.centre += QPointF(0, 0.25); }, false},
      {"under the outline",
       [](CBtPlanetQF&, FaceScene& s) {
         // The circle's top is at 75.5 - 30 = 45.5, so rows 44 to 46 lie under the outline. The
         // disc's smoothed edge has blended with them and cannot be reused.
         QPainter(&s.background).fillRect(QRect(99, 44, 2, 3), Qt::black);  // at the top of the circle
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBtPlanetQF drawn;
    MakeLike(drawn, button, owner);
    FaceScene where = scene;
    DrawnOver(drawn, where);
    c.change(drawn, where);
    const QImage after = DrawnOver(drawn, where);
    EXPECT_EQ(drawn.FaceCopies(), 0);
    // The face is redrawn in each case, so this counter alone tells whether the disc beneath was
    // reused.
    EXPECT_EQ(drawn.DiscCopies(), c.discKept ? 1 : 0);
    EXPECT_EQ(after, FreshlyDrawnOver(drawn, owner, where));
  }
}

TEST_F(FaceCacheTest, TheFormulaFormatAndAFontChangeRedrawTheFace) {
  button.Face().OrbitDigit = true;
  button.Face().OrbitValue = 3;
  const int saved = Settings().formatQF;
  Settings().formatQF = 2;
  const QImage orbital = DrawnOver(button, scene);
  Settings().formatQF = 4;
  const QImage classic = DrawnOver(button, scene);
  Settings().formatQF = saved;
  // The face itself did not change between the two drawings, so the format must be part of what
  // decides whether a kept face still fits.
  EXPECT_EQ(button.FaceCopies(), 0);
  EXPECT_NE(classic, orbital);

  // Drawn twice because the restored format may differ from the last one used: the first drawing
  // may then redraw, but the second copies. The count can thus be 1 or 2, hence the check for more
  // than 0.
  DrawnOver(button, scene);
  DrawnOver(button, scene);
  const int64_t copies = button.FaceCopies();
  EXPECT_GT(copies, 0);
  emit qApp->fontDatabaseChanged();
  // Lets anything queued by the signal run before the next drawing.
  QApplication::processEvents();
  DrawnOver(button, scene);
  // An unchanged count means that the face was redrawn after the font change, although face, place
  // and background are the same.
  EXPECT_EQ(button.FaceCopies(), copies);
}

}  // namespace
