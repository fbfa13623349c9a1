#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"
#include "core/bits/cRecField.h"

// Layout of a bit-packed record: fields of 1 to 32 bits, least significant bit first, one after
// the other from bit 0. Written and read as the "FR<" block.
class cRec {
 public:
  virtual ~cRec() = default;

  // Drops every field; the record size becomes 0.
  virtual void Clear();
  // Writes the "FR<" block; false on a short write.
  virtual bool Write(CByteWriter& out) const;
  // Reads an "FR<" block; on any damage gives false and leaves the layout empty.
  virtual bool Read(CByteReader& in);

  // Appends a field of `width` bits (1 to 32); false and nothing added for other widths.
  bool AddField(uint32_t width);
  // Value of field `i` of `record` (RecordSize() bytes); the record is not changed.
  uint32_t GetField(const uint8_t* record, uint32_t i) const {
    const cRecField& field = Field(i);
    const uint8_t* p = record + field.byteOffset;
    uint64_t bits = 0;
    for (uint32_t k = 0; k < field.byteSpan; ++k) bits |= uint64_t(p[k]) << (8 * k);
    return uint32_t(bits >> field.bitShift) & field.mask;
  }
  // values[i] = field i of `record`; `values` has at least FieldCount() entries.
  void UnpackRecord(const uint8_t* record, std::span<uint32_t> values) const;
  // Rebuilds `record` from `values` (each masked to its width); every other bit becomes 0.
  void PackRecord(uint8_t* record, std::span<const uint32_t> values) const;

  // Bytes per record.
  uint32_t RecordSize() const { return recordSize_; }
  // Number of fields minus 1 (-1 without fields).
  int32_t LastField() const { return static_cast<int32_t>(fields_.size()) - 1; }
  // Number of fields.
  uint32_t FieldCount() const { return static_cast<uint32_t>(fields_.size()); }
  // Descriptor of field `i`.
  const cRecField& Field(uint32_t i) const {
    if (i >= fields_.size()) ThrowBadField();
    return fields_[i];
  }
  // All descriptors in order.
  const std::vector<cRecField>& Fields() const { return fields_; }

  // The mask of `width` low bits (all 32 bits from 32 on).
  static uint32_t MaskOf(uint32_t width) {
    return width >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << width) - 1;
  }

 private:
  [[noreturn]] static void ThrowBadField();

  std::vector<cRecField> fields_;
  uint32_t recordSize_ = 0;
};
