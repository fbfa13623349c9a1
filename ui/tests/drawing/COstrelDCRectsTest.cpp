/*
 * Checks the rectangle operations of COstrelDC (copies, blends, gradients, glow and tiles) against
 * pixels worked out one by one in the test. A surface gets a known fill, a Picture lends its
 * pixels as a PixelSource, the operation runs, and the result is compared with the expected
 * values. Expected pixels that start from the surface's contents have to be taken before the
 * operation changes them. The blend and shade tests use per-pixel functions such as
 * BlendColorAlpha on the expected side, so they check which pixels change and with what weight
 * rather than that arithmetic itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/PixelOps.h"

namespace {

// The parts are shifted without masking, so an argument above 255 would spill into the channel
// above it.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// A span of its own pixels, filled with a pattern of distinct values.
struct Picture {
  int width;
  int height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t seed) : width(w), height(h), pixels(size_t(w) * h) {
    // The factor is odd, so multiplying modulo 2^32 maps different indexes to different values,
    // and the XOR with the seed keeps them different. A pixel read from the wrong place therefore
    // shows up as a mismatch.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i + 1) * 2654435761u ^ seed;
  }
  // Lends a pointer into the vector, so the result is valid while this Picture lives and its
  // pixels are not reallocated.
  PixelSource Source() const { return {pixels.data(), width, height}; }
  // Does no range check: x and y have to lie on the picture. Reference meets this by keeping to
  // indexes that its span found on the source.
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Writes straight through Bits(), so a surface must have been created first; with size 0 × 0 the
// loop does nothing.
void FillPattern(COstrelDC& dc, uint32_t seed) {
  for (int i = 0; i < dc.Width() * dc.Height(); ++i) dc.Bits()[i] = uint32_t(i) * 40503u ^ seed;
}

// Returns a copy, top row first, that later drawing does not change.
std::vector<uint32_t> PixelsOf(const COstrelDC& dc) {
  return {dc.Bits(), dc.Bits() + size_t(dc.Width()) * dc.Height()};
}

using Paint = std::function<void(uint32_t&, uint32_t)>;

// The plain reference: every surface pixel (x + i, y + j) that lies on the surface and whose
// source pixel (sx + i, sy + j) lies on the source is painted, when the painted part is at least
// 2 × 2 pixels.
std::vector<uint32_t> Reference(const COstrelDC& dc, int64_t x, int64_t y, int64_t w, int64_t h,
                                const Picture& source, int64_t sx, int64_t sy,
                                const Paint& paint) {
  // Starts from what the surface holds now, so unpainted pixels are expected to keep their value.
  // This is why the function has to be called before the tested operation.
  std::vector<uint32_t> out = PixelsOf(dc);
  // Finds along one axis the first and last index that lie on both the surface and the source.
  // With no such index it returns last = -1, which the caller tests for.
  const auto span = [](int64_t start, int64_t size, int64_t sourceStart, int64_t sourceSize,
                       int64_t surfaceSize) {
    int64_t first = INT64_MAX, last = -1;
    for (int64_t i = 0; i < std::min<int64_t>(size, 64); ++i) {  // surfaces are small
      const int64_t at = start + i, from = sourceStart + i;
      if (at >= 0 && at < surfaceSize && from >= 0 && from < sourceSize) {
        first = std::min(first, i);
        last = i;
      }
    }
    return std::pair<int64_t, int64_t>(first, last);
  };
  // A rectangle far before an edge reaches the small surface only within 64 of its start.
  int64_t ox = 0, oy = 0;
  // Skips the part before the surface so that the 64 steps of span suffice. With x = -7 and w =
  // 11, ox becomes 7 and the scan starts at surface column 0 with 4 columns left. If w does not
  // reach past -x, nothing is skipped and span finds no column.
  if (x < 0 && w > -x) ox = -x;
  if (y < 0 && h > -y) oy = -y;
  // The same skip for a source offset before the source's start; the larger of both skips wins,
  // since a pixel has to lie on both sides.
  if (sx < 0 && w - ox > -sx) ox = std::max(ox, -sx);
  if (sy < 0 && h - oy > -sy) oy = std::max(oy, -sy);
  const auto [fx, lx] = span(x + ox, w - ox, sx + ox, source.width, dc.Width());
  const auto [fy, ly] = span(y + oy, h - oy, sy + oy, source.height, dc.Height());
  // A painted part one pixel wide or high counts as nothing, so a source 1 pixel wide leaves the
  // surface as it was.
  if (lx < 0 || ly < 0 || lx - fx + 1 < 2 || ly - fy + 1 < 2) return out;
  for (int64_t j = fy; j <= ly; ++j) {
    for (int64_t i = fx; i <= lx; ++i) {
      // The indexes i and j count from the skipped start, so ox and oy are added again on both the
      // surface and the source side.
      paint(out[size_t((y + oy + j) * dc.Width() + x + ox + i)],
            source.At(int(sx + ox + i), int(sy + oy + j)));
    }
  }
  return out;
}

// Random rectangles, offsets and sizes (negative, zero, past the edges, near INT_MAX) on small
// surfaces, each compared with the plain reference.
TEST(COstrelDCRects, RandomRectanglesMatchAPlainClippedCopy) {
  // The fixed seed repeats the same rounds on every run of a build, so a round number in a failure
  // message can be reproduced.
  std::mt19937 random(20240611);
  const int64_t specials[] = {0, 1, 2, -1, -2, -7, 3, 5, 8, 11, INT_MAX, INT_MAX - 1, INT_MIN,
                              INT_MIN + 1, INT_MAX / 2};
  // One pick in three is a special value; the others run from -8 to 12, which straddles the edges
  // of surfaces at most 8 × 7 pixels large.
  const auto pick = [&]() -> int {
    if (random() % 3 == 0) return int(specials[random() % std::size(specials)]);
    return int(random() % 21) - 8;
  };
  const uint32_t key = 0x00123456;
  struct Operation {
    const char* name;
    // True when the operation takes a source offset. For the others sx and sy stay 0, and their
    // run functions ignore both.
    bool offsets;
    std::function<void(COstrelDC&, int, int, int, int, const PixelSource&, int, int)> run;
    Paint paint;
  };
  const Operation operations[] = {
      {"CopyRect", true,
       [](COstrelDC& dc, int x, int y, int w, int h, const PixelSource& s, int sx, int sy) {
         dc.CopyRect(x, y, w, h, s, sx, sy);
       },
       [](uint32_t& d, uint32_t s) { d = s; }},
      {"CopyRectKeyed", false,
       [key](COstrelDC& dc, int x, int y, int w, int h, const PixelSource& s, int, int) {
         dc.CopyRectKeyed(x, y, w, h, s, key);
       },
       [key](uint32_t& d, uint32_t s) {
         // The key is compared without alpha, and a copied pixel keeps the surface's own alpha
         // byte.
         if ((s & 0xFFFFFF) != key) d = (d & 0xFF000000) | (s & 0xFFFFFF);
       }},
      {"BlendRect", false,
       [](COstrelDC& dc, int x, int y, int w, int h, const PixelSource& s, int, int) {
         dc.BlendRect(x, y, w, h, s, 100, 30);
       },
       [](uint32_t& d, uint32_t s) { BlendColorAlpha(d, s, 100, 30); }},
      {"AlphaRect", false,
       [](COstrelDC& dc, int x, int y, int w, int h, const PixelSource& s, int, int) {
         dc.AlphaRect(x, y, w, h, s);
       },
       [](uint32_t& d, uint32_t s) {
         // A source alpha of 0 leaves the surface pixel untouched instead of going through the
         // blend.
         if (s >> 24) BlendPixel(d, s, uint8_t(s >> 24));
       }},
  };
  for (int round = 0; round < 3000; ++round) {
    COstrelDC dc;
    ASSERT_TRUE(dc.CreateSurface(3 + int(random() % 6), 3 + int(random() % 5)));
    FillPattern(dc, uint32_t(round));
    const Picture source(1 + int(random() % 7), 1 + int(random() % 6), uint32_t(round) * 7);
    const Operation& op = operations[random() % std::size(operations)];
    const int x = pick(), y = pick(), w = pick(), h = pick();
    const int sx = op.offsets ? pick() : 0, sy = op.offsets ? pick() : 0;
    // Computed before op.run, because Reference reads the surface as its starting picture.
    const std::vector<uint32_t> expected =
        Reference(dc, x, y, w, h, source, sx, sy, op.paint);
    op.run(dc, x, y, w, h, source.Source(), sx, sy);
    ASSERT_EQ(PixelsOf(dc), expected) << op.name << " round " << round << ": " << x << "," << y
                                      << " " << w << "x" << h << " from " << sx << "," << sy;
  }
}

TEST(COstrelDCRects, CopyRectOfAWholeSourceIsARowByRowCopy) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(9, 4));
  FillPattern(dc, 1);
  const Picture source(9, 4, 5);
  dc.CopyRect(0, 0, 9, 4, source.Source(), 0, 0);
  EXPECT_EQ(PixelsOf(dc), source.pixels);
  // Nothing without a surface or without pixels.
  COstrelDC none;
  // Passes by returning: there is no surface to compare. The null source below must leave the
  // earlier copy in place.
  none.CopyRect(0, 0, 9, 4, source.Source(), 0, 0);
  dc.CopyRect(0, 0, 9, 4, PixelSource{nullptr, 9, 4}, 0, 0);
  EXPECT_EQ(PixelsOf(dc), source.pixels);
}

TEST(COstrelDCRects, KeyedAndRecoloredCopies) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(2, 2));
  dc.Fill(0x40AAAAAA);
  Picture source(2, 2, 0);
  source.pixels = {0xFF123456, 0x00FF0000, 0x80123456, 0x11000001};
  // The key's alpha 0xEE matches neither 0xFF nor 0x80, yet both 123456 pixels are skipped, so
  // alpha plays no part in the match. The surface's alpha 0x40 survives the copy.
  dc.CopyRectKeyed(0, 0, 2, 2, source.Source(), 0xEE123456);
  EXPECT_EQ(PixelsOf(dc), (std::vector<uint32_t>{0x40AAAAAA, 0x40FF0000, 0x40AAAAAA, 0x40000001}));

  dc.Fill(0x40AAAAAA);
  source.pixels = {Argb(0xFF, 0, 0, 1), Argb(0x00, 255, 255, 254), Argb(0x12, 0, 0, 2),
                   Argb(0xFF, 255, 255, 255)};
  // Source colour 000001 becomes the first given colour and FFFFFE the second, whatever their
  // alpha; 000002 and FFFFFF are copied as they are. The surface alpha 0x40 stays in all four
  // pixels.
  dc.CopyRectRecolored(0, 0, 2, 2, source.Source(), 0xFF102030, 0xFFE0D0C0);
  EXPECT_EQ(PixelsOf(dc), (std::vector<uint32_t>{0x40102030, 0x40E0D0C0, 0x40000002, 0x40FFFFFF}));
}

TEST(COstrelDCRects, MaskedBlendShadeAndAlphaFromGray) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(2, 2));
  dc.Fill(0xFF204060);
  Picture source(2, 2, 0);
  source.pixels = {0x00FFFFFF, 0x80FFFFFF, 0xFF000000, 0x40808080};
  dc.BlendRectMasked(0, 0, 2, 2, source.Source(), 200, 0);
  std::vector<uint32_t> expected(4, 0xFF204060);
  for (int i = 0; i < 4; ++i) BlendColorMasked(expected[size_t(i)], source.pixels[size_t(i)], 200, 0);
  // Pins one result as a literal, since the other expected values come from BlendColorMasked
  // itself.
  EXPECT_EQ(expected[0], 0xFF204060u);  // alpha 0 skipped
  EXPECT_EQ(PixelsOf(dc), expected);

  dc.Fill(0xFF204060);
  source.pixels = {0xFFFFFFFF, 0xFF000000, 0xFF808080, 0x00FF0000};
  dc.ShadeRectByMask(0, 0, 2, 2, source.Source());
  expected.assign(4, 0xFF204060);
  for (int i = 0; i < 4; ++i) ScalePixel(expected[size_t(i)], GrayOf(source.pixels[size_t(i)]));
  EXPECT_EQ(PixelsOf(dc), expected);

  // Only the overlapping part changes when the sizes differ.
  ASSERT_TRUE(dc.CreateSurface(3, 3));
  dc.Fill(0xFF204060);
  // The source is still the 2 × 2 picture set for the shading step, so columns and rows 0 and 1
  // change. Its last pixel 0x00FF0000 gives alpha 0x3F although its own alpha is 0: the gray comes
  // from the colour channels.
  dc.SetAlphaFromGray(source.Source());
  EXPECT_EQ(PixelsOf(dc), (std::vector<uint32_t>{0xFF204060, 0x00204060, 0xFF204060, 0x80204060,
                                                 0x3F204060, 0xFF204060, 0xFF204060, 0xFF204060,
                                                 0xFF204060}));
}

TEST(COstrelDCRects, GradientBlendUsesTheShapeAsWeight) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(120, 60));
  const Picture source(120, 60, 77);
  for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 42}) {
    for (const bool masked : {false, true}) {
      // Both the surface and the expected copy restart from the same pattern for every kind and
      // mask setting, so no result builds on an earlier one.
      FillPattern(dc, 3);
      std::vector<uint32_t> expected = PixelsOf(dc);
      dc.GradientBlend(10, 5, 100, 50, source.Source(), masked, 200, 0, kind, 12, 40);
      for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
          // The shape is measured from the rectangle's corner, while the source is read at the
          // surface position. Shape point (0, 0) is surface pixel (10, 5), index 5 * 120 + 10 =
          // 610, and the source has the surface's size, so the same index fits it.
          const size_t at = size_t(y + 5) * 120 + x + 10;
          const uint32_t s = source.pixels[at];  // the source pixel at the same position
          const uint8_t a = uint8_t(GradientValue(kind, x, y, 100, 50, 12, 200));
          if (masked) {
            BlendColorMasked(expected[at], s, a, 40);
          } else {
            BlendColorAlpha(expected[at], s, a, 40);
          }
        }
      }
      // Compares the whole surface, so a pixel changed outside the 100 × 50 rectangle fails too.
      ASSERT_EQ(PixelsOf(dc), expected) << kind << " " << masked;
    }
  }
}

TEST(COstrelDCRects, GradientShadeKnowsKindsZeroToEight) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(100, 50));
  for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    dc.Fill(0xFFC08040);
    dc.GradientShade(0, 0, 100, 50, 200, 20, kind, 10);
    // Shading treats kinds 9 and 10 like kind 0, unlike GradientBlend, which is checked with the
    // kind passed on unchanged.
    const int shape = (kind == 9 || kind == 10) ? 0 : kind;
    for (int y = 0; y < 50; y += 7) {
      for (int x = 0; x < 100; x += 3) {
        uint32_t expected = 0xFFC08040;
        // The shape spans 200 - 20 = 180 and is added to the base 20.
        DarkenPixel(expected, uint8_t(20 + GradientValue(shape, x, y, 100, 50, 10, 180)));
        ASSERT_EQ(dc.Bits()[y * 100 + x], expected) << kind << " at " << x << "," << y;
      }
    }
  }
}

TEST(COstrelDCRects, RadialGlow) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(60, 40));
  const uint32_t background = 0xFF000000;
  dc.Fill(background);
  dc.RadialGlow(30, 20, 15, 0xFF2040C0, 255);
  const auto at = [&](int x, int y) { return dc.Bits()[y * 60 + x]; };
  // Near white at the centre, the colour toward the rim, nothing outside the disc.
  EXPECT_EQ(at(30, 20), 0xFFFEFEFEu);
  const uint32_t rim = at(44, 20);
  uint32_t expected = background;  // distance 14 of 15: lightened by 238, saturation 33
  // Lightening follows the distance, 255 * 14 / 15 = 238, and saturation follows its square: 255 *
  // 196 / 225 is 222 in whole numbers, leaving 33.
  BlendColor(expected, LightenColor(0xFF2040C0, uint8_t(255 * 14 / 15.0)),
             uint8_t(255 - 255 * 196 / 225));
  EXPECT_EQ(rim, expected);
  EXPECT_GT(int(pixelops::Channel(rim, 0)), int(pixelops::Channel(rim, 16)) + 100);
  // The corner of the square around the disc: 15² + 15² = 450 is beyond the radius squared, 225.
  EXPECT_EQ(at(15, 5), background);
  // Exactly 15 from the centre is already outside. The loop below tests only distances beyond the
  // radius, so this line covers the limit itself.
  EXPECT_EQ(at(45, 20), background);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const int dx = x - 30, dy = y - 20;
      if (dx * dx + dy * dy > 225) {
        ASSERT_EQ(at(x, y), background) << x << "," << y;
      }
    }
  }
  // Clipped at the corner: the disc of the clipped square.
  dc.Fill(background);
  // The square from -10 to 10 is cut to 0 to 10 on both axes, and the glow is centred on what
  // remains, at (5, 5), not on the given point.
  dc.RadialGlow(0, 0, 10, 0xFF2040C0, 255);
  EXPECT_EQ(at(5, 5), 0xFFFEFEFEu);
  EXPECT_EQ(at(11, 0), background);
  dc.RadialGlow(10, 10, INT_MAX, 0xFF2040C0, 255);  // never overruns
  dc.RadialGlow(10, 10, -3, 0xFF2040C0, 255);
}

TEST(COstrelDCRects, Tiling) {
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(25, 23));
  const Picture tile(10, 10, 9);
  dc.Fill(0);
  dc.TileFill(tile.Source());
  // Columns every 10 pixels, rows every 9: each pixel shows the tile of the last row over it.
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 25; ++x) {
      const int row = std::min(y / 9, (23 - 2) / 9);  // tiles start at 0, 9, 18
      ASSERT_EQ(dc.Bits()[y * 25 + x], tile.At(x % 10, y - row * 9)) << x << "," << y;
    }
  }
  dc.Fill(0);
  // Unlike TileFill, rows here follow each other at the full tile height; the second row is cut to
  // 9 lines by the height of 19.
  dc.TileRect(3, 2, 20, 19, tile.Source());
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 25; ++x) {
      const bool inside = x >= 3 && x < 23 && y >= 2 && y < 21;
      const uint32_t expected = inside ? tile.At((x - 3) % 10, (y - 2) % 10) : 0;
      ASSERT_EQ(dc.Bits()[y * 25 + x], expected) << x << "," << y;
    }
  }
  // Keyed, and starting before the surface's corner.
  Picture keyed(4, 4, 0);
  // Every third pixel holds its small index with alpha 0, and the others hold the key colour.
  for (size_t i = 0; i < keyed.pixels.size(); ++i) keyed.pixels[i] = i % 3 ? 0xFF00FF00 : i;
  dc.Fill(0x7F000000);
  // Tiles are anchored at (-2, -1), so surface pixel (0, 0) shows tile pixel (2, 1), index 6, and
  // becomes 0x7F000006. The key matches 0xFF00FF00 despite the different alpha.
  dc.TileRectKeyed(-2, -1, 30, 30, keyed.Source(), 0x0000FF00);
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 25; ++x) {
      const uint32_t s = keyed.At((x + 2) % 4, (y + 1) % 4);
      const uint32_t expected = s == 0xFF00FF00 ? 0x7F000000 : 0x7F000000 | s;
      ASSERT_EQ(dc.Bits()[y * 25 + x], expected) << x << "," << y;
    }
  }
  // Degenerate tiles never hang.
  for (const PixelSource t : {PixelSource{tile.pixels.data(), 10, 1}, PixelSource{tile.pixels.data(), 10, 0},
                              PixelSource{tile.pixels.data(), 0, 10}, PixelSource{tile.pixels.data(), -3, -3},
                              PixelSource{nullptr, 10, 10}}) {
    dc.TileFill(t);
    dc.TileRect(0, 0, 25, 23, t);
    dc.TileRectKeyed(0, 0, INT_MAX, INT_MAX, t, 0);
  }
}

}  // namespace
