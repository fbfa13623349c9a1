#include "ui/drawing/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/drawing/COstrelDC.h"

uint32_t* PixelAddress(COstrelDC& surface, int x, int y) {
  return surface.Bits() + (int64_t(x) + int64_t(y) * surface.Width());
}

std::optional<ClippedRect> ClipRects(int surfaceWidth, int surfaceHeight, int64_t x, int64_t y,
                                     int64_t w, int64_t h, const PixelSource* source, int64_t sx,
                                     int64_t sy) {
  int64_t dx = x, dy = y, cw = w, ch = h, ox = sx, oy = sy;
  // Moves both corners by the part of the rectangle that lies before an edge.
  const auto cutBefore = [](int64_t& corner, int64_t& other, int64_t& size) {
    if (corner < 0) {
      size += corner;
      other -= corner;
      corner = 0;
    }
  };
  cutBefore(dx, ox, cw);
  cutBefore(dy, oy, ch);
  cw = std::min(cw, int64_t(surfaceWidth) - dx);
  ch = std::min(ch, int64_t(surfaceHeight) - dy);
  if (source != nullptr) {
    cutBefore(ox, dx, cw);
    cutBefore(oy, dy, ch);
    cw = std::min(cw, int64_t(source->width) - ox);
    ch = std::min(ch, int64_t(source->height) - oy);
    if (source->pixels == nullptr) return std::nullopt;
  }
  if (dx >= surfaceWidth || dy >= surfaceHeight || cw < 2 || ch < 2) return std::nullopt;
  return ClippedRect{int(dx), int(dy), int(cw), int(ch), int(ox), int(oy)};
}

namespace {

// A rim of width r along one axis: 0 before `start`, rising to d at the far edge.
int RimValue(int position, int size, int r, int d) {
  if (r <= 0 || position < size - r) return 0;
  return int(int64_t(d) * (position - (size - r)) / r);
}

// Left and right (or top and bottom) rims: with r, d × (r − distance) / r within r of the nearer
// edge; without r, d × |size − 2 × position| / size.
int SideRims(int position, int size, int r, int d) {
  if (r <= 0) return int(int64_t(d) * std::abs(size - 2 * position) / size);
  const int distance = std::min(position, size - 1 - position);
  if (distance >= r) return 0;
  return int(int64_t(d) * (r - distance) / r);
}

// The larger of two values of the same sign as d.
int Outer(int a, int b, int d) { return d < 0 ? std::min(a, b) : std::max(a, b); }

}  // namespace

int GradientValue(int kind, int x, int y, int w, int h, int r, int d) {
  switch (kind) {
    case 1:
      return int(int64_t(d) * (h - y) / h);
    case 2: {
      const int limit = std::min(w / 2, h / 2);
      const int radius = (r <= 0 || r > limit) ? limit : r;
      return Outer(SideRims(x, w, radius, d), SideRims(y, h, radius, d), d);
    }
    case 3: {
      const int64_t cx = x - w / 2, cy = y - h / 2;
      const int64_t q = cx * cx + cy * cy;
      const int64_t radius = std::min(w, h) / 2;
      const int64_t r2 = radius * radius;
      if (r2 == 0 || q >= r2) return d;
      return int(d * q / r2);
    }
    case 4:
      return SideRims(x, w, r, d);
    case 5:
      return SideRims(y, h, r, d);
    case 6: {
      const double ex = (x - w / 2) * 2.0 / w, ey = (y - h / 2) * 2.0 / h;
      const double e = ex * ex + ey * ey;
      return e < 1.0 ? int(d * e) : d;
    }
    case 7:
      return d;
    case 8: {
      if (r <= 0) return 0;
      if (x >= w - r && y >= h - r) {
        const double distance = std::hypot(double(x - (w - r)), double(y - (h - r)));
        if (distance >= r) return d;
        return int(d * distance / r);
      }
      return Outer(RimValue(x, w, r, d), RimValue(y, h, r, d), d);
    }
    case 9:
      return RimValue(x, w, r, d);
    case 10:
      return RimValue(y, h, r, d);
    default:
      return int(int64_t(d) * (w - x) / w);
  }
}
