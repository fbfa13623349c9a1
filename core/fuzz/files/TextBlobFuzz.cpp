// Fuzz target for the built-in data block decoder and the scrambler's decoder. Byte 0 picks the
// mode (bits 0-2); the other bytes are the input:
//   0  the rest as the text of a block, with the size and flag from byte 0;
//   1  the rest escaped into a sound plain block, then one character changed at bytes 1-2;
//   2  the rest escaped as the bytes of a compressed block, so random bytes reach the unpacking;
//   3  the rest packed, escaped, and cut or changed at bytes 1-2;
//   4  the rest decoded by the scrambler (table from the rest) into a room of byte 1 bytes;
//   5  the rest scrambled into a room from bytes 1-2 and decoded back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "core/files/ByteScrambler.h"
#include "core/files/CGzipBuffer.h"
#include "core/files/Crc32.h"
#include "core/files/TextBlob.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

size_t Number16(const uint8_t* data, size_t size) {
  return size >= 3 ? size_t(data[1]) | size_t(data[2]) << 8 : 0;
}

// Decodes a block whose text lies in a heap block of exactly its length.
std::optional<std::vector<uint8_t>> DecodeExact(bool compressed, int32_t size, uint32_t crc,
                                                const std::string& text) {
  std::vector<char> exact(text.begin(), text.end());
  exact.push_back('\0');
  auto result =
      DecodeTextBlob(C256Decode(compressed, size, crc, exact.data(), int32_t(exact.size())));
  if (result) Require(result->size() == size_t(size), "a result of the wrong size");
  return result;
}

void FuzzBlock(int mode, const uint8_t* data, size_t size) {
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  const std::vector<uint8_t> bytes(rest, rest + restSize);
  const size_t at = Number16(data, size);
  if (mode == 0) {
    std::string text(rest, rest + restSize);
    uint32_t crc = 0;
    Crc32(rest, restSize, crc);
    DecodeExact((data[0] & 8) != 0, int32_t(data[0] >> 4) * 37, crc, text);
    return;
  }
  if (mode == 1) {
    EscapedBytes escaped = EscapeBytesToText(rest, restSize);
    auto sound = DecodeExact(false, int32_t(restSize), escaped.crc, escaped.text);
    Require(sound.has_value() && *sound == bytes, "a sound block did not decode");
    if (at < escaped.text.size() && size >= 4) {
      escaped.text[at] = static_cast<char>(data[3]);
      DecodeExact(false, int32_t(restSize), escaped.crc, escaped.text);
    }
    return;
  }
  if (mode == 2) {
    EscapedBytes escaped = EscapeBytesToText(rest, restSize);
    DecodeExact(true, int32_t(at), escaped.crc, escaped.text);
    return;
  }
  CGzipBuffer packed(rest, restSize);
  Require(packed.Status() == GzipStatus::kOk, "the writer failed");
  EscapedBytes escaped = EscapeBytesToText(packed.Data(), packed.Size());
  std::string text = escaped.text;
  if (at < text.size()) {
    if (data[0] & 8) {
      text.resize(at);
    } else if (size >= 4) {
      text[at] = static_cast<char>(data[3] ? data[3] : 1);
    }
  }
  auto result = DecodeExact(true, int32_t(restSize), escaped.crc, text);
  if (text == escaped.text)
    Require(result.has_value() && *result == bytes, "a packed block failed");
}

ScramblerTable TableOf(const uint8_t* data, size_t size) {
  ScramblerTable table;
  if (ByteScrambler::TableFromSource({data, size}, table) < 0) {
    std::iota(table.begin(), table.end(), 0);
  }
  return table;
}

void FuzzScrambler(int mode, const uint8_t* data, size_t size) {
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  const ByteScrambler scrambler(TableOf(rest, restSize));
  if (mode == 4) {
    std::vector<uint8_t> out(size >= 2 ? data[1] : 0);
    std::ptrdiff_t length = scrambler.Decode({rest, restSize}, out);
    Require(length >= -1 && length <= std::ptrdiff_t(out.size()), "decoded past the room");
    return;
  }
  std::vector<uint8_t> encoded(Number16(data, size) % 4096);
  std::ptrdiff_t length = scrambler.Encode({rest, restSize}, encoded);
  Require(length >= -1 && length <= std::ptrdiff_t(encoded.size()), "encoded past the room");
  if (length < 0) return;
  std::vector<uint8_t> decoded(restSize);
  std::ptrdiff_t back = scrambler.Decode({encoded.data(), size_t(length)}, decoded);
  Require(back == std::ptrdiff_t(restSize) && std::equal(decoded.begin(), decoded.end(), rest),
          "the scrambled bytes did not come back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = (data[0] & 7) % 6;
  if (mode < 4) {
    FuzzBlock(mode, data, size);
  } else {
    FuzzScrambler(mode, data, size);
  }
  return 0;
}
