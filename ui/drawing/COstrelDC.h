#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/MemoryMapping.h"
#include "ui/drawing/PixelSource.h"

class QPainter;
class QRegion;
struct C256Decode;

// A memory drawing surface of 32-bit pixels (0xAARRGGBB, stored as the bytes B, G, R, A; row 0
// is the top row; pixel (x, y) at Bits() + x + y × width). The pixel memory is an anonymous
// mapping that is kept and reused while the surface fits in it. Two image headers share the
// pixels without a copy: Image() (premultiplied) to paint on, ArgbImage() for encoders and
// pixel reads; callers fill the surface opaque before drawing, so both see the same colours.
// No QPainter may stay open on Image() across CreateSurface; pass surfaces by reference.
// Surfaces carry 96 dots per inch, so a font of p points draws p × 4/3 pixels.
class COstrelDC {
 public:
  COstrelDC() = default;
  virtual ~COstrelDC();
  COstrelDC(const COstrelDC&) = delete;
  COstrelDC& operator=(const COstrelDC&) = delete;

  // Makes the surface `width` × `height` pixels with new image headers. The memory is reused
  // while width × height does not exceed the largest size met; otherwise a new zeroed mapping of
  // width × height × 4 + 128 bytes is made. False, with the surface unchanged, for a size that
  // is not positive or needs more than 1 GiB. Reused memory keeps the last picture: fill first.
  bool CreateSurface(int width, int height);

  // Sets every pixel to `argb`; nothing without a surface.
  void Fill(uint32_t argb);

  // Copies the whole surface to (x, y) of the painter's device, replacing what is there.
  void BlitTo(QPainter& painter, int x, int y) const;
  // The same within `area` (device pixels) for a surface filled opaque: read as opaque pixels,
  // which raster painters copy row by row on the calling thread instead of handing spans to
  // worker threads.
  void BlitOpaqueTo(QPainter& painter, int x, int y, const QRegion& area) const;

  // Writes the surface as a 32-bit BMP file (rows bottom-up) to the system name `path`,
  // through a temporary file; on failure an existing file stays as it was. False without a
  // surface or when the file cannot be written.
  bool SaveBmp(std::u16string_view path) const;

  // Writes the surface as a picture file chosen by the last three characters of the path
  // without case: "jpg" or "peg" JPEG at `quality` (0 to 100), "gif" GIF, "png" PNG, anything
  // else the BMP form of SaveBmp. Written through a temporary file; on failure an existing file
  // stays as it was and the result is false.
  bool SaveImage(std::u16string_view path, int quality) const;

  // The surface encoded by extension without case: "jpg" or "jpeg" JPEG at quality 90, "gif"
  // GIF, "png" PNG, anything else BMP. Empty on failure.
  std::vector<uint8_t> EncodeImage(std::u16string_view extension) const;

  // Copies the screen rectangle at (x, y), `width` × `height` device-independent pixels (a
  // negative side means the surface's own), to (0, 0) of the surface. Nothing changes when the
  // platform gives no picture of the screen or there is no surface.
  void GrabScreen(int x, int y, int width, int height);

  // Loads a BMP file (system name): the surface takes the bitmap's size and its pixels, with
  // alpha 255. False for any other content, leaving the surface as it was.
  bool LoadBitmapFile(std::u16string_view path);

  // The same from the resource ":/bitmaps/<id>.bmp".
  bool LoadBitmapResource(int id);

  // The same from a built-in data block holding a BMP file image.
  bool LoadBitmapBlob(const C256Decode& block);

  // The same from a BMP file image in memory (checked before it is read).
  bool LoadBitmapBlob(std::span<const uint8_t> bmp);

  // True once a surface was made.
  bool HasSurface() const { return pixels_ != nullptr; }
  // Width in pixels; 0 without a surface.
  int Width() const { return width_; }
  // Height in pixels; 0 without a surface.
  int Height() const { return height_; }
  // The first pixel of the top row; null without a surface.
  uint32_t* Bits() { return pixels_; }
  const uint32_t* Bits() const { return pixels_; }
  // Bytes of the memory that holds the pixels (the mapping, or the own block when mapping
  // failed); 0 without a surface.
  size_t MappedBytes() const { return memoryBytes_; }

  // The surface's pixels as a source of the rectangle operations.
  PixelSource Source() const { return {pixels_, width_, height_}; }

  // Rectangle operations on the raw pixels (0xAARRGGBB; sizes and positions in pixels). Each
  // first clips through ClipRects and draws nothing unless at least 2 × 2 pixels remain; a
  // source pixel (sx + i, sy + j) goes to (x + i, y + j), where sx and sy are 0 unless given.
  // Some leave alpha below 255: read such a surface through ArgbImage(), never paint on Image().

  // Copies the source rectangle from (sx, sy) to (x, y), row by row.
  void CopyRect(int x, int y, int w, int h, const PixelSource& source, int sx, int sy);
  // Copies B, G and R of every source pixel whose B, G, R differ from the key's; alpha kept.
  void CopyRectKeyed(int x, int y, int w, int h, const PixelSource& source, uint32_t key);
  // Copies B, G and R of the source, writing R 0 G 0 B 1 as `dark` and R 255 G 255 B 254 as
  // `light` (their B, G, R); alpha kept.
  void CopyRectRecolored(int x, int y, int w, int h, const PixelSource& source, uint32_t dark,
                         uint32_t light);
  // BlendColorAlpha of every source pixel with weight a and saturation s (bytes).
  void BlendRect(int x, int y, int w, int h, const PixelSource& source, uint8_t a, uint8_t s);
  // BlendColorMasked of every source pixel with weight a and saturation s (bytes).
  void BlendRectMasked(int x, int y, int w, int h, const PixelSource& source, uint8_t a,
                       uint8_t s);
  // BlendPixel of every source pixel with its own alpha, skipping alpha 0.
  void AlphaRect(int x, int y, int w, int h, const PixelSource& source);
  // ScalePixel of every surface pixel by the grey (GrayOf) of the source pixel over it.
  void ShadeRectByMask(int x, int y, int w, int h, const PixelSource& source);
  // Sets the alpha of every surface pixel to the grey of the source pixel at the same place
  // (where the two overlap).
  void SetAlphaFromGray(const PixelSource& source);
  // Blends the source pixel at the same position over every pixel of the rectangle with a weight
  // running from `from` to `to` over the shape `kind` with rim radius `radius` (GradientValue),
  // desaturated by s; with `masked` source alpha 0 is skipped and the weight is masked by it.
  void GradientBlend(int x, int y, int w, int h, const PixelSource& source, bool masked,
                     uint8_t to, uint8_t from, int kind, int radius, uint8_t s);
  // Darkens every pixel of the rectangle by a factor running from `from` to `to` over the shapes
  // 0 to 8 of GradientBlend (9, 10 and others as 0).
  void GradientShade(int x, int y, int w, int h, uint8_t to, uint8_t from, int kind, int radius);
  // A glow disc in the square of half-side r around (cx, cy): near white at the centre, the
  // colour (blended by its own alpha) toward the rim, lightened by up to f (byte).
  void RadialGlow(int cx, int cy, int r, uint32_t color, uint8_t f);
  // Repeats the tile over the surface from (0, 0): columns by the tile width, rows by the tile
  // height − 1 (one pixel of overlap; at least 1); nothing for an empty tile.
  void TileFill(const PixelSource& tile);
  // Repeats the tile over the rectangle from its corner, stepping by the full tile.
  void TileRect(int x, int y, int w, int h, const PixelSource& tile);
  // The same through CopyRectKeyed with `key`.
  void TileRectKeyed(int x, int y, int w, int h, const PixelSource& tile, uint32_t key);

  // The header to paint on (Format_ARGB32_Premultiplied); a null image without a surface.
  QImage& Image() { return image_; }
  // The header for encoders and pixel reads (Format_ARGB32) over the same pixels.
  const QImage& ArgbImage() const { return argbImage_; }

 private:
  bool TakeBitmap(std::span<const uint8_t> bmp);
  // Calls paint(surface pixel, source pixel) over the clipped rectangle.
  template <typename Paint>
  void ForEachPair(int x, int y, int w, int h, const PixelSource& source, int sx, int sy,
                   Paint paint);
  // Tiles the rectangle through CopyRect, or CopyRectKeyed with a key.
  void Tile(int x, int y, int w, int h, const PixelSource& tile, const uint32_t* key);

  platform::MemoryMapping mapping_;
  std::unique_ptr<uint8_t[]> ownMemory_;  // used when the mapping could not be made
  size_t memoryBytes_ = 0;
  int64_t mappedPixels_ = 0;  // width × height the memory was made for
  uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  QImage image_;
  QImage argbImage_;
};
