#include "templates/charts/JpegPictureRtf.h"

#include <array>
#include <string_view>

namespace {

// The two lower-case hexadecimal digits of every byte.
constexpr std::array<char, 512> MakeHexPairs() {
  constexpr std::string_view digits = "0123456789abcdef";
  std::array<char, 512> pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    pairs[std::size_t(2 * byte)] = digits[std::size_t(byte >> 4)];
    pairs[std::size_t(2 * byte + 1)] = digits[std::size_t(byte & 15)];
  }
  return pairs;
}

constexpr std::array<char, 512> kHexPairs = MakeHexPairs();

}  // namespace

bool JpegPictureRtf(std::span<const uint8_t> jpeg, std::string& rtf) {
  rtf.clear();
  if (jpeg.empty()) return false;
  constexpr std::string_view kHead = "{\\*\\shppict {\\pict \\jpegblip ";
  constexpr std::string_view kTail = " }}";
  rtf.resize(kHead.size() + 2 * jpeg.size() + kTail.size());
  char* out = rtf.data();
  out += kHead.copy(out, kHead.size());
  for (const uint8_t byte : jpeg) {
    *out++ = kHexPairs[2 * std::size_t(byte)];
    *out++ = kHexPairs[2 * std::size_t(byte) + 1];
  }
  kTail.copy(out, kTail.size());
  return true;
}
