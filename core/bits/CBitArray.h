#pragma once

#include <cstdint>
#include <vector>

#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"

// Growable bit set; bit n is bit (n mod 8) of byte (n div 8). Written and read as the "BA<"
// block.
class CBitArray {
 public:
  // An empty array (no bytes).
  CBitArray() = default;

  // Makes an empty array grown to one byte.
  void Init();
  // Makes room for bit `n`: the array becomes n / 8 + 1 bytes when shorter, new bytes zero.
  void Grow(uint32_t n);
  // Grows the array to hold bit `n`, then gives it.
  bool Test(uint32_t n);
  // Bit `n` (false beyond the end).
  bool Has(uint32_t n) const;
  // Sets bit `n` of an array that already holds it (else std::invalid_argument).
  void Set(uint32_t n);
  // Number of set bits.
  uint32_t Count() const;
  // Bits held: bytes x 8.
  uint64_t BitCount() const { return uint64_t(bytes_.size()) * 8; }
  // Bytes held.
  uint32_t ByteCount() const { return uint32_t(bytes_.size()); }
  // Sets every byte to `value` (0 or 0xFF), keeping the size.
  void Fill(uint8_t value);
  // The bytes.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Writes the "BA<" block; false on a short write.
  bool WriteBlock(CByteWriter& out) const;
  // Reads a "BA<" block; on damage false and the array left empty.
  bool ReadBlock(CByteReader& in);

 private:
  std::vector<uint8_t> bytes_;
};
