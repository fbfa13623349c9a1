#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/drawing/PixelSource.h"

class COstrelDC;

// Operations on single 32-bit pixels 0xAARRGGBB (stored as the bytes B, G, R, A). Alpha, factor
// and saturation arguments are bytes 0..255; ">> 8" drops the remainder of a division by 256.

namespace pixelops {

// One colour byte of `pixel`: shift 0 blue, 8 green, 16 red, 24 alpha.
constexpr uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

}  // namespace pixelops

// The grey of a pixel, 0..255: (B + ((R + G) >> 1)) >> 1.
constexpr uint8_t GrayOf(uint32_t pixel) {
  using pixelops::Channel;
  return uint8_t((Channel(pixel, 0) + ((Channel(pixel, 16) + Channel(pixel, 8)) >> 1)) >> 1);
}

// The colour with B, G and R each lightened to c + (((255 − c) × (255 − f)) >> 8); alpha kept.
constexpr uint32_t LightenColor(uint32_t color, uint8_t f) {
  uint32_t out = color & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = pixelops::Channel(color, shift);
    uint32_t v = c + (((255 - c) * (255u - f)) >> 8);
    if (v > 255) v = 255;
    out |= v << shift;
  }
  return out;
}

// The colour with B, G and R each moved toward its grey by s / 256 (the shift taken on the size
// of the difference, so rounded toward the channel) and alpha 255: s 0 keeps the colour, 255
// leaves each channel within 1 of the grey.
constexpr uint32_t DesaturateColor(uint32_t color, uint8_t s) {
  const int gray = GrayOf(color);
  // One channel moved toward the grey, the sign restored after the shift (no branches).
  const auto toward = [gray, s](uint32_t channel) {
    const int c = int(channel);
    const int difference = gray - c;
    const int sign = difference >> 31;  // 0 or −1
    const int step = (((difference ^ sign) - sign) * s) >> 8;
    return uint32_t(c + ((step ^ sign) - sign));
  };
  return 0xFF000000u | toward(color >> 16 & 0xFFu) << 16 | toward(color >> 8 & 0xFFu) << 8 |
         toward(color & 0xFFu);
}

// Copies all four bytes of `src` to `dst`.
constexpr void CopyPixel(uint32_t& dst, uint32_t src) { dst = src; }

// Sets `count` pixels from `pixels` to `value`; nothing for no array or a count of 0.
inline void FillPixels(uint32_t* pixels, size_t count, uint32_t value) {
  if (pixels == nullptr) return;
  for (size_t i = 0; i < count; ++i) pixels[i] = value;
}

// The address of pixel (x, y) of the surface: Bits() + x + y × width (64-bit offsets).
uint32_t* PixelAddress(COstrelDC& surface, int x, int y);

// Blends `src` over `dst` with weight `a`: below 2 nothing, above 253 a copy of all four bytes,
// else B, G, R each (src × a + dst × (255 − a)) >> 8 with the destination alpha kept.
constexpr void BlendPixel(uint32_t& dst, uint32_t src, uint8_t a) {
  if (a < 2) return;
  if (a > 253) {
    dst = src;
    return;
  }
  // Red and blue side by side, then green: no lane passes 255 × 255, so none carries.
  const uint32_t keep = 255u - a;
  const uint32_t redBlue =
      (((src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
  const uint32_t green = (((src & 0x0000FF00u) * a + (dst & 0x0000FF00u) * keep) >> 8) & 0x0000FF00u;
  dst = (dst & 0xFF000000u) | redBlue | green;
}

// Scales B, G and R of `dst` by f / 256 ((c × f) >> 8); alpha kept.
constexpr void ScalePixel(uint32_t& dst, uint8_t f) {
  const uint32_t redBlue = (((dst & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t green = (((dst & 0x0000FF00u) * f) >> 8) & 0x0000FF00u;
  dst = (dst & 0xFF000000u) | redBlue | green;
}

// Darkens `dst` by f: ScalePixel by 255 − f.
constexpr void DarkenPixel(uint32_t& dst, uint8_t f) { ScalePixel(dst, uint8_t(255 - f)); }

// Blends the colour over `dst` with the colour's own alpha (nothing when it is 0), the colour
// first desaturated by s when s is not 0.
constexpr void BlendColor(uint32_t& dst, uint32_t color, uint8_t s) {
  const uint8_t a = uint8_t(pixelops::Channel(color, 24));
  if (a == 0) return;
  BlendPixel(dst, s != 0 ? DesaturateColor(color, s) : color, a);
}

// Blends the colour over `dst` with weight a, the colour first desaturated by s when s is not 0.
constexpr void BlendColorAlpha(uint32_t& dst, uint32_t color, uint8_t a, uint8_t s) {
  BlendPixel(dst, s != 0 ? DesaturateColor(color, s) : color, a);
}

// As BlendColorAlpha with the weight (a × the colour's alpha) >> 8; nothing when either is 0.
constexpr void BlendColorMasked(uint32_t& dst, uint32_t color, uint8_t a, uint8_t s) {
  const uint32_t own = pixelops::Channel(color, 24);
  if (own == 0 || a == 0) return;
  BlendColorAlpha(dst, color, uint8_t((a * own) >> 8), s);
}

// A destination rectangle on a surface with the start of its source rectangle, in pixels.
struct ClippedRect {
  int x = 0;   // left column on the surface
  int y = 0;   // top row on the surface
  int w = 0;   // width
  int h = 0;   // height
  int sx = 0;  // left column in the source
  int sy = 0;  // top row in the source
};

// Clips the rectangle (x, y, w, h) to a surface of `surfaceWidth` × `surfaceHeight` pixels and,
// when `source` is given, the rectangle of the same size from (sx, sy) to the source: a corner
// before the edge moves to it (the other side's corner with it, so that surface and source
// pixels stay paired) and the size shrinks by the same amount; the size is cut at the right and
// bottom edges. None unless at least 2 × 2 pixels are left. Edges are compared in 64 bits.
std::optional<ClippedRect> ClipRects(int surfaceWidth, int surfaceHeight, int64_t x, int64_t y,
                                     int64_t w, int64_t h, const PixelSource* source = nullptr,
                                     int64_t sx = 0, int64_t sy = 0);

// The value 0..d (d = to − from, may be negative) of the gradient shape `kind` at (x, y) inside
// a rectangle of w × h pixels with rim radius r (pixels): 0 runs from the right edge to d at the
// left, 1 from the bottom to the top, 2 a bevelled frame (r defaults to and is cut at
// min(w / 2, h / 2)), 3 a circle, 4 the left and right rims, 5 the top and bottom rims, 6 an
// ellipse, 7 d everywhere, 8 the right and bottom rims with a rounded corner, 9 the right rim,
// 10 the bottom rim; any other kind as 0. Rims 8 to 10 are 0 when r is not positive.
int GradientValue(int kind, int x, int y, int w, int h, int r, int d);
