// The rectangle operations of the drawing surface over its raw 32-bit pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/PixelOps.h"

namespace {

// The B, G and R bytes of a pixel; the complement selects its alpha byte.
constexpr uint32_t kColorBits = 0x00FFFFFFu;
// The source colours that CopyRectRecolored replaces: R 0 G 0 B 1 and R 255 G 255 B 254.
constexpr uint32_t kDarkMark = 0x000001u;
constexpr uint32_t kLightMark = 0xFFFFFEu;

// Keeps the alpha of `dst` and takes the rest from `color`, whose own alpha is ignored: 0x80112233
// with 0xFF445566 gives 0x80445566.
uint32_t WithColorOf(uint32_t dst, uint32_t color) {
  return (dst & ~kColorBits) | (color & kColorBits);
}

// Clamps instead of wrapping, so a gradient sum of 260 ends at 255 and not at 4.
uint8_t ToByte(int value) { return uint8_t(std::clamp(value, 0, 255)); }

}  // namespace

// Clips once, then runs `paint` on the remaining pairs without further range checks. The surface
// pixel goes in by reference and the source pixel by value, so the source stays unchanged. As a
// template defined here, it needs its callers in this source file.
template <typename Paint>
void COstrelDC::ForEachPair(int x, int y, int w, int h, const PixelSource& source, int sx,
                            int sy, Paint paint) {
  if (!HasSurface()) return;
  const std::optional<ClippedRect> c = ClipRects(width_, height_, x, y, w, h, &source, sx, sy);
  if (!c) return;
  for (int row = 0; row < c->h; ++row) {
    // Surface and source advance by their own widths, so the two may differ in size. The casts
    // make the multiplications 64-bit.
    uint32_t* dst = pixels_ + (int64_t(c->y + row) * width_ + c->x);
    const uint32_t* src = source.pixels + (int64_t(c->sy + row) * source.width + c->sx);
    for (int i = 0; i < c->w; ++i) paint(dst[i], src[i]);
  }
}

void COstrelDC::CopyRect(int x, int y, int w, int h, const PixelSource& source, int sx, int sy) {
  if (!HasSurface()) return;
  const std::optional<ClippedRect> c = ClipRects(width_, height_, x, y, w, h, &source, sx, sy);
  if (!c) return;
  // With equal sizes and nothing clipped away, the rows follow each other without gaps and one
  // memcpy moves them all. The test of the source size is needed because a wider source has
  // another stride. Here and in the row loop, source and target memory must not overlap, since
  // memcpy leaves that undefined.
  if (c->x == 0 && c->y == 0 && c->w == width_ && c->h == height_ && source.width == width_ &&
      source.height == height_) {
    std::memcpy(pixels_, source.pixels, size_t(width_) * size_t(height_) * 4);
    return;
  }
  for (int row = 0; row < c->h; ++row) {
    std::memcpy(pixels_ + (int64_t(c->y + row) * width_ + c->x),
                source.pixels + (int64_t(c->sy + row) * source.width + c->sx), size_t(c->w) * 4);
  }
}

void COstrelDC::CopyRectKeyed(int x, int y, int w, int h, const PixelSource& source,
                              uint32_t key) {
  // The key's alpha is dropped, so 0x00FF00FF and 0xFFFF00FF leave out the same source pixels.
  const uint32_t keyColor = key & kColorBits;
  ForEachPair(x, y, w, h, source, 0, 0, [keyColor](uint32_t& dst, uint32_t src) {
    if ((src & kColorBits) != keyColor) dst = WithColorOf(dst, src);
  });
}

void COstrelDC::CopyRectRecolored(int x, int y, int w, int h, const PixelSource& source,
                                  uint32_t dark, uint32_t light) {
  ForEachPair(x, y, w, h, source, 0, 0, [dark, light](uint32_t& dst, uint32_t src) {
    const uint32_t color = src & kColorBits;
    // The marks are compared without alpha, so 0xFF000001 and 0x00000001 both become `dark`.
    // WithColorOf also drops the alpha of `dark` and `light`.
    dst = WithColorOf(dst, color == kDarkMark ? dark : color == kLightMark ? light : src);
  });
}

void COstrelDC::BlendRect(int x, int y, int w, int h, const PixelSource& source, uint8_t a,
                          uint8_t s) {
  ForEachPair(x, y, w, h, source, 0, 0,
              [a, s](uint32_t& dst, uint32_t src) { BlendColorAlpha(dst, src, a, s); });
}

void COstrelDC::BlendRectMasked(int x, int y, int w, int h, const PixelSource& source, uint8_t a,
                                uint8_t s) {
  ForEachPair(x, y, w, h, source, 0, 0,
              [a, s](uint32_t& dst, uint32_t src) { BlendColorMasked(dst, src, a, s); });
}

void COstrelDC::AlphaRect(int x, int y, int w, int h, const PixelSource& source) {
  ForEachPair(x, y, w, h, source, 0, 0, [](uint32_t& dst, uint32_t src) {
    // The weight comes from each source pixel's top byte, unlike BlendRect, where one weight
    // serves the whole rectangle.
    const uint8_t a = uint8_t(pixelops::Channel(src, 24));
    if (a != 0) BlendPixel(dst, src, a);
  });
}

void COstrelDC::ShadeRectByMask(int x, int y, int w, int h, const PixelSource& source) {
  ForEachPair(x, y, w, h, source, 0, 0,
              [](uint32_t& dst, uint32_t src) { ScalePixel(dst, GrayOf(src)); });
}

void COstrelDC::SetAlphaFromGray(const PixelSource& source) {
  ForEachPair(0, 0, width_, height_, source, 0, 0, [](uint32_t& dst, uint32_t src) {
    // The old alpha is replaced, not combined: grey 0x40 turns 0xFF102030 into 0x40102030. The
    // cast to uint32_t precedes the shift because a grey of 128 or more would otherwise reach the
    // sign bit of an int.
    dst = (dst & kColorBits) | uint32_t(GrayOf(src)) << 24;
  });
}

void COstrelDC::GradientBlend(int x, int y, int w, int h, const PixelSource& source, bool masked,
                              uint8_t to, uint8_t from, int kind, int radius, uint8_t s) {
  if (!HasSurface()) return;
  // x and y are also the source start, so surface pixel (50, 20) is blended with source pixel (50,
  // 20), not with the source's corner.
  const std::optional<ClippedRect> c = ClipRects(width_, height_, x, y, w, h, &source, x, y);
  if (!c) return;
  // Signed on purpose: from 200 to 50 gives −150, and the weight falls along the shape.
  const int d = int(to) - int(from);
  for (int row = 0; row < c->h; ++row) {
    uint32_t* dst = pixels_ + (int64_t(c->y + row) * width_ + c->x);
    const uint32_t* src = source.pixels + (int64_t(c->sy + row) * source.width + c->sx);
    for (int i = 0; i < c->w; ++i) {
      // The shape is measured on the clipped rectangle, with i and row counted from its corner. A
      // rectangle partly off the surface therefore fits its whole gradient into the visible part.
      const uint8_t a = ToByte(from + GradientValue(kind, i, row, c->w, c->h, radius, d));
      if (masked) {
        BlendColorMasked(dst[i], src[i], a, s);
      } else {
        BlendColorAlpha(dst[i], src[i], a, s);
      }
    }
  }
}

void COstrelDC::GradientShade(int x, int y, int w, int h, uint8_t to, uint8_t from, int kind,
                              int radius) {
  if (!HasSurface()) return;
  const std::optional<ClippedRect> c = ClipRects(width_, height_, x, y, w, h);
  if (!c) return;
  if (kind == 9 || kind == 10) kind = 0;
  const int d = int(to) - int(from);
  for (int row = 0; row < c->h; ++row) {
    uint32_t* dst = pixels_ + (int64_t(c->y + row) * width_ + c->x);
    for (int i = 0; i < c->w; ++i) {
      DarkenPixel(dst[i], ToByte(from + GradientValue(kind, i, row, c->w, c->h, radius, d)));
    }
  }
}

void COstrelDC::RadialGlow(int cx, int cy, int r, uint32_t color, uint8_t f) {
  if (!HasSurface()) return;
  // The corner and the side 2r are computed in 64 bits, so a centre or radius near the int limits
  // cannot overflow before clipping.
  const std::optional<ClippedRect> c =
      ClipRects(width_, height_, int64_t(cx) - r, int64_t(cy) - r, int64_t(r) * 2, int64_t(r) * 2);
  if (!c) return;
  // Radius and centre come from the clipped square. On a 100 × 100 surface, centre (10, 50) with r
  // 20 leaves columns 0 to 29 and rows 30 to 69, hence radius 15 around (15, 50). The 2 × 2
  // minimum of the clipping keeps the radius at 1 or more, so the divisions below have no zero
  // divisor.
  const int64_t radius = std::min(c->w, c->h) / 2;
  const int64_t r2 = radius * radius;
  const int64_t centreX = c->x + c->w / 2, centreY = c->y + c->h / 2;
  for (int row = 0; row < c->h; ++row) {
    uint32_t* dst = pixels_ + (int64_t(c->y + row) * width_ + c->x);
    const int64_t dy = c->y + row - centreY;
    for (int i = 0; i < c->w; ++i) {
      const int64_t dx = c->x + i - centreX;
      const int64_t d2 = dx * dx + dy * dy;
      if (d2 > r2) continue;
      const double distance = std::sqrt(double(d2));
      // The lightening argument grows linearly with the distance, while the blend weight falls
      // with its square. With f 200 and radius 10, the centre gets 0 and 255, distance 5 gets 100
      // and 205, and the rim 200 and 55. As d2 never exceeds r2 here, both values fit a byte.
      const uint32_t lit = LightenColor(color, uint8_t(f * distance / double(radius)));
      BlendColor(dst[i], lit, uint8_t(255 - f * d2 / r2));
    }
  }
}

void COstrelDC::TileFill(const PixelSource& tile) {
  if (!HasSurface() || tile.pixels == nullptr || tile.width <= 0 || tile.height <= 0) return;
  // A tile 16 high starts rows at 0, 15, 30, each covering the last line of the row above. The
  // minimum of 1 keeps the loop advancing for a tile one pixel high.
  const int rowStep = std::max(1, tile.height - 1);
  for (int64_t ty = 0; ty < height_; ty += rowStep) {
    for (int64_t tx = 0; tx < width_; tx += tile.width) {
      CopyRect(int(tx), int(ty), tile.width, tile.height, tile, 0, 0);
    }
  }
}

void COstrelDC::TileRect(int x, int y, int w, int h, const PixelSource& tile) {
  Tile(x, y, w, h, tile, nullptr);
}

void COstrelDC::TileRectKeyed(int x, int y, int w, int h, const PixelSource& tile,
                              uint32_t key) {
  Tile(x, y, w, h, tile, &key);
}

void COstrelDC::Tile(int x, int y, int w, int h, const PixelSource& tile, const uint32_t* key) {
  // Empty tiles must leave here: their sides are divisors and loop steps below.
  if (!HasSurface() || tile.pixels == nullptr || tile.width <= 0 || tile.height <= 0) return;
  // Clipping before the loops limits the work to visible tiles, however large the rectangle is.
  const std::optional<ClippedRect> area = ClipRects(width_, height_, x, y, w, h);
  if (!area) return;
  const int64_t right = int64_t(area->x) + area->w, bottom = int64_t(area->y) + area->h;
  // The first tiles that reach into the clipped area, in the rectangle's own tile grid.
  const int64_t firstX = x + (area->x - int64_t(x)) / tile.width * tile.width;
  // With y −25, tile height 10 and a clipped top of 0, this gives −25 + 20 = −5: the grid stays
  // anchored at the rectangle's corner and the first visible tile shows its lower 5 rows.
  const int64_t firstY = y + (area->y - int64_t(y)) / tile.height * tile.height;
  for (int64_t ty = firstY; ty < bottom; ty += tile.height) {
    const int64_t top = std::max<int64_t>(ty, area->y);
    // Cuts the tile at both ends of the area. For the tile starting at −5, top is 0 and at most 5
    // rows remain, read from tile row top − ty = 5.
    const int64_t rows = std::min<int64_t>(ty + tile.height, bottom) - top;
    for (int64_t tx = firstX; tx < right; tx += tile.width) {
      const int64_t left = std::max<int64_t>(tx, area->x);
      const int64_t columns = std::min<int64_t>(tx + tile.width, right) - left;
      if (key == nullptr) {
        CopyRect(int(left), int(top), int(columns), int(rows), tile, int(left - tx),
                 int(top - ty));
        continue;
      }
      // The keyed copy reads from the source's corner: start the span at the visible part
      // (rows keep the tile's stride; the clipped size stays inside each row).
      const PixelSource part{tile.pixels + ((top - ty) * tile.width + (left - tx)), tile.width,
                             int(tile.height - (top - ty))};
      CopyRectKeyed(int(left), int(top), int(columns), int(rows), part, *key);
    }
  }
}
