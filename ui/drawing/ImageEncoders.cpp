/*
 * Picks a picture encoder by MIME type and returns the finished file as bytes. FindEncoderClsid
 * turns the type into an index, and EncodePicture switches on it: JPEG and PNG go through a
 * QImageWriter into memory, GIF and BMP to encoders that read the raw pixels.
 */
#include "ui/drawing/ImageEncoders.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <array>

#include "ui/drawing/BmpFiles.h"
#include "ui/drawing/GifEncoder.h"

namespace {

// The values are positions in kMimeTypes, so the two must keep the same order.
enum Encoder { kJpeg = 0, kPng = 1, kGif = 2, kBmp = 3 };

constexpr std::array<std::u16string_view, 4> kMimeTypes = {u"image/jpeg", u"image/png",
                                                           u"image/gif", u"image/bmp"};

// Whether Qt has a writer for the type (JPEG comes from a plug-in).
bool QtWrites(std::u16string_view mime) {
  const QByteArray wanted = QString::fromUtf16(mime.data(), qsizetype(mime.size())).toLatin1();
  return QImageWriter::supportedMimeTypes().contains(wanted);
}

std::vector<uint8_t> WriteWithQt(const QImage& picture, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  QImageWriter writer(&buffer, format);
  // A negative quality, as passed for PNG, leaves the writer's default.
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(picture)) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

const uint32_t* PixelsOf(const QImage& picture) {
  return reinterpret_cast<const uint32_t*>(picture.constBits());
}

}  // namespace

int FindEncoderClsid(std::u16string_view mime) {
  for (size_t i = 0; i < kMimeTypes.size(); ++i) {
    if (kMimeTypes[i] != mime) continue;
    // GIF and BMP need no such check, as they don't depend on Qt's writers.
    if ((i == kJpeg || i == kPng) && !QtWrites(mime)) return -1;
    return int(i);
  }
  return -1;
}

std::vector<uint8_t> EncodePicture(const QImage& picture, std::u16string_view mime, int quality) {
  // The raw-pixel encoders get just a pointer and two sides, so rows must follow each other
  // without padding, at 4 bytes a pixel.
  if (picture.isNull() || picture.format() != QImage::Format_ARGB32 ||
      picture.bytesPerLine() != picture.width() * 4) {
    return {};
  }
  switch (FindEncoderClsid(mime)) {
    case kJpeg:
      return WriteWithQt(picture, "jpeg", quality);
    case kPng:
      return WriteWithQt(picture, "png", -1);
    case kGif:
      return EncodeGif(PixelsOf(picture), picture.width(), picture.height());
    case kBmp:
      return EncodeBmp32(PixelsOf(picture), picture.width(), picture.height());
    default:
      return {};
  }
}
