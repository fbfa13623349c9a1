/*
 * Keeps a 32-bit pixel surface that can be filled, painted, grabbed from the screen, loaded from
 * BMP data and saved as a picture file. CreateSurface or a successful load has to come first;
 * without a surface the other operations do nothing or report failure. The raw pixel pointer and
 * two QImages view the same memory, one as premultiplied for painting and one as plain ARGB for
 * encoding, so a change through one is seen by the others. Loads end in TakeBitmap, and file saves
 * in WriteThroughTemporary.
 */
#include "ui/drawing/COstrelDC.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "core/text/LetterCase.h"
#include "core/files/FileSave.h"
#include "core/files/TextBlob.h"
#include "platform/OsPath.h"
#include "ui/drawing/BmpFiles.h"
#include "ui/drawing/ImageEncoders.h"

namespace {

// Bytes after the pixels, as the memory of a surface is sized.
constexpr uint64_t kSpareBytes = 128;
// 96 dots per inch.
constexpr int kDotsPerMeter = 3780;
constexpr int kEncodeQuality = 90;

QString OsName(std::u16string_view path) {
  return QString::fromStdString(platform::ToOsPath(path));
}

// Replaces the file by the checked save, with no backup; on failure the old file stays.
bool WriteThroughTemporary(std::u16string_view path, std::span<const uint8_t> bytes) {
  // EncodeBmp32 reports failure by an empty result; refusing it here keeps an existing file from
  // being replaced by an empty one.
  return !bytes.empty() && SaveToFile(path, bytes, false, SaveBackup::kNone);
}

std::optional<std::vector<uint8_t>> ReadWhole(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // No BMP the surface can hold comes near this size.
  if (uint64_t(file.size()) > kMaxPictureBytes + (uint64_t(1) << 20)) return {};
  const QByteArray bytes = file.readAll();
  // A short read counts as a failure, so a partly read file never reaches the decoder.
  if (bytes.size() != file.size()) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The image neither copies nor owns `memory`, which must outlive it.
QImage PixelHeader(uint8_t* memory, int width, int height, QImage::Format format) {
  QImage image(memory, width, height, qsizetype(width) * 4, format);
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  return image;
}

}  // namespace

COstrelDC::~COstrelDC() {
  // The images go first because they point into the memory released below.
  image_ = QImage();
  argbImage_ = QImage();
  pixels_ = nullptr;
  mapping_.Release();
  ownMemory_.reset();
}

bool COstrelDC::CreateSurface(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const int64_t pixels = int64_t(width) * height;
  const uint64_t bytes = uint64_t(pixels) * 4 + kSpareBytes;
  if (bytes > kMaxPictureBytes) return false;
  // Memory is replaced only when more pixels are needed. After 1000 × 1000, a surface of 500 ×
  // 1500 reuses the block, and the old pixels stay in it until they are overwritten.
  if (pixels > mappedPixels_) {
    // New memory is obtained in locals, so a failure leaves the present surface as it was.
    platform::MemoryMapping fresh;
    std::unique_ptr<uint8_t[]> own;
    if (fresh.MapAnonymous(size_t(bytes)) != platform::MemoryMapping::Result::kOk) {
      // The heap is the fallback when mapping fails; nothrow turns a lack of memory into a false
      // result instead of an exception.
      own.reset(new (std::nothrow) uint8_t[bytes]());
      if (!own) return false;
    }
    image_ = QImage();
    argbImage_ = QImage();
    mapping_ = std::move(fresh);
    ownMemory_ = std::move(own);
    memoryBytes_ = size_t(bytes);
    mappedPixels_ = pixels;
  }
  uint8_t* memory = ownMemory_ ? ownMemory_.get() : mapping_.Data();
  pixels_ = reinterpret_cast<uint32_t*>(memory);
  width_ = width;
  height_ = height;
  image_ = PixelHeader(memory, width, height, QImage::Format_ARGB32_Premultiplied);
  argbImage_ = PixelHeader(memory, width, height, QImage::Format_ARGB32);
  return true;
}

void COstrelDC::Fill(uint32_t argb) {
  if (!HasSurface()) return;
  const size_t count = size_t(width_) * size_t(height_);
  const uint8_t byte = uint8_t(argb);
  // memset works only when all four bytes are equal: 0xFFFFFFFF qualifies, while 0xFF000000 takes
  // the slower fill.
  if (argb == byte * 0x01010101u) {
    std::memset(pixels_, byte, count * sizeof(uint32_t));  // white and black
  } else {
    std::fill_n(pixels_, count, argb);
  }
}

void COstrelDC::BlitTo(QPainter& painter, int x, int y) const {
  if (!HasSurface()) return;
  const QPainter::CompositionMode mode = painter.compositionMode();
  // Source mode replaces the target pixels, alpha included, instead of blending; the caller's mode
  // is put back afterwards.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(x, y), image_);
  painter.setCompositionMode(mode);
}

void COstrelDC::BlitOpaqueTo(QPainter& painter, int x, int y, const QRegion& area) const {
  if (!HasSurface()) return;
  // Viewing the same pixels as RGB32 makes Qt ignore their alpha, so nothing behind the surface
  // shows through.
  const QImage opaque(reinterpret_cast<const uchar*>(pixels_), width_, height_,
                      qsizetype(width_) * 4, QImage::Format_RGB32);
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect whole(x, y, width_, height_);
  // A clip of one rectangle keeps the copy on the fast path.
  const bool pieces = area.rectCount() > 1;
  for (const QRect& rect : area) {
    const QRect piece = rect & whole;
    if (piece.isEmpty()) continue;
    if (pieces) {
      painter.save();
      // Intersecting respects a clip the caller has set. The save and restore around each piece
      // are needed because clips of separate pieces would otherwise intersect to nothing.
      painter.setClipRect(piece, Qt::IntersectClip);
    }
    // The source rectangle is in surface coordinates: with x = 10, a piece starting at 30 is read
    // from column 20.
    painter.drawImage(piece.topLeft(), opaque, piece.translated(-x, -y));
    if (pieces) painter.restore();
  }
  painter.restore();
}

bool COstrelDC::SaveBmp(std::u16string_view path) const {
  if (!HasSurface()) return false;
  return WriteThroughTemporary(path, EncodeBmp32(pixels_, width_, height_));
}

bool COstrelDC::SaveImage(std::u16string_view path, int quality) const {
  if (!HasSurface()) return false;
  // Only the last three characters are compared, so ".jpeg" is recognised by "peg"; other endings
  // give BMP.
  const std::u16string ending =
      LowerCaseText(path.size() >= 3 ? path.substr(path.size() - 3) : u"");
  std::u16string_view mime = u"image/bmp";
  if (ending == u"jpg" || ending == u"peg") {
    mime = u"image/jpeg";
  } else if (ending == u"gif") {
    mime = u"image/gif";
  } else if (ending == u"png") {
    mime = u"image/png";
  }
  return WriteThroughTemporary(path, EncodePicture(argbImage_, mime, quality));
}

std::vector<uint8_t> COstrelDC::EncodeImage(std::u16string_view extension) const {
  if (!HasSurface()) return {};
  std::u16string_view mime = u"image/bmp";
  // The extension is expected without its dot; ".jpg" would match nothing here and give BMP.
  if (EqualsNoCase(extension, u"jpg") || EqualsNoCase(extension, u"jpeg")) {
    mime = u"image/jpeg";
  } else if (EqualsNoCase(extension, u"gif")) {
    mime = u"image/gif";
  } else if (EqualsNoCase(extension, u"png")) {
    mime = u"image/png";
  }
  return EncodePicture(argbImage_, mime, kEncodeQuality);
}

void COstrelDC::GrabScreen(int x, int y, int width, int height) {
  // Screen grabs need a GUI application object; with a plain QCoreApplication or none the surface
  // stays unchanged.
  if (!HasSurface() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return;
  }
  // A negative size means the surface's own, while 0 grabs nothing.
  if (width < 0) width = width_;
  if (height < 0) height = height_;
  if (width == 0 || height == 0) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QPixmap shot = screen->grabWindow(0, x, y, width, height);
  if (shot.isNull()) return;
  QPainter painter(&image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawPixmap(0, 0, shot);
}

bool COstrelDC::LoadBitmapFile(std::u16string_view path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWhole(OsName(path));
  return bytes && TakeBitmap(*bytes);
}

bool COstrelDC::LoadBitmapResource(int id) {
  // The ":/" prefix names a Qt resource, which QFile reads like a file on disk.
  const std::optional<std::vector<uint8_t>> bytes =
      ReadWhole(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
  return bytes && TakeBitmap(*bytes);
}

bool COstrelDC::LoadBitmapBlob(const C256Decode& block) {
  const std::optional<std::vector<uint8_t>> bytes = DecodeTextBlob(block);
  return bytes && TakeBitmap(*bytes);
}

bool COstrelDC::LoadBitmapBlob(std::span<const uint8_t> bmp) { return TakeBitmap(bmp); }

bool COstrelDC::TakeBitmap(std::span<const uint8_t> bmp) {
  // Decoding finishes before the surface is touched, so unreadable data leaves the old picture in
  // place.
  const std::optional<DecodedBitmap> bitmap = DecodeBmp(bmp);
  if (!bitmap || !CreateSurface(bitmap->width, bitmap->height)) return false;
  std::copy(bitmap->pixels.begin(), bitmap->pixels.end(), pixels_);
  return true;
}
