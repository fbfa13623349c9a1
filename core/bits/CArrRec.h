#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bits/CArrSpace.h"
#include "core/bits/cRec.h"

// Array of bit-packed records laid out by an embedded cRec; written and read as the "AR<" block.
class CArrRec : public CArrSpace {
 public:
  // An empty array without fields; with `zeroFlag`, room gained by growing is zero.
  explicit CArrRec(bool zeroFlag = false);

  // Drops the storage and copies `other`'s elements, and its layout when it is a CArrRec.
  void Assign(const CArrSpace& other) override;
  // Drops the layout and every element; the value row gets 0 entries.
  virtual void Clear();
  // Writes the "AR<" block; false on a short write (the array is not changed).
  virtual bool WriteBlock(CByteWriter& out) const;
  // Reads an "AR<" block, layout included; on any damage gives false and leaves the array empty
  // (no fields, no elements).
  virtual bool ReadBlock(CByteReader& in);

  // Appends a field of `width` bits (1 to 32) to the layout of an empty array; false otherwise.
  bool AddField(uint32_t width);
  // Sizes the value row to the field count, all zero.
  void ResizeValues();

  // The field layout.
  const cRec& Layout() const { return layout_; }
  // The value row: the unpacked fields of the record last unpacked.
  std::span<uint32_t> Values() { return values_; }
  std::span<const uint32_t> Values() const { return values_; }

 private:
  cRec layout_;
  std::vector<uint32_t> values_;
};
