/*
 * Turns bytes into text that can stand in a quoted literal, and turns such text back into bytes.
 * MakeDecodeCall reads a file, packs it if that helps, escapes it and writes a source line; the
 * C256Decode built by that line is what DecodeTextBlob later checks and decodes. Both directions
 * use tables made at compile time from one pair of strings, so they cannot drift apart. The
 * 64-character form is separate and is only written here.
 */
#include "core/files/TextBlob.h"

#include <array>
#include <cstdio>
#include <limits>

#include "core/files/CBinaryFile.h"
#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"
#include "core/files/Crc32.h"

namespace {

// The bytes written as "#" and a character, and the characters that stand for them.
constexpr std::string_view kEscapedBytes =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16"
    "\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\"#'0\\";
constexpr std::string_view kEscapeCodes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The two strings are paired by position, so a byte added to one needs a character in the other.
static_assert(kEscapedBytes.size() == 36 && kEscapeCodes.size() == 36);

// Zero can mark "no escape" because no code character is zero; -1 lies outside the byte range, so
// it cannot be mistaken for a decoded byte.
constexpr char kNoEscape = 0;
constexpr int kNoByte = -1;

// For each byte, the code character that follows "#", or kNoEscape.
constexpr std::array<char, 256> MakeEscapeTable() {
  std::array<char, 256> table{};
  for (size_t i = 0; i < kEscapedBytes.size(); ++i) {
    table[static_cast<uint8_t>(kEscapedBytes[i])] = kEscapeCodes[i];
  }
  return table;
}

// For each code character, the byte it stands for, or kNoByte.
constexpr std::array<int, 256> MakeUnescapeTable() {
  std::array<int, 256> table{};
  for (int& entry : table) entry = kNoByte;
  for (size_t i = 0; i < kEscapeCodes.size(); ++i) {
    table[static_cast<uint8_t>(kEscapeCodes[i])] = static_cast<uint8_t>(kEscapedBytes[i]);
  }
  return table;
}

constexpr std::array<char, 256> kEscapeTable = MakeEscapeTable();
constexpr std::array<int, 256> kUnescapeTable = MakeUnescapeTable();

constexpr char kAlphabet64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t CrcOf(const void* bytes, size_t n) {
  uint32_t crc = 0;
  Crc32(bytes, n, crc);
  return crc;
}

// The whole file named in code page 1251; none when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path) {
  CBinaryFile file;
  if (!file.OpenReadA(path)) return std::nullopt;
  size_t size = 0;
  std::vector<uint8_t> data = file.ReadAll(size);
  // A size of 0 is accepted only when the file itself is empty; otherwise the read counts as
  // failed.
  if (size == 0 && file.GetSize() != 0) return std::nullopt;
  return data;
}

}  // namespace

// The bytes 00 41 22 become the text 0A#V: zero turns into the digit, 41 stays, and the quote is
// the 32nd escaped byte, whose code is V. The length is then 5 with the final zero byte. The CRC
// covers the three input bytes, not the text.
EscapedBytes EscapeBytesToText(const void* bytes, size_t n) {
  EscapedBytes result;
  const auto* data = static_cast<const uint8_t*>(bytes);
  result.text.reserve(n + n / 8);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t byte = data[i];
    // Zero has no entry in the escape table, so it must be handled before the lookup.
    if (byte == 0) {
      result.text.push_back('0');
    } else if (kEscapeTable[byte] != kNoEscape) {
      result.text.push_back('#');
      result.text.push_back(kEscapeTable[byte]);
    } else {
      result.text.push_back(static_cast<char>(byte));
    }
  }
  result.length = static_cast<int64_t>(result.text.size()) + 1;
  result.crc = CrcOf(data, n);
  return result;
}

std::optional<std::vector<uint8_t>> DecodeTextBlob(const C256Decode& block) {
  if (block.text == nullptr || block.length < 1 || block.size < 0) return std::nullopt;
  const size_t limit = static_cast<size_t>(block.length) - 1;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < limit && block.text[i] != 0; ++i) {
    const auto c = static_cast<uint8_t>(block.text[i]);
    if (c == '#') {
      // A "#" needs its code character within the limit; as the last character it makes the text
      // malformed.
      if (++i >= limit) return std::nullopt;
      const int byte = kUnescapeTable[static_cast<uint8_t>(block.text[i])];
      if (byte == kNoByte) return std::nullopt;
      bytes.push_back(static_cast<uint8_t>(byte));
    } else {
      // A bare "0" can only mean the byte zero, because the digit itself is written as #Y.
      bytes.push_back(c == '0' ? 0 : c);
    }
  }
  // The CRC is of the bytes as escaped, still packed if they were, so it is checked before
  // unpacking and a mismatch never reaches the gzip reader.
  if (CrcOf(bytes.data(), bytes.size()) != block.crc) return std::nullopt;
  const size_t size = static_cast<size_t>(block.size);
  if (block.compressed) {
    // The expected size is also the reader's maximum, so a stream that unpacks to more is refused
    // instead of growing further.
    CGzipMemReader reader(bytes.data(), bytes.size(), size);
    if (reader.Status() != GzipStatus::kOk || reader.Size() != size) return std::nullopt;
    bytes.assign(reader.Data(), reader.Data() + reader.Size());
  }
  if (bytes.size() != size) return std::nullopt;
  return bytes;
}

// Splits 24 bits into four 6-bit indexes. The bytes 4D 61 6E give TWFu; 4D alone gives TQ and 4D
// 61 gives TWE, with the missing low bits of the last index set to zero.
std::string EncodeText64(const void* bytes, size_t n) {
  const auto* data = static_cast<const uint8_t*>(bytes);
  std::string text;
  text.reserve(n / 3 * 4 + 3);
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t group = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    text.push_back(kAlphabet64[group >> 18]);
    text.push_back(kAlphabet64[(group >> 12) & 63]);
    text.push_back(kAlphabet64[(group >> 6) & 63]);
    text.push_back(kAlphabet64[group & 63]);
  }
  if (n - i == 1) {
    text.push_back(kAlphabet64[data[i] >> 2]);
    text.push_back(kAlphabet64[(data[i] & 3) << 4]);
  } else if (n - i == 2) {
    const uint32_t group = uint32_t(data[i]) << 8 | data[i + 1];
    text.push_back(kAlphabet64[group >> 10]);
    text.push_back(kAlphabet64[(group >> 4) & 63]);
    text.push_back(kAlphabet64[(group & 15) << 2]);
  }
  return text;
}

std::optional<std::string> FileToText64(std::string_view path) {
  std::optional<std::vector<uint8_t>> data = ReadWholeFile(path);
  if (!data) return std::nullopt;
  return EncodeText64(data->data(), data->size());
}

std::optional<std::string> MakeDecodeCall(std::string_view name, std::string_view path,
                                          bool compress) {
  std::optional<std::vector<uint8_t>> data = ReadWholeFile(path);
  if (!data || data->size() > size_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
  CGzipBuffer packed;
  if (compress) GzipCompress(packed, data->data(), data->size());
  // Packing is dropped when it fails or saves nothing. The flag in the line follows this result
  // and not the `compress` argument, while the size written is that of the unpacked file in both
  // cases.
  const bool usePacked =
      compress && packed.Status() == GzipStatus::kOk && packed.Size() < data->size();
  const EscapedBytes escaped = usePacked ? EscapeBytesToText(packed.Data(), packed.Size())
                                         : EscapeBytesToText(data->data(), data->size());
  // Escaping can double the length, so a file that passed the first limit may still fail this one.
  if (escaped.length > std::numeric_limits<int32_t>::max()) return std::nullopt;
  // The longest content is "false", a ten-digit size, a CRC of eight digits and the opening quote:
  // 32 characters and the final zero. The name and the text have no fixed limit, so they are
  // appended separately.
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%s, %d, 0x%X, \"", usePacked ? "true" : "false",
                static_cast<int>(data->size()), static_cast<unsigned>(escaped.crc));
  std::string line = "C256Decode ";
  line.append(name).append("(").append(numbers).append(escaped.text).append("\", ");
  line.append(std::to_string(escaped.length)).append(");");
  return line;
}
