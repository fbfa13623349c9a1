#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <vector>

#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/PixelOps.h"

namespace {

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
int Ch(uint32_t p, int shift) { return int(pixelops::Channel(p, shift)); }

TEST(PixelOps, GrayOf) {
  struct Case {
    uint32_t pixel;
    int gray;
  };
  for (const Case c : {Case{0xFF102030, 36}, Case{0xFF000000, 0}, Case{0x00FFFFFF, 255},
                       Case{0xFF0000FF, 127}, Case{0xFFFF0000, 63}, Case{0xFF00FF00, 63},
                       Case{0xFFFFFF00, 127}}) {
    EXPECT_EQ(GrayOf(c.pixel), c.gray) << std::hex << c.pixel;
  }
}

TEST(PixelOps, LightenColor) {
  EXPECT_EQ(LightenColor(Argb(0x80, 0, 0, 0), 0), Argb(0x80, 254, 254, 254));
  EXPECT_EQ(LightenColor(Argb(0x80, 0, 0, 0), 255), Argb(0x80, 0, 0, 0));
  EXPECT_EQ(LightenColor(Argb(0xFF, 255, 10, 255), 0), Argb(0xFF, 255, 10 + (245 * 255 >> 8), 255));
  for (int c = 0; c < 256; ++c) {
    for (int f = 0; f < 256; f += 5) {
      const uint32_t out = LightenColor(Argb(0x12, c, c, c), uint8_t(f));
      ASSERT_EQ(Ch(out, 0), std::min(255, c + (((255 - c) * (255 - f)) >> 8)));
      ASSERT_GE(Ch(out, 0), c);
      ASSERT_EQ(Ch(out, 24), 0x12);
    }
  }
}

TEST(PixelOps, DesaturateColor) {
  const uint32_t color = Argb(0x40, 200, 30, 90);  // grey (90 + 115) >> 1 = 102
  ASSERT_EQ(GrayOf(color), 102);
  EXPECT_EQ(DesaturateColor(color, 0), Argb(0xFF, 200, 30, 90));
  // Above the grey moves down by the shifted size (rounded toward the channel), below moves up.
  EXPECT_EQ(DesaturateColor(color, 128),
            Argb(0xFF, 200 - ((98 * 128) >> 8), 30 + ((72 * 128) >> 8), 90 + ((12 * 128) >> 8)));
  // Grey 103: a difference of 3 at s 128 moves by 1 either way (not 2 downwards).
  EXPECT_EQ(DesaturateColor(Argb(0, 100, 100, 106), 128), Argb(0xFF, 101, 101, 105));
  for (uint32_t seed = 1; seed < 2000; ++seed) {
    const uint32_t c = seed * 2654435761u;
    const uint32_t out = DesaturateColor(c, 255);
    for (int shift = 0; shift < 24; shift += 8) {
      ASSERT_LE(std::abs(Ch(out, shift) - GrayOf(c)), 1) << std::hex << c;
    }
  }
}

TEST(PixelOps, BlendPixel) {
  const uint32_t src = Argb(0x11, 200, 100, 50), dst = Argb(0x77, 10, 20, 30);
  uint32_t p = dst;
  BlendPixel(p, src, 1);
  EXPECT_EQ(p, dst);
  BlendPixel(p, src, 0);
  EXPECT_EQ(p, dst);
  BlendPixel(p, src, 254);
  EXPECT_EQ(p, src);
  p = dst;
  BlendPixel(p, src, 128);
  EXPECT_EQ(p, Argb(0x77, (200 * 128 + 10 * 127) >> 8, (100 * 128 + 20 * 127) >> 8,
                    (50 * 128 + 30 * 127) >> 8));
  p = dst;
  BlendPixel(p, src, 2);
  EXPECT_EQ(p, Argb(0x77, (200 * 2 + 10 * 253) >> 8, (100 * 2 + 20 * 253) >> 8,
                    (50 * 2 + 30 * 253) >> 8));
}

TEST(PixelOps, ScaleAndDarken) {
  uint32_t p = Argb(0x33, 255, 128, 7);
  ScalePixel(p, 128);
  EXPECT_EQ(p, Argb(0x33, 127, 64, 3));
  for (int f = 0; f < 256; ++f) {
    uint32_t a = 0xC0FF8040, b = 0xC0FF8040;
    DarkenPixel(a, uint8_t(f));
    ScalePixel(b, uint8_t(255 - f));
    ASSERT_EQ(a, b) << f;
  }
}

TEST(PixelOps, BlendColors) {
  const uint32_t dst = Argb(0xFF, 10, 20, 30);
  uint32_t p = dst;
  BlendColor(p, Argb(0, 200, 200, 200), 0);
  EXPECT_EQ(p, dst);
  BlendColor(p, Argb(0, 200, 200, 200), 99);
  EXPECT_EQ(p, dst);

  // The colour's own alpha is the weight; s desaturates first.
  const uint32_t color = Argb(128, 200, 30, 90);
  p = dst;
  BlendColor(p, color, 0);
  uint32_t expected = dst;
  BlendPixel(expected, color, 128);
  EXPECT_EQ(p, expected);
  p = dst;
  BlendColor(p, color, 200);
  expected = dst;
  BlendPixel(expected, DesaturateColor(color, 200), 128);
  EXPECT_EQ(p, expected);

  p = dst;
  BlendColorAlpha(p, color, 100, 0);
  expected = dst;
  BlendPixel(expected, color, 100);
  EXPECT_EQ(p, expected);
  p = dst;
  BlendColorAlpha(p, color, 100, 50);
  expected = dst;
  BlendPixel(expected, DesaturateColor(color, 50), 100);
  EXPECT_EQ(p, expected);

  p = dst;
  BlendColorMasked(p, color, 0, 0);
  EXPECT_EQ(p, dst);
  BlendColorMasked(p, Argb(0, 1, 2, 3), 200, 0);
  EXPECT_EQ(p, dst);
  BlendColorMasked(p, color, 200, 30);
  expected = dst;
  BlendPixel(expected, DesaturateColor(color, 30), uint8_t((200 * 128) >> 8));
  EXPECT_EQ(p, expected);
}

TEST(PixelOps, FillCopyAndAddress) {
  std::vector<uint32_t> pixels(5, 7);
  FillPixels(nullptr, 5, 1);
  FillPixels(pixels.data(), 0, 1);
  EXPECT_EQ(pixels, std::vector<uint32_t>(5, 7));
  FillPixels(pixels.data(), 3, 9);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{9, 9, 9, 7, 7}));
  uint32_t a = 0;
  CopyPixel(a, 0x80402010);
  EXPECT_EQ(a, 0x80402010u);

  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(7, 5));
  EXPECT_EQ(PixelAddress(dc, 0, 0), dc.Bits());
  EXPECT_EQ(reinterpret_cast<uint8_t*>(PixelAddress(dc, 3, 2)),
            reinterpret_cast<uint8_t*>(dc.Bits()) + (3 + 2 * 7) * 4);
}

TEST(PixelOps, ClipRects) {
  struct Case {
    int x, y, w, h;
    bool withSource;
    int sx, sy;
    bool draws;
    ClippedRect expected;
  };
  const PixelSource source{reinterpret_cast<const uint32_t*>(16), 6, 5};  // never read
  const Case cases[] = {
      {1, 2, 3, 4, false, 0, 0, true, {1, 2, 3, 4, 0, 0}},
      {-3, -1, 8, 5, false, 0, 0, true, {0, 0, 5, 4, 3, 1}},  // corner moves to 0, size shrinks
      {6, 7, 100, 100, false, 0, 0, true, {6, 7, 4, 3, 0, 0}},  // cut at right and bottom
      {0, 0, 10, 10, true, 2, 1, true, {0, 0, 4, 4, 2, 1}},     // cut at the source's edges
      {0, 0, 10, 10, true, -2, -1, true, {2, 1, 6, 5, 0, 0}},   // source start clipped
      {-1, 0, 3, 5, false, 0, 0, true, {0, 0, 2, 5, 1, 0}},     // 2 wide draws
      {-2, 0, 3, 5, false, 0, 0, false, {}},                     // 1 wide does not
      {0, 9, 5, 5, false, 0, 0, false, {}},                      // 1 high does not
      {10, 0, 5, 5, false, 0, 0, false, {}},                     // wholly outside
      {0, 0, 0, 5, false, 0, 0, false, {}},
      {0, 0, -5, 5, false, 0, 0, false, {}},
      {INT_MAX - 1, 0, INT_MAX, 5, false, 0, 0, false, {}},
      {5, 5, INT_MAX, INT_MAX, false, 0, 0, true, {5, 5, 5, 5, 0, 0}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, 0, 0, false, {}},
      {0, 0, 5, 5, true, INT_MAX, 0, false, {}},
      {0, 0, 5, 5, true, 5, 0, false, {}},
  };
  for (const Case& c : cases) {
    const auto clipped = ClipRects(10, 10, c.x, c.y, c.w, c.h, c.withSource ? &source : nullptr,
                                   c.sx, c.sy);
    ASSERT_EQ(clipped.has_value(), c.draws) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    if (!clipped) continue;
    EXPECT_EQ(clipped->x, c.expected.x);
    EXPECT_EQ(clipped->y, c.expected.y);
    EXPECT_EQ(clipped->w, c.expected.w);
    EXPECT_EQ(clipped->h, c.expected.h);
    EXPECT_EQ(clipped->sx, c.expected.sx);
    EXPECT_EQ(clipped->sy, c.expected.sy);
  }
}

// The gradient shapes on a 100 × 50 rectangle from 0 to 200 (d = 200).
TEST(PixelOps, GradientShapes) {
  const int w = 100, h = 50, d = 200;
  const auto v = [&](int kind, int x, int y, int r = 0) {
    return GradientValue(kind, x, y, w, h, r, d);
  };
  // 0 (and unknown kinds): "to" at the left, "from" at the right.
  for (int kind : {0, 11, -1, 1000}) {
    EXPECT_EQ(v(kind, 0, 10), 200);
    EXPECT_EQ(v(kind, 50, 10), 100);
    EXPECT_EQ(v(kind, 99, 10), 2);
  }
  // 1: "to" at the top.
  EXPECT_EQ(v(1, 30, 0), 200);
  EXPECT_EQ(v(1, 30, 25), 100);
  EXPECT_EQ(v(1, 30, 49), 4);
  // 4 and 5 with r: rims of width r; without r: by the distance from the middle.
  EXPECT_EQ(v(4, 0, 20, 10), 200);
  EXPECT_EQ(v(4, 5, 20, 10), 100);
  EXPECT_EQ(v(4, 94, 20, 10), 100);
  EXPECT_EQ(v(4, 10, 20, 10), 0);
  EXPECT_EQ(v(4, 50, 20, 10), 0);
  EXPECT_EQ(v(4, 0, 20), 200);
  EXPECT_EQ(v(4, 25, 20), 100);
  EXPECT_EQ(v(4, 50, 20), 0);
  EXPECT_EQ(v(4, 75, 20), 100);
  EXPECT_EQ(v(5, 40, 0, 10), 200);
  EXPECT_EQ(v(5, 40, 45, 10), 200 * 6 / 10);
  EXPECT_EQ(v(5, 40, 25, 10), 0);
  EXPECT_EQ(v(5, 40, 0), 200);
  EXPECT_EQ(v(5, 40, 25), 0);
  // 2: the larger of 4 and 5; r defaults to and is cut at min(w / 2, h / 2) = 25.
  for (int x = 0; x < w; x += 7) {
    for (int y = 0; y < h; y += 3) {
      ASSERT_EQ(v(2, x, y, 8), std::max(v(4, x, y, 8), v(5, x, y, 8)));
      ASSERT_EQ(v(2, x, y), std::max(v(4, x, y, 25), v(5, x, y, 25)));
      ASSERT_EQ(v(2, x, y, 400), v(2, x, y));
    }
  }
  // 3: d × q / R² inside the circle of R = 25 around (50, 25), d outside.
  EXPECT_EQ(v(3, 50, 25), 0);
  EXPECT_EQ(v(3, 60, 25), 200 * 100 / 625);
  EXPECT_EQ(v(3, 50, 45), 200 * 400 / 625);
  EXPECT_EQ(v(3, 75, 25), 200);
  EXPECT_EQ(v(3, 0, 0), 200);
  // 6: the ellipse filling the rectangle; d at and beyond its rim.
  EXPECT_EQ(v(6, 50, 25), 0);
  EXPECT_EQ(v(6, 75, 25), 50);
  EXPECT_EQ(v(6, 0, 25), 200);
  EXPECT_EQ(v(6, 50, 0), 200);
  EXPECT_EQ(v(6, 2, 2), 200);
  // 7: d everywhere.
  EXPECT_EQ(v(7, 0, 0), 200);
  EXPECT_EQ(v(7, 99, 49), 200);
  // 9 and 10: the right and bottom rims.
  EXPECT_EQ(v(9, 89, 10, 10), 0);
  EXPECT_EQ(v(9, 90, 10, 10), 0);
  EXPECT_EQ(v(9, 95, 10, 10), 100);
  EXPECT_EQ(v(9, 99, 10, 10), 180);
  EXPECT_EQ(v(10, 10, 39, 10), 0);
  EXPECT_EQ(v(10, 10, 45, 10), 100);
  // 8: the two rims joined by a quarter disc around (w − r, h − r).
  EXPECT_EQ(v(8, 95, 10, 10), v(9, 95, 10, 10));
  EXPECT_EQ(v(8, 10, 45, 10), v(10, 10, 45, 10));
  EXPECT_EQ(v(8, 50, 20, 10), 0);
  EXPECT_EQ(v(8, 90, 40, 10), 0);
  EXPECT_EQ(v(8, 95, 40, 10), 100);  // distance 5 of 10
  EXPECT_EQ(v(8, 96, 44, 10), int(200 * std::sqrt(52.0) / 10));
  EXPECT_EQ(v(8, 99, 49, 10), 200);  // beyond the radius: capped
  // Rims without a positive r are empty rather than a division by zero.
  for (int kind : {8, 9, 10}) {
    for (int r : {0, -5}) EXPECT_EQ(v(kind, 99, 49, r), 0) << kind << " " << r;
  }
  // A falling gradient (to below from) runs the other way.
  EXPECT_EQ(GradientValue(0, 0, 0, w, h, 0, -200), -200);
}

}  // namespace
