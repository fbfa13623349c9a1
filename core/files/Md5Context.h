#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One MD5 computation (RFC 1321) with its digest, the digest's text and a byte count.
class Md5Context {
 public:
  // A started computation (Init).
  Md5Context();

  // Starts anew: state, bit count and byte count reset; the last digest and text stay.
  void Init();
  // Feeds `length` bytes.
  void Update(const void* data, size_t length);
  // Compresses one 64-byte block into the state.
  void Transform(const uint8_t* block);
  // Closes the message: stores the digest, clears the state, bit count and block buffer and
  // writes the digest text.
  void Final();
  // Writes the digest text from the digest: 32 lower-case hexadecimal characters.
  void HexDigest();
  // True when both hold the same byte count and the same digest (never after a failed
  // DigestFile).
  bool Equals(const Md5Context& other) const;
  // Digests a whole file by its system name and returns the digest text. A file that cannot be
  // opened prints "<name> can't be opened\n" to the standard output and gives an empty text,
  // with digest and byte count cleared.
  std::string DigestFile(std::u16string_view name);

  // The last digest (16 bytes).
  const std::array<uint8_t, 16>& Digest() const { return digest_; }
  // The last digest text; empty after a failed DigestFile.
  std::string_view DigestText() const { return std::string_view(digestText_.data()); }
  // Bytes fed since the last start, modulo 2^32.
  uint32_t ByteCount() const { return byteCount_; }

 private:
  std::array<uint32_t, 4> state_{};
  std::array<uint32_t, 2> bitCount_{};  // low word first
  std::array<uint8_t, 64> buffer_{};
  std::array<uint8_t, 16> digest_{};
  std::array<char, 33> digestText_{};
  uint32_t byteCount_ = 0;
  bool failed_ = false;
};
