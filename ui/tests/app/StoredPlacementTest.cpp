// Stored window rectangles fitted onto the screen, whatever the settings hold.
#include <gtest/gtest.h>

#include <climits>

#include "ui/app/StoredPlacement.h"

namespace {

// Turns stored corners, or a centre and a size, into exact window rectangles for a given screen,
// and compares them with worked values in tables. The first two tests fit stored corners, without
// and with the margins of a window frame; the third centres a window that has a least size of its
// own. In the rows, size is settled first, and then the corner is moved so that the rectangle
// fits.
TEST(StoredPlacement, AWindowAlwaysShowsOnTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  struct Case {
    const char* name;
    // Left, top, right and bottom, whereas QRect takes a width and a height: {110, 25, 900, 600}
    // is 900 - 110 = 790 wide and 600 - 25 = 575 high.
    std::array<int, 4> place;
    QRect fitted;
  } cases[] = {
      {"sound", {110, 25, 900, 600}, QRect(110, 25, 790, 575)},
      {"zero size", {110, 25, 110, 25}, QRect(110, 25, 200, 150)},
      {"negative size", {900, 600, 110, 25}, QRect(900, 600, 200, 150)},
      {"larger than the screen", {0, 0, 90000, 90000}, QRect(0, 0, 1600, 1000)},
      {"far off to the right", {5000, 25, 5790, 600}, QRect(810, 25, 790, 575)},
      {"far off above", {110, -4000, 900, -3425}, QRect(110, 0, 790, 575)},
      {"absurd numbers", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, QRect(0, 0, 1600, 1000)},
      {"absurd corner", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, QRect(1400, 850, 200, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitStoredPlacement(c.place, screen), c.fitted);
  }
  // On a screen that does not start at the origin, and one smaller than the least window.
  EXPECT_EQ(FitStoredPlacement({0, 0, 500, 400}, QRect(1600, 0, 1024, 768)),
            QRect(1600, 0, 500, 400));
  // The least size of 200 x 150 wins over the screen's 100 x 100, and the corner then stays at the
  // screen's own corner instead of going negative.
  EXPECT_EQ(FitStoredPlacement({10, 10, 500, 400}, QRect(0, 0, 100, 100)),
            QRect(0, 0, 200, 150));
  // The usual placement on an 800 x 600 screen moves left rather than hang over its edge.
  EXPECT_EQ(FitStoredPlacement({110, 25, 900, 600}, QRect(0, 0, 800, 600)),
            QRect(10, 25, 790, 575));
}

// The margins come off the room for the client: 800 - 10 = 790 and 600 - 27 = 573. A low window
// moves up by the same rule, 1000 - 500 - 27 = 473.
TEST(StoredPlacement, TheFrameTheWindowManagerAddsLiesOnTheScreenToo) {
  // A title bar of 22 pixels and borders of 5; the corner is the frame's, the size the client's.
  const QMargins frame(5, 22, 5, 5);
  struct Case {
    const char* name;
    std::array<int, 4> place;
    QRect screen;
    QRect fitted;
  } cases[] = {
      {"the group window at 800 x 600", {110, 25, 900, 600}, QRect(0, 0, 800, 600),
       QRect(0, 0, 790, 573)},
      {"the information window low at 1600 x 1000", {300, 500, 900, 1000},
       QRect(0, 0, 1600, 1000), QRect(300, 473, 600, 500)},
      {"sound", {110, 25, 900, 600}, QRect(0, 0, 1600, 1000), QRect(110, 25, 790, 575)},
      {"larger than the screen", {0, 0, 9000, 9000}, QRect(0, 0, 1024, 768),
       QRect(0, 0, 1014, 741)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect fitted = FitStoredPlacement(c.place, c.screen, frame);
    EXPECT_EQ(fitted, c.fitted);
    const QRect framed(fitted.topLeft(),
                       fitted.size() + QSize(frame.left() + frame.right(),
                                             frame.top() + frame.bottom()));
    EXPECT_TRUE(c.screen.contains(framed));
  }
}

// The framed rectangle is what gets centred. For 860 x 460 the width is cut to 790, the framed
// height is 487, and the top is 300 - 243 = 57.
TEST(StoredPlacement, ACentredWindowShowsWholeWithItsFrame) {
  const QMargins frame(5, 22, 5, 5);
  const QRect small(0, 0, 800, 600);
  struct Case {
    const char* name;
    QPoint centre;
    QSize size;
    QSize least;
    QRect screen;
    QRect fitted;
  } cases[] = {
      {"the record base dialog at 800 x 600", {400, 300}, {790, 575}, {0, 0}, small,
       QRect(0, 0, 790, 573)},
      {"the record matching dialog at 800 x 600", {400, 300}, {860, 460}, {0, 0}, small,
       QRect(0, 57, 790, 460)},
      {"near the right edge", {750, 300}, {300, 200}, {0, 0}, small, QRect(490, 187, 300, 200)},
      {"at its least size where the screen is smaller", {400, 300}, {900, 700}, {820, 300},
       small, QRect(0, 0, 820, 573)},
      {"on a second screen", {2000, 500}, {400, 300}, {0, 0}, QRect(1600, 0, 1024, 768),
       QRect(1796, 337, 400, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect fitted = CentredPlacement(c.centre, c.size, c.least, c.screen, frame);
    EXPECT_EQ(fitted, c.fitted);
    // The 10 is the left and right margins together. The row with a least width of 820 exceeds
    // 790, so its frame cannot fit and containment is not asked of it.
    if (c.least.width() <= c.screen.width() - 10) {
      EXPECT_TRUE(c.screen.contains(QRect(fitted.topLeft(), fitted.size().grownBy(frame))));
    }
  }
}

}  // namespace
