#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The notes text of a record, kept as its code page 1251 bytes: as they are up to 80 bytes,
// longer as one gzip member.
class CRecordNote {
 public:
  // Longest text kept uncompressed, bytes.
  static constexpr size_t kRawLimit = 80;

  // No text: size 0.
  CRecordNote() = default;
  // The stored form of `text`.
  explicit CRecordNote(std::u16string_view text);
  // Stored bytes as they are (compressed or not), as the reference base holds them.
  CRecordNote(std::vector<uint8_t> bytes, bool compressed);

  // The text back in UTF-16; "" for size 0. A compressed note that inflates beyond
  // `maxBytes` gives what fits.
  std::u16string Text(size_t maxBytes = SIZE_MAX) const;
  // False when the compressed bytes inflate beyond `maxBytes` bytes.
  bool FitsIn(size_t maxBytes) const;

  // Stored bytes, count.
  uint32_t Size() const { return uint32_t(bytes_.size()); }
  // The stored bytes.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Whether the stored bytes are a gzip member.
  bool IsCompressed() const { return compressed_; }

 private:
  std::vector<uint8_t> bytes_;
  bool compressed_ = false;
};
