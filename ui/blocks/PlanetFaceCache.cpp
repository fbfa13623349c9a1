/*
 * Answers a repeated drawing of a button face with the pixels the last one left. Draw asks
 * CacheableTarget whether a picture can stand for the drawing and which device pixels it covers;
 * if none can, it just runs the callback. Otherwise the completed key, the rectangle and the
 * pixels now under it must all equal the kept ones before after_ is copied in. Any difference
 * leads to a real drawing, with before_ taken ahead of it and after_ behind it, and that replaces
 * the single picture kept.
 */
#include "ui/blocks/PlanetFaceCache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstring>

namespace {

// The image the painter draws on and the device pixels of `bounds`, when a picture of them can
// stand for the drawing; null otherwise.
QImage* CacheableTarget(QPainter& painter, const QRectF& bounds, QRect& rect) {
  const QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = painter.device();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || device == nullptr ||
      device->devType() != QInternal::Image || painter.opacity() != 1.0 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
    return nullptr;
  }
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return nullptr;
  auto* image = static_cast<QImage*>(device);
  // Rows are copied as bytes, so a pixel must fill whole bytes; in a one-bit image a column has no
  // byte address of its own.
  if (image->depth() < 8 || image->depth() % 8 != 0) return nullptr;
  // Rounded outwards so partly covered edge pixels count, then cut to the image so every row and
  // column indexed later exists.
  rect = transform.mapRect(bounds).toAlignedRect() & image->rect();
  if (rect.isEmpty()) return nullptr;
  // A copy ignores the painter's clip, so each pixel of the rectangle must lie inside it, or the
  // copy would write where the drawing could not.
  if (painter.hasClipping()) {
    const QRegion clip = transform.map(painter.clipRegion());
    if (!QRegion(rect).subtracted(clip).isEmpty()) return nullptr;
  }
  return image;
}

size_t RowBytes(const QImage& image, const QRect& rect) {
  return size_t(rect.width()) * size_t(image.depth() / 8);
}

size_t RowOffset(const QImage& image, const QRect& rect) {
  return size_t(rect.x()) * size_t(image.depth() / 8);
}

// Rows are packed without the image's line padding: 20 × 10 pixels of 32 bits take 80 bytes a row,
// 800 in all.
void CopyOut(const QImage& image, const QRect& rect, std::vector<uint8_t>& pixels) {
  const size_t row = RowBytes(image, rect);
  const size_t offset = RowOffset(image, rect);
  pixels.resize(row * size_t(rect.height()));
  for (int y = 0; y < rect.height(); ++y) {
    std::memcpy(pixels.data() + size_t(y) * row, image.constScanLine(rect.y() + y) + offset, row);
  }
}

bool SamePixels(const QImage& image, const QRect& rect, const std::vector<uint8_t>& pixels) {
  const size_t row = RowBytes(image, rect);
  const size_t offset = RowOffset(image, rect);
  if (pixels.size() != row * size_t(rect.height())) return false;
  for (int y = 0; y < rect.height(); ++y) {
    if (std::memcmp(pixels.data() + size_t(y) * row, image.constScanLine(rect.y() + y) + offset,
                    row) != 0) {
      return false;
    }
  }
  return true;
}

void CopyIn(QImage& image, const QRect& rect, const std::vector<uint8_t>& pixels) {
  const size_t row = RowBytes(image, rect);
  const size_t offset = RowOffset(image, rect);
  for (int y = 0; y < rect.height(); ++y) {
    std::memcpy(image.scanLine(rect.y() + y) + offset, pixels.data() + size_t(y) * row, row);
  }
}

}  // namespace

void PlanetFaceCache::Draw(QPainter& painter, Key key, const QRectF& bounds,
                           const std::function<void()>& draw) {
  QRect rect;
  QImage* image = CacheableTarget(painter, bounds, rect);
  if (image == nullptr) {
    draw();
    return;
  }
  const QTransform transform = painter.deviceTransform();
  // Fractions of the device position stay in the key, since they change the smoothed edges while
  // the whole-pixel rectangle may stay the same.
  key.Left += transform.dx();
  key.Top += transform.dy();
  key.Hints = int(painter.renderHints());
  key.Format = int(image->format());
  key.PixelRatio = image->devicePixelRatio();
  // The pixel comparison comes last, as the costliest test. It fails when the face itself is
  // already there, and then the translucent parts are blended again as a plain drawing would.
  if (key_ == key && rect_ == rect && SamePixels(*image, rect, before_)) {
    CopyIn(*image, rect, after_);
    ++copies_;
    return;
  }
  // Dropped before the buffers change, so a drawing that throws leaves no key vouching for a
  // mismatched pair.
  key_.reset();
  CopyOut(*image, rect, before_);
  draw();
  CopyOut(*image, rect, after_);
  key_ = key;
  rect_ = rect;
}

void PlanetFaceCache::Clear() {
  key_.reset();
  before_.clear();
  after_.clear();
}
