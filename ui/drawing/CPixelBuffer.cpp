/*
 * Keeps a picture of 32-bit pixels in its own memory, fills it from surfaces, other buffers or
 * bitmaps, and scales, turns, mirrors or draws it. Fills go through Resize, which sets the size
 * and makes room before pixels are copied in. The storage can be larger than the current picture,
 * whose rows are packed at the start of it. Bitmaps are first read into a temporary COstrelDC and
 * copied from there. Resample returns a new buffer, while turning and mirroring replace the pixels
 * in place through Rearrange. Drawing passes the pixels to the rectangle operations of the target
 * surface.
 */
#include "ui/drawing/CPixelBuffer.h"

#include <algorithm>
#include <cstring>

#include "ui/drawing/BmpFiles.h"
#include "ui/drawing/COstrelDC.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// Weights of the resampling, per axis.
constexpr int64_t kWeightOne = 4096;
// kWeightOne is 2 to this power, so the two change together. The final rounding in Resample also
// relies on it: its shift of 24 is twice 12.
constexpr int kWeightBits = 12;

// The share of one source pixel in one target pixel along an axis, in 1/4096 steps.
struct Tap {
  // Index along one axis, a column or a row, not a position in the pixel array.
  int index;       // source pixel
  int64_t weight;  // 1/4096 of a source pixel
};

// For each of `to` target pixels the source pixels of `from` it covers, with their covered
// widths: target i spans [i × from / to, (i + 1) × from / to) in 1/4096 source pixels.
std::vector<std::vector<Tap>> AreaTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    // From 3 to 2 pixels, target 0 spans 0 to 6144 and takes pixel 0 with 4096 and pixel 1 with
    // 2048; target 1 takes the other 2048 of pixel 1 and all of pixel 2. Each end is the next
    // start, so nothing is lost or counted twice.
    const int64_t start = int64_t(i) * from * kWeightOne / to;
    const int64_t end = int64_t(i + 1) * from * kWeightOne / to;
    for (int64_t j = start >> kWeightBits; j * kWeightOne < end; ++j) {
      // The overlap of the target's span with source pixel j.
      const int64_t weight = std::min(end, (j + 1) * kWeightOne) - std::max(start, j * kWeightOne);
      if (weight > 0) taps[size_t(i)].push_back({int(j), weight});
    }
  }
  return taps;
}

// For each of `to` target pixels the two source pixels of `from` it lies between (centres
// aligned) with the weight of the second, in 1/4096 steps.
struct Between {
  int first;
  int second;
  int64_t weight;  // of `second`
};

std::vector<Between> LinearTaps(int from, int to) {
  std::vector<Between> taps(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    // The target's centre in source pixels, less half a pixel to count from source centres. From 2
    // to 4 pixels, the positions are −1024, 1024, 3072 and 5120, so target 1 takes a quarter of
    // source pixel 1.
    int64_t position = (int64_t(2 * i + 1) * from * kWeightOne) / (int64_t(2) * to) - kWeightOne / 2;
    // Targets beyond the outermost source centres take the edge pixel: −1024 becomes 0 and 5120
    // becomes 4096.
    position = std::clamp<int64_t>(position, 0, int64_t(from - 1) * kWeightOne);
    const int first = int(position >> kWeightBits);
    // At the last source pixel `second` repeats `first`. Its weight is 0 there, but the pixel is
    // still read, so the index must be valid.
    taps[size_t(i)] = {first, std::min(first + 1, from - 1), position & (kWeightOne - 1)};
  }
  return taps;
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

}  // namespace

// The result of Resize is dropped, so a caller has to look at the size to notice a refused one.
CPixelBuffer::CPixelBuffer(int width, int height) { Resize(width, height); }

bool CPixelBuffer::Resize(int width, int height) {
  if (width < 0 || height < 0) return false;
  const int64_t count = int64_t(width) * height;
  // Checked before anything changes, so a refused size leaves the buffer as it was.
  if (uint64_t(count) * 4 + 128 > kMaxPictureBytes) return false;
  // A single zero side makes both zero: 5 × 0 is stored as 0 × 0. The storage is kept for later
  // use.
  if (count == 0) {
    width_ = 0;
    height_ = 0;
    return true;
  }
  const int64_t before = int64_t(width_) * height_;
  // Growing past the storage discards the old picture and starts with opaque black.
  if (count > Capacity()) {
    pixels_.assign(size_t(count), kOpaque);
  } else {
    // Reused storage keeps its colours; just the pixels past the old count get alpha 255. From 10
    // × 10 to 12 × 10 these are indexes 100 to 119, while the first 100 stay unchanged but fall
    // into rows of 12. Callers that need defined content must write every pixel.
    for (int64_t i = before; i < count; ++i) pixels_[size_t(i)] |= kOpaque;
  }
  width_ = width;
  height_ = height;
  return true;
}

void CPixelBuffer::Take(const PixelSource& source) {
  // A null source or a refused size empties the buffer. `source` must not point into this buffer,
  // because Resize may replace the storage it refers to.
  if (source.pixels == nullptr || !Resize(source.width, source.height)) {
    Resize(0, 0);
    return;
  }
  std::memcpy(pixels_.data(), source.pixels, size_t(width_) * size_t(height_) * 4);
}

void CPixelBuffer::CopyFromSurface(const COstrelDC& surface) { Take(surface.Source()); }

void CPixelBuffer::CopyFromBuffer(const CPixelBuffer& buffer) {
  if (&buffer != this) Take(buffer.Source());
}

void CPixelBuffer::GrabRect(const COstrelDC& surface, int x, int y, int width, int height) {
  GrabRect(surface.Source(), x, y, width, height);
}

void CPixelBuffer::GrabRect(const CPixelBuffer& buffer, int x, int y, int width, int height) {
  // Grabbing from itself needs a copy: Resize changes this buffer's size and the row copies could
  // overlap.
  if (&buffer == this) {
    const CPixelBuffer copy = buffer;
    GrabRect(copy.Source(), x, y, width, height);
    return;
  }
  GrabRect(buffer.Source(), x, y, width, height);
}

void CPixelBuffer::GrabRect(const PixelSource& source, int x, int y, int width, int height) {
  // The rectangle is cut to the source, not padded: x −3 with width 10 gives the 7 columns 0 to 6.
  // A negative width or height ends up empty.
  int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + width, source.width);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + height, source.height);
  if (source.pixels == nullptr || right <= left || bottom <= top) {
    Resize(0, 0);
    return;
  }
  Resize(int(right - left), int(bottom - top));
  for (int row = 0; row < height_; ++row) {
    std::memcpy(pixels_.data() + int64_t(row) * width_,
                source.pixels + ((top + row) * source.width + left), size_t(width_) * 4);
  }
}

bool CPixelBuffer::LoadFile(std::u16string_view path) {
  COstrelDC surface;
  // Loading into a local surface first means that a failed load leaves the buffer untouched.
  if (!surface.LoadBitmapFile(path)) return false;
  CopyFromSurface(surface);
  return true;
}

bool CPixelBuffer::LoadResource(int id) {
  COstrelDC surface;
  if (!surface.LoadBitmapResource(id)) return false;
  CopyFromSurface(surface);
  return true;
}

bool CPixelBuffer::LoadBlob(const C256Decode& block) {
  COstrelDC surface;
  if (!surface.LoadBitmapBlob(block)) return false;
  CopyFromSurface(surface);
  return true;
}

std::optional<CPixelBuffer> CPixelBuffer::Resample(int width, int height) const {
  if (width <= 0 || height <= 0 || width_ == 0 || height_ == 0) return std::nullopt;
  const bool grows = width > width_ || height > height_;
  const bool shrinks = width < width_ || height < height_;
  // One axis may keep its size while the other changes, but growing one and shrinking the other is
  // refused: 100 × 50 can become 200 × 50, not 200 × 40.
  if (grows && shrinks) return std::nullopt;
  CPixelBuffer out;
  if (!out.Resize(width, height)) return std::nullopt;
  uint32_t* target = out.pixels_.data();
  if (!grows && !shrinks) {
    std::memcpy(target, pixels_.data(), size_t(width) * size_t(height) * 4);
    return out;
  }
  // Shrinking averages every covered source pixel. An axis that keeps its size gets one full tap
  // per pixel.
  if (shrinks) {
    const std::vector<std::vector<Tap>> columns = AreaTaps(width_, width);
    const std::vector<std::vector<Tap>> rows = AreaTaps(height_, height);
    std::vector<uint64_t> columnWeights(size_t(width), 0);
    for (int tx = 0; tx < width; ++tx) {
      // Rounded span ends make the widths differ slightly: 4 to 3 pixels gives 5461, 5461 and
      // 5462. Dividing by the actual sum keeps a plain colour exact.
      for (const Tap& column : columns[size_t(tx)]) columnWeights[size_t(tx)] += column.weight;
    }
    // Each source row is first averaged across (kept with 8 more bits), then the rows down.
    constexpr int kExtraBits = 8;
    // Four running sums per target pixel, in the order B, G, R, A, cleared for each target row.
    std::vector<uint64_t> sums(size_t(width) * 4);
    for (int ty = 0; ty < height; ++ty) {
      std::fill(sums.begin(), sums.end(), 0);
      uint64_t rowWeights = 0;
      for (const Tap& row : rows[size_t(ty)]) {
        const uint32_t* line = pixels_.data() + int64_t(row.index) * width_;
        for (int tx = 0; tx < width; ++tx) {
          uint64_t channels[4] = {0, 0, 0, 0};
          for (const Tap& column : columns[size_t(tx)]) {
            const uint32_t p = line[column.index];
            for (int c = 0; c < 4; ++c) channels[c] += Channel(p, 8 * c) * uint64_t(column.weight);
          }
          uint64_t* sum = &sums[size_t(tx) * 4];
          const uint64_t across = columnWeights[size_t(tx)];
          for (int c = 0; c < 4; ++c) {
            // Adding half the divisor rounds to nearest. The 8 extra bits keep fractions of the
            // row average until the final division.
            sum[c] += ((channels[c] << kExtraBits) + across / 2) / across * uint64_t(row.weight);
          }
        }
        rowWeights += uint64_t(row.weight);
      }
      // One division removes both the row weights and the extra bits. The rounded result cannot
      // exceed 255, so no channel spills into the next.
      const uint64_t total = rowWeights << kExtraBits;
      for (int tx = 0; tx < width; ++tx) {
        const uint64_t* sum = &sums[size_t(tx) * 4];
        uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) pixel |= uint32_t((sum[c] + total / 2) / total) << (8 * c);
        target[int64_t(ty) * width + tx] = pixel;
      }
    }
    return out;
  }
  // Growing interpolates between the four nearest source pixels.
  const std::vector<Between> columns = LinearTaps(width_, width);
  const std::vector<Between> rows = LinearTaps(height_, height);
  for (int ty = 0; ty < height; ++ty) {
    const Between& row = rows[size_t(ty)];
    const uint32_t* upper = pixels_.data() + int64_t(row.first) * width_;
    const uint32_t* lower = pixels_.data() + int64_t(row.second) * width_;
    for (int tx = 0; tx < width; ++tx) {
      const Between& column = columns[size_t(tx)];
      const int64_t wx = column.weight, wy = row.weight;
      uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int64_t top = Channel(upper[column.first], shift) * (kWeightOne - wx) +
                            Channel(upper[column.second], shift) * wx;
        const int64_t bottom = Channel(lower[column.first], shift) * (kWeightOne - wx) +
                               Channel(lower[column.second], shift) * wx;
        const int64_t value = top * (kWeightOne - wy) + bottom * wy;
        // Both weight pairs add up to 4096, so `value` carries 24 fraction bits, and 1 << 23 is
        // the half that rounds. Between 0 and 200 with wx 1024 and equal rows, the result is 50.
        pixel |= uint32_t((value + (int64_t(1) << 23)) >> 24) << shift;
      }
      target[int64_t(ty) * width + tx] = pixel;
    }
  }
  return out;
}

// `map` takes a position in the new picture and returns the index in the old one. The new size
// must hold as many pixels as the old, and each index must lie inside the old picture.
template <typename Map>
void CPixelBuffer::Rearrange(int newWidth, int newHeight, Map map) {
  if (width_ == 0 || height_ == 0) return;
  // A second array is needed because writing in place would overwrite pixels not yet read. It has
  // the full storage size, so spare room is kept, now zeroed.
  std::vector<uint32_t> turned(pixels_.size());
  for (int y = 0; y < newHeight; ++y) {
    for (int x = 0; x < newWidth; ++x) {
      turned[size_t(int64_t(y) * newWidth + x)] = pixels_[size_t(map(x, y))];
    }
  }
  pixels_ = std::move(turned);
  width_ = newWidth;
  height_ = newHeight;
}

void CPixelBuffer::RotateLeft() {
  const int w = width_, h = height_;
  // Quarter turn anticlockwise: new column x is old row x, read from its right end. In a 3 × 2
  // buffer, the new top left pixel is old index 2, the top right.
  Rearrange(h, w, [w](int x, int y) { return int64_t(x) * w + (w - 1 - y); });
}

void CPixelBuffer::RotateRight() {
  const int w = width_, h = height_;
  // Quarter turn clockwise: new row y is old column y, read from the bottom. In a 3 × 2 buffer,
  // the new top left pixel is old index 3, the bottom left.
  Rearrange(h, w, [w, h](int x, int y) { return int64_t(h - 1 - x) * w + y; });
}

void CPixelBuffer::Rotate180() {
  const int w = width_, h = height_;
  Rearrange(w, h, [w, h](int x, int y) { return int64_t(h - 1 - y) * w + (w - 1 - x); });
}

void CPixelBuffer::FlipVertical() {
  const int w = width_, h = height_;
  Rearrange(w, h, [w, h](int x, int y) { return int64_t(h - 1 - y) * w + x; });
}

void CPixelBuffer::FlipHorizontal() {
  const int w = width_, h = height_;
  Rearrange(w, h, [w](int x, int y) { return int64_t(y) * w + (w - 1 - x); });
}

void CPixelBuffer::DrawTo(COstrelDC& surface, int x, int y, int w, int h, int sx, int sy) const {
  if (w == 0 || h == 0) return;
  // Reaches the buffer's edge; a start outside the buffer leaves nothing for CopyRect to draw.
  const auto toEdge = [](int size, int start, int own) {
    // A size that fits is kept; a negative or too large one becomes the distance to the edge. With
    // 100 columns and start 30, both −1 and 80 give 70.
    if (size >= 0 && int64_t(start) + size <= own) return size;
    return int(std::clamp<int64_t>(int64_t(own) - start, -1, own));
  };
  w = toEdge(w, sx, width_);
  h = toEdge(h, sy, height_);
  surface.CopyRect(x, y, w, h, Source(), sx, sy);
}

void CPixelBuffer::DrawKeyedTo(COstrelDC& surface, int x, int y, int w, int h,
                               uint32_t key) const {
  // A negative side stands for the buffer's whole side; larger sizes are left to the clipping in
  // the surface.
  surface.CopyRectKeyed(x, y, w < 0 ? width_ : w, h < 0 ? height_ : h, Source(), key);
}

void CPixelBuffer::DrawRecoloredTo(COstrelDC& surface, int x, int y, int w, int h, uint32_t dark,
                                   uint32_t light) const {
  surface.CopyRectRecolored(x, y, w < 0 ? width_ : w, h < 0 ? height_ : h, Source(), dark,
                            light);
}
