#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/drawing/PixelSource.h"

class COstrelDC;
struct C256Decode;

// A block of 32-bit pixels (0xAARRGGBB, top row first) for the surface's pixel operations: cut
// from a surface or a picture, resampled, turned and drawn back. It keeps a capacity in pixels
// and reallocates only when width × height exceeds it; every new pixel gets alpha 255.
class CPixelBuffer {
 public:
  CPixelBuffer() = default;
  // A buffer of `width` × `height` pixels (see Resize).
  CPixelBuffer(int width, int height);

  // Makes the buffer `width` × `height` pixels; 0 in either gives an empty buffer. False, with
  // the buffer unchanged, for a negative size or one needing more than kMaxPictureBytes.
  bool Resize(int width, int height);

  // Takes the surface's size and pixels (empty without a surface).
  void CopyFromSurface(const COstrelDC& surface);
  // Takes the other buffer's size and pixels.
  void CopyFromBuffer(const CPixelBuffer& buffer);
  // Takes the rectangle (x, y, width, height) of the surface, clipped to it; empty when nothing
  // of it lies on the surface.
  void GrabRect(const COstrelDC& surface, int x, int y, int width, int height);
  // The same from another buffer.
  void GrabRect(const CPixelBuffer& buffer, int x, int y, int width, int height);
  // The same from any pixel span.
  void GrabRect(const PixelSource& source, int x, int y, int width, int height);

  // Loads a BMP file (system name) through a drawing surface; false, unchanged, when the
  // surface refuses it.
  bool LoadFile(std::u16string_view path);
  // The same from the resource ":/bitmaps/<id>.bmp".
  bool LoadResource(int id);
  // The same from a built-in data block holding a BMP file image.
  bool LoadBlob(const C256Decode& block);

  // A copy at `width` × `height` pixels: the area average (1/4096 weights per axis) when
  // neither side grows, linear interpolation (1/4096 weights) when neither shrinks, a copy at
  // the same size; none when one side grows while the other shrinks or a size is not positive.
  std::optional<CPixelBuffer> Resample(int width, int height) const;

  // Turns the picture 90° counter-clockwise; width and height swap.
  void RotateLeft();
  // Turns the picture 90° clockwise; width and height swap.
  void RotateRight();
  // Turns the picture 180°.
  void Rotate180();
  // Swaps the rows top to bottom.
  void FlipVertical();
  // Swaps the pixels of each row left to right.
  void FlipHorizontal();

  // Copies the region (sx, sy, w, h) to (x, y) of the surface through CopyRect: a w or h of 0
  // draws nothing, a negative or too large one reaches the buffer's edge (pixels).
  void DrawTo(COstrelDC& surface, int x, int y, int w, int h, int sx, int sy) const;
  // Copies from the buffer's corner through CopyRectKeyed; a negative w or h means the buffer's.
  void DrawKeyedTo(COstrelDC& surface, int x, int y, int w, int h, uint32_t key) const;
  // Copies from the buffer's corner through CopyRectRecolored; a negative w or h means the
  // buffer's.
  void DrawRecoloredTo(COstrelDC& surface, int x, int y, int w, int h, uint32_t dark,
                       uint32_t light) const;

  // Width in pixels.
  int Width() const { return width_; }
  // Height in pixels.
  int Height() const { return height_; }
  // Pixels the memory holds without reallocating.
  int64_t Capacity() const { return int64_t(pixels_.size()); }
  // The first pixel of the top row; null while nothing was ever allocated.
  uint32_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  // The pixels as a source of the surface's rectangle operations.
  PixelSource Source() const { return {Pixels(), width_, height_}; }

 private:
  // Takes a copy of the span's pixels and size.
  void Take(const PixelSource& source);
  // Moves the picture out through `map` (new position of each old pixel) into a new layout.
  template <typename Map>
  void Rearrange(int newWidth, int newHeight, Map map);

  std::vector<uint32_t> pixels_;  // the capacity's worth of pixels
  int width_ = 0;
  int height_ = 0;
};
