/*
 * Wraps the bytes of a JPEG in an RTF picture group. The pixel size is read from the JPEG's own
 * frame header, turned into twips and shrunk to the text area where needed; then the bytes follow
 * as hexadecimal digits. A header that cannot be read costs only the size words, not the picture.
 */
#include "templates/charts/JpegPictureRtf.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The two lower-case hexadecimal digits of every byte.
constexpr std::array<char, 512> MakeHexPairs() {
  constexpr std::string_view digits = "0123456789abcdef";
  std::array<char, 512> pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    // Byte 0xA7 (167) puts 'a' at 334 and '7' at 335.
    pairs[std::size_t(2 * byte)] = digits[std::size_t(byte >> 4)];
    pairs[std::size_t(2 * byte + 1)] = digits[std::size_t(byte & 15)];
  }
  return pairs;
}

constexpr std::array<char, 512> kHexPairs = MakeHexPairs();

constexpr int kTwipsPerPixel = 15;  // 1440 twips an inch over 96 pixels an inch

// Big-endian, as JPEG stores its words; the caller makes sure that at + 1 lies inside the bytes.
int Word(std::span<const uint8_t> bytes, std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

// The size words of the picture group, ending in a blank; empty without a size.
std::string SizeWords(std::span<const uint8_t> jpeg, const RtfTextArea& area) {
  const std::optional<JpegSize> size = ReadJpegSize(jpeg);
  if (!size) return {};
  const long long width = static_cast<long long>(size->width) * kTwipsPerPixel;
  const long long height = static_cast<long long>(size->height) * kTwipsPerPixel;
  long long goalWidth = width;
  long long goalHeight = height;
  if (width > area.width || height > area.height) {
    // The side that meets the area first keeps the area's length, the other its proportion.
    if (width * area.height >= height * area.width) {
      // 1000 × 500 pixels are 15000 × 7500 twips; in an area of 9000 × 12000 the width becomes
      // 9000 and the height 7500 * 9000 / 15000 = 4500.
      goalWidth = area.width;
      goalHeight = height * area.width / width;
    } else {
      goalHeight = area.height;
      goalWidth = width * area.height / height;
    }
  }
  return "\\picw" + std::to_string(size->width) + "\\pich" + std::to_string(size->height) +
         "\\picwgoal" + std::to_string(std::max(1LL, goalWidth)) + "\\pichgoal" +
         std::to_string(std::max(1LL, goalHeight)) + " ";
}

}  // namespace

std::optional<JpegSize> ReadJpegSize(std::span<const uint8_t> jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return std::nullopt;
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, with no length word after them.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const int length = Word(jpeg, at + 2);
    // Frame headers: SOF0 to SOF15 less DHT (C4), JPG (C8) and DAC (CC).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      // After the marker come length, precision, height and width; the width's low byte is at + 8.
      if (length < 7 || at + 9 > jpeg.size()) return std::nullopt;
      const int height = Word(jpeg, at + 5);
      const int width = Word(jpeg, at + 7);
      if (width <= 0 || height <= 0) return std::nullopt;
      return JpegSize{width, height};
    }
    // Compressed data follows a scan header, so no frame header is looked for past it. A length
    // counts its own two bytes and cannot be below 2.
    if (marker == 0xDA || marker == 0xD9 || length < 2) return std::nullopt;
    at += 2 + std::size_t(length);
  }
  return std::nullopt;
}

bool JpegPictureRtf(std::span<const uint8_t> jpeg, const RtfTextArea& area, std::string& rtf) {
  rtf.clear();
  if (jpeg.empty()) return false;
  constexpr std::string_view kHead = "{\\*\\shppict {\\pict ";
  constexpr std::string_view kBlip = "\\jpegblip ";
  constexpr std::string_view kTail = " }}";
  const std::string size = SizeWords(jpeg, area);
  // The exact final length, two digits a byte: the writes below go through a bare pointer and rely
  // on it.
  rtf.resize(kHead.size() + size.size() + kBlip.size() + 2 * jpeg.size() + kTail.size());
  char* out = rtf.data();
  out += kHead.copy(out, kHead.size());
  out += size.copy(out, size.size());
  out += kBlip.copy(out, kBlip.size());
  for (const uint8_t byte : jpeg) {
    *out++ = kHexPairs[2 * std::size_t(byte)];
    *out++ = kHexPairs[2 * std::size_t(byte) + 1];
  }
  kTail.copy(out, kTail.size());
  return true;
}
