#include "ui/blocks/CosmogramPicture.h"

#include <unistd.h>

#include <QPainter>
#include <QResource>
#include <QString>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "core/WorkerLoad.h"
#include "platform/OsPath.h"

namespace {

// The embedded picture: a square of 32-bit 0xAARRGGBB pixels in the machine's byte order, stored
// uncompressed, so that the image reads the program's own memory; a copy when the resource is
// compressed or its pixels are not aligned. A null image when the resource is not such a square.
QImage WrapEmbeddedPicture() {
  const QResource resource(QStringLiteral(":/binary/32874.argb"));
  if (!resource.isValid()) return {};
  const bool inPlace = resource.compressionAlgorithm() == QResource::NoCompression;
  const QByteArray copy = inPlace ? QByteArray() : resource.uncompressedData();
  const uchar* pixels = inPlace ? resource.data() : reinterpret_cast<const uchar*>(copy.data());
  const qint64 size = inPlace ? resource.size() : copy.size();
  const int side = int(std::lround(std::sqrt(double(size) / 4)));
  if (side <= 0 || qint64(side) * side * 4 != size) return {};
  const QImage image(pixels, side, side, side * 4, QImage::Format_ARGB32);
  const bool aligned = reinterpret_cast<uintptr_t>(pixels) % alignof(uint32_t) == 0;
  return inPlace && aligned ? image : image.copy();
}

// Reads a byte of each page of `picture`, so that its pages are mapped in on this thread.
void MapInPages(const QImage& picture) {
  const volatile uchar* bits = picture.constBits();
  const qsizetype step = qsizetype(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
  for (qsizetype at = 0; at < picture.sizeInBytes(); at += step) static_cast<void>(bits[at]);
}

}  // namespace

QImage EmbeddedCosmogramPicture() {
  // Made once for the run; every window shares the pixels.
  static const QImage picture = WrapEmbeddedPicture();
  return picture;
}

void StartReadingCosmogramPicture() {
  static WorkerLoad reading;
  reading.StartOnce([] { MapInPages(EmbeddedCosmogramPicture()); });
}

QImage LoadCosmogramPicture(std::u16string_view programFolder) {
  const std::string path = platform::ToOsPath(std::u16string(programFolder) + u"Cosmo.png");
  QImage picture(QString::fromStdString(path));
  if (!picture.isNull()) return picture;
  return EmbeddedCosmogramPicture();
}

QImage WheelBackground(const QImage& picture, int side, QImage::Format format) {
  struct Scaled {
    qint64 source;
    QImage image;
  };
  static std::mutex lock;
  static std::deque<Scaled> kept;  // the newest first
  constexpr size_t kKept = 4;
  const qint64 source = picture.cacheKey();
  std::lock_guard guard(lock);
  for (const Scaled& scaled : kept) {
    if (scaled.source == source && scaled.image.width() == side && scaled.image.format() == format) {
      return scaled.image;
    }
  }
  QImage image(side, side, format);
  image.fill(Qt::white);
  if (!picture.isNull()) {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), picture);
  }
  kept.push_front({source, image});
  if (kept.size() > kKept) kept.pop_back();
  return image;
}
