/*
 * Checks the scaling of pixel lengths from a base of 96 dpi to the screen's resolution, and the
 * rounding of MulDiv. The resolution comes from an installed source and is kept after its first
 * use, so a new source takes effect only after ResetScreenDpi. Because that state is shared, the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/settings/DisplayScale.h"
#include "platform/ScreenDpi.h"

namespace {

class DisplayScale : public testing::Test {
 protected:
  void SetUp() override { platform::ResetScreenDpi(); }
  // Some sources capture a test's local variables by reference, so they must be gone before
  // anything asks for the resolution again.
  void TearDown() override {
    platform::SetScreenDpiSource(nullptr);
    platform::ResetScreenDpi();
  }
};

TEST_F(DisplayScale, NoSourceMeans96) {
  EXPECT_EQ(ScaleDpi(15), 15);
  EXPECT_EQ(DpiScaleX(-7), -7);
}

TEST_F(DisplayScale, ScalesByTheScreensResolution) {
  // The result is pixels * dpi / 96 with halves rounded away from zero: 15 at 120 dpi is 18.75 and
  // gives 19, and -15 at 144 dpi is -22.5 and gives -23.
  struct Case {
    int dpi;
    int pixels;
    int scaled;
  } cases[] = {
      {96, 15, 15},    {120, 15, 19},  {144, 15, 23},   {96, -15, -15}, {120, -15, -19},
      {144, -15, -23}, {120, 96, 120}, {144, 0, 0},     {144, 1, 2},    {144, -1, -2},
      {72, 3, 2},      {72, -3, -2},   {192, 100, 200}, {120, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.pixels << " pixels");
    platform::SetScreenDpiSource([&c] { return platform::ScreenDpi{c.dpi, c.dpi}; });
    // Without this the resolution of the first row would stay in force for all the others.
    platform::ResetScreenDpi();
    EXPECT_EQ(ScaleDpi(c.pixels), c.scaled);
    EXPECT_EQ(DpiScaleX(c.pixels), c.scaled);
    EXPECT_EQ(ScaleDpiX(c.pixels), c.scaled);
  }
}

TEST_F(DisplayScale, EachDirectionHasItsOwnResolution) {
  platform::SetScreenDpiSource([] { return platform::ScreenDpi{120, 144}; });
  EXPECT_EQ(DpiScaleX(96), 120);
  EXPECT_EQ(ScaleDpiX(96), 120);
  // ScaleDpi follows the second, vertical value, while the two X functions follow the first.
  EXPECT_EQ(ScaleDpi(96), 144);
}

TEST_F(DisplayScale, ResolutionIsReadOnce) {
  int dpi = 120;
  int asked = 0;
  platform::SetScreenDpiSource([&] {
    ++asked;
    return platform::ScreenDpi{dpi, dpi};
  });
  EXPECT_EQ(ScaleDpi(15), 19);
  dpi = 144;
  EXPECT_EQ(ScaleDpi(15), 19);
  EXPECT_EQ(DpiScaleX(15), 19);
  platform::SetScreenDpiSource([] { return platform::ScreenDpi{192, 192}; });
  EXPECT_EQ(ScaleDpi(15), 19);
  // A single query served both directions and every call so far.
  EXPECT_EQ(asked, 1);
  platform::ResetScreenDpi();
  EXPECT_EQ(ScaleDpi(15), 30);
}

TEST_F(DisplayScale, UnusableResolutionCountsAs96) {
  platform::SetScreenDpiSource([] { return platform::ScreenDpi{0, -120}; });
  EXPECT_EQ(ScaleDpi(15), 15);
  EXPECT_EQ(DpiScaleX(15), 15);
}

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  // A zero divisor or a result beyond 32 bits gives -1, as for INT_MAX * 2. That value is
  // ambiguous, since -2 * 1 / 3 also rounds to -1. The product itself may exceed 32 bits as long
  // as the quotient fits.
  struct Case {
    int a, b, c, result;
  } cases[] = {
      {15, 120, 96, 19},
      {15, 144, 96, 23},
      {-15, 144, 96, -23},
      {15, -144, 96, -23},
      {-15, -144, 96, 23},
      {15, 144, -96, -23},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {7, 1, 0, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, 2, 1, -1},
      {INT_MIN, 1, -1, -1},
      {8, 96, 72, 11},
      {10, 96, 72, 13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
  }
}

}  // namespace
