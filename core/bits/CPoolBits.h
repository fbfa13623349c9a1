#pragma once

#include <cstdint>
#include <memory>

#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"
#include "core/bits/CPoolSpace.h"

// Pool whose element is a bit string of one width (1 to 32 bits), packed least significant bit
// first; written and read as the "BI<" block.
class CPoolBits : public CPoolSpace {
 public:
  // An empty pool of `width`-bit elements (1 to 32, else std::invalid_argument); the nominal
  // width is `nominalWidth`, or `width` when that is 0.
  explicit CPoolBits(uint32_t width, uint32_t nominalWidth = 0, bool zeroFlag = true);

  // Storage bytes for `n` elements: ceil(n x width / 8) + 3.
  uint64_t ByteSize(uint64_t n) const override { return (n * width_ + 7) / 8 + 3; }
  void ZeroRange(uint32_t i, uint32_t n) override;
  void Move(uint32_t dst, uint32_t src, uint32_t n) override;
  void Copy(uint32_t dst, uint32_t src, uint32_t n) override;
  uint32_t Get(uint32_t i) const override;
  void Set(uint32_t i, uint32_t value) override;

  // Writes the "BI<" block; false on a short write (the pool is not changed).
  virtual bool WriteBlock(CByteWriter& out) const;
  // Reads a "BI<" block, width included; on any damage gives false and leaves the pool empty.
  virtual bool ReadBlock(CByteReader& in);

  // A copy in the narrowest width that holds every element, with the same free runs and
  // count; null when some element needs the full width.
  std::unique_ptr<CPoolBits> Narrow() const;
  // A copy with `width`-bit elements (1 to 32), each keeping its low bits, with the same free
  // runs and count; its capacity is the count.
  std::unique_ptr<CPoolBits> WithWidth(uint32_t width) const;

  // Bits per element.
  uint32_t Width() const { return width_; }
  // The width the pool was created with (bits); stored with the block.
  uint32_t NominalWidth() const { return nominalWidth_; }

 private:
  uint32_t Load(uint64_t i) const;
  void Store(uint64_t i, uint32_t value);
  void CheckCapacity(uint64_t i, uint64_t n) const;

  uint32_t width_;
  uint32_t nominalWidth_;
  uint32_t mask_;
};
