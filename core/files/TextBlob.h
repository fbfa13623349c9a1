#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text forms that carry arbitrary bytes inside quoted source text.
//
// The escaped form: every byte stands for itself except the byte 0, written as the digit "0",
// and the 36 bytes 1-31, '"', '#', '\'', '0' and '\\', written as "#" and one character of
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" (in that order). The text holds no zero byte, no byte
// 1-31, no double quote and no backslash.

// A built-in data block: the escaped text of some bytes, gzip-compressed or not. Made by the
// line that MakeDecodeCall writes.
struct C256Decode {
  constexpr C256Decode(bool compressed, int32_t size, uint32_t crc, const char* text,
                       int32_t length)
      : compressed(compressed), size(size), crc(crc), text(text), length(length) {}

  bool compressed;   // the escaped bytes are a gzip stream
  int32_t size;      // bytes of the decoded (and unpacked) result
  uint32_t crc;      // CRC-32 of the escaped bytes
  const char* text;  // the escaped text
  int32_t length;    // characters of the text with its final zero byte
};

// The escaped form of some bytes.
struct EscapedBytes {
  std::string text;    // the escaped characters, without the final zero byte
  int64_t length = 1;  // characters with the final zero byte
  uint32_t crc = 0;    // standard CRC-32 of the input bytes
};

// Escapes `n` bytes at `bytes` (null with n = 0: none).
EscapedBytes EscapeBytesToText(const void* bytes, size_t n);

// The bytes of a built-in data block: the text unescaped up to its zero byte (at most its length
// less one), checked against the CRC, unpacked when compressed, and of exactly the block's size.
// None when the text is malformed or any check fails.
std::optional<std::vector<uint8_t>> DecodeTextBlob(const C256Decode& block);

// The 64-character form (RFC 4648 alphabet, no padding) of `n` bytes: three bytes become four
// characters, one or two remaining bytes two or three. Stored with a final zero byte, so it takes
// n / 3 * 4 + (0, 2 or 3) + 1 characters.
std::string EncodeText64(const void* bytes, size_t n);

// The 64-character form of a whole file named in code page 1251; none when it cannot be read.
std::optional<std::string> FileToText64(std::string_view path);

// The source line of a built-in data block named `name` holding the file `path` (code page
// 1251): "C256Decode name(compressed, size, 0xCRC, \"text\", length);". With `compress` the file
// is gzip-compressed first and the compressed form is used when it is shorter. None when the file
// cannot be read or the text would be too long for the line's numbers.
std::optional<std::string> MakeDecodeCall(std::string_view name, std::string_view path,
                                          bool compress);
