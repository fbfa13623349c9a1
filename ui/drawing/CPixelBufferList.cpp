/*
 * Fills a list of separately allocated pixel buffers from BMP pictures, taken whole or cut into
 * equal tiles. The overloads differ only in which CPixelBuffer loader they call: whole pictures
 * then go through Add, tiles through Cut. Both append to the end of buffers_, so an index handed
 * out earlier keeps naming the same buffer.
 */
#include "ui/drawing/CPixelBufferList.h"

#include <stdexcept>

namespace {

// A picture loaded by `load` (a CPixelBuffer loader), or null.
template <typename Load>
std::unique_ptr<CPixelBuffer> Loaded(Load load) {
  auto picture = std::make_unique<CPixelBuffer>();
  if (!load(*picture)) return nullptr;
  return picture;
}

}  // namespace

int CPixelBufferList::AddImage(std::u16string_view path) {
  return Add(Loaded([path](CPixelBuffer& b) { return b.LoadFile(path); }));
}

int CPixelBufferList::AddImage(int resourceId) {
  return Add(Loaded([resourceId](CPixelBuffer& b) { return b.LoadResource(resourceId); }));
}

int CPixelBufferList::AddImage(const C256Decode& block) {
  return Add(Loaded([&block](CPixelBuffer& b) { return b.LoadBlob(block); }));
}

int CPixelBufferList::AddTiles(std::u16string_view path, int tileWidth, int tileHeight) {
  CPixelBuffer picture;
  return picture.LoadFile(path) ? Cut(picture, tileWidth, tileHeight) : 0;
}

int CPixelBufferList::AddTiles(int resourceId, int tileWidth, int tileHeight) {
  CPixelBuffer picture;
  return picture.LoadResource(resourceId) ? Cut(picture, tileWidth, tileHeight) : 0;
}

int CPixelBufferList::AddTiles(const C256Decode& block, int tileWidth, int tileHeight) {
  CPixelBuffer picture;
  return picture.LoadBlob(block) ? Cut(picture, tileWidth, tileHeight) : 0;
}

const CPixelBuffer& CPixelBufferList::At(size_t index) const {
  // The index is unsigned, so a −1 returned by a failed AddImage turns into a huge value and is
  // caught here too.
  if (index >= buffers_.size()) throw std::invalid_argument("pixel buffer index out of range");
  return *buffers_[index];
}

int CPixelBufferList::Add(std::unique_ptr<CPixelBuffer> picture) {
  if (!picture) return -1;
  buffers_.push_back(std::move(picture));
  return int(buffers_.size() - 1);
}

int CPixelBufferList::Cut(const CPixelBuffer& picture, int tileWidth, int tileHeight) {
  if (tileWidth <= 0 || tileHeight <= 0) return 0;
  // Integer division drops the partial tiles: a 100 × 50 picture in 32 × 20 tiles gives 3 across
  // and 2 down, so 6 buffers. A picture smaller than one tile in either direction adds none.
  const int across = picture.Width() / tileWidth, down = picture.Height() / tileHeight;
  for (int row = 0; row < down; ++row) {
    for (int column = 0; column < across; ++column) {
      auto tile = std::make_unique<CPixelBuffer>();
      tile->GrabRect(picture, column * tileWidth, row * tileHeight, tileWidth, tileHeight);
      buffers_.push_back(std::move(tile));
    }
  }
  return across * down;
}
