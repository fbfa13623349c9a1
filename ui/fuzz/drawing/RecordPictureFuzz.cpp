// Fuzz target for the record-picture decoder. Byte 0 picks the form of the input (mod 3):
//   0  the rest as picture bytes as they are;
//   1  a small PNG or JPEG (byte 1, bit 0) cut after the number of bytes in bytes 2-3;
//   2  a small PNG whose header announces the width and height in bytes 1-8 (its CRC made
//      again).
// A decoded picture is never empty and never holds more than kMaxPictureBytes of pixels.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/files/Crc32.h"
#include "tests/support/FuzzSupport.h"
#include "ui/drawing/BmpFiles.h"
#include "ui/drawing/RecordPictures.h"

namespace {

using testsupport::Require;

// Offsets in a PNG file of its header chunk's type and of the CRC after its 13 data bytes.
constexpr size_t kHeaderType = 12;
constexpr size_t kHeaderCrc = 29;

std::vector<uint8_t> Encoded(const char* format) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(QColor(200, 100, 50));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::vector<uint8_t>(data.begin(), data.end());
}

const std::vector<uint8_t>& Png() {
  static const std::vector<uint8_t> bytes = Encoded("PNG");
  return bytes;
}

const std::vector<uint8_t>& Jpeg() {
  static const std::vector<uint8_t> bytes = Encoded("JPEG");
  return bytes;
}

std::vector<uint8_t> Shaped(const uint8_t* data, size_t size) {
  const int form = size > 0 ? data[0] % 3 : 0;
  if (form == 0 || size < 2) return std::vector<uint8_t>(data + (size > 0 ? 1 : 0), data + size);
  if (form == 1) {
    const std::vector<uint8_t>& whole = (data[1] & 1) != 0 ? Jpeg() : Png();
    const size_t cut = size >= 4 ? (size_t(data[2]) | size_t(data[3]) << 8) % (whole.size() + 1) : 0;
    return std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
  }
  std::vector<uint8_t> bytes = Png();
  for (size_t i = 0; i < 8 && i + 1 < size; ++i) bytes[16 + i] = data[i + 1];
  // The header's CRC over its type and data, so that the decoder reaches the size check.
  uint32_t crc = 0;
  Crc32(bytes.data() + kHeaderType, kHeaderCrc - kHeaderType, crc);
  for (int i = 0; i < 4; ++i) bytes[kHeaderCrc + i] = uint8_t(crc >> (8 * (3 - i)));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes = Shaped(data, size);
  const std::unique_ptr<DecodedPicture> picture = DecodeRecordPicture(bytes);
  if (picture != nullptr) {
    const QImage& image = static_cast<const QtDecodedPicture&>(*picture).Image();
    Require(!image.isNull() && image.width() > 0 && image.height() > 0, "an empty picture");
    Require(uint64_t(image.width()) * uint64_t(image.height()) * 4u <= kMaxPictureBytes,
            "a picture beyond the limit");
  }
  return 0;
}
