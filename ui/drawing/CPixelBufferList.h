#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/drawing/CPixelBuffer.h"

struct C256Decode;

// An image list cut from one picture: whole pictures or tiles as pixel buffers, by index.
class CPixelBufferList {
 public:
  // Adds the whole BMP file (system name) as one buffer; its index, or −1 when it did not load.
  int AddImage(std::u16string_view path);
  // The same from the resource ":/bitmaps/<id>.bmp".
  int AddImage(int resourceId);
  // The same from a built-in data block holding a BMP file image.
  int AddImage(const C256Decode& block);

  // Cuts the BMP file into tiles of `tileWidth` × `tileHeight` pixels, row by row from the top
  // left, dropping the remainders at the right and bottom; the number added (0 when it did not
  // load or a tile side is not positive).
  int AddTiles(std::u16string_view path, int tileWidth, int tileHeight);
  // The same from the resource ":/bitmaps/<id>.bmp".
  int AddTiles(int resourceId, int tileWidth, int tileHeight);
  // The same from a built-in data block holding a BMP file image.
  int AddTiles(const C256Decode& block, int tileWidth, int tileHeight);

  // Buffers held.
  size_t Size() const { return buffers_.size(); }
  // The buffer at `index`; std::invalid_argument outside the list.
  const CPixelBuffer& At(size_t index) const;

 private:
  int Add(std::unique_ptr<CPixelBuffer> picture);
  int Cut(const CPixelBuffer& picture, int tileWidth, int tileHeight);

  std::vector<std::unique_ptr<CPixelBuffer>> buffers_;
};
