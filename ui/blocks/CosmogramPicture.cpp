#include "ui/blocks/CosmogramPicture.h"

#include <QPainter>
#include <QString>
#include <deque>
#include <future>
#include <mutex>
#include <string>

#include "platform/OsPath.h"

namespace {

QImage DecodeEmbeddedPicture() { return QImage(QStringLiteral(":/binary/32874.png"), "png"); }

// The decoding started ahead of the first wheel; guarded by its lock.
struct PendingPicture {
  std::mutex lock;
  std::future<QImage> decoding;
};

PendingPicture& Pending() {
  static PendingPicture pending;
  return pending;
}

}  // namespace

void StartDecodingCosmogramPicture() {
  PendingPicture& pending = Pending();
  std::lock_guard guard(pending.lock);
  if (!pending.decoding.valid()) {
    pending.decoding = std::async(std::launch::async, DecodeEmbeddedPicture);
  }
}

QImage EmbeddedCosmogramPicture() {
  // Decoded once for the run (by the decoding started ahead when there is one); every window
  // shares the pixels.
  static const QImage picture = [] {
    PendingPicture& pending = Pending();
    std::lock_guard guard(pending.lock);
    return pending.decoding.valid() ? pending.decoding.get() : DecodeEmbeddedPicture();
  }();
  return picture;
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
