/*
 * Builds the bit layout of a packed record and moves values between such records and rows of
 * 32-bit numbers. AddField alone derives a descriptor from a width, and packing, unpacking and the
 * stored block all rely on what it computed. Read therefore replays the stored widths through
 * AddField and accepts a block only when the outcome is identical.
 */
#include "core/bits/cRec.h"

#include <cstring>
#include <stdexcept>

#include "core/bits/BlockIo.h"
#include "core/memory/GrowthStep.h"

namespace {

constexpr uint32_t kMaxWidth = 32;
constexpr uint32_t kDescriptorBytes = 28;

}  // namespace

void cRec::Clear() {
  fields_.clear();
  recordSize_ = 0;
}

bool cRec::AddField(uint32_t width) {
  if (width == 0 || width > kMaxWidth) return false;
  const uint64_t offset =
      fields_.empty() ? 0 : uint64_t(fields_.back().bitOffset) + fields_.back().width;
  const uint64_t end = offset + width;
  // Keeps every bit offset and the bit total within 32 bits.
  if (end > 0xFFFFFFFFull) return false;
  cRecField field;
  // With one 5-bit field already there, a 7-bit field gets offset 5, shift 5, first byte 0, span
  // (5 + 7 + 7) / 8 = 2 and mask 127; the record size becomes 2 bytes.
  field.bitOffset = uint32_t(offset);
  field.bitShift = uint32_t(offset % 8);
  field.width = width;
  field.declaredWidth = width;
  field.byteOffset = uint32_t(offset / 8);
  field.byteSpan = (field.bitShift + width + 7) / 8;
  field.mask = MaskOf(width);
  ReserveOneMore(fields_);
  fields_.push_back(field);
  recordSize_ = uint32_t((end + 7) / 8);
  return true;
}

void cRec::ThrowBadField() { throw std::invalid_argument("cRec: field index out of range"); }

void cRec::UnpackRecord(const uint8_t* record, std::span<uint32_t> values) const {
  if (values.size() < fields_.size()) throw std::invalid_argument("cRec: value row too short");
  for (uint32_t i = 0; i < fields_.size(); ++i) values[i] = GetField(record, i);
}

void cRec::PackRecord(uint8_t* record, std::span<const uint32_t> values) const {
  if (values.size() < fields_.size()) throw std::invalid_argument("cRec: value row too short");
  std::memset(record, 0, recordSize_);
  for (uint32_t i = 0; i < fields_.size(); ++i) {
    const cRecField& field = fields_[i];
    // A 32-bit field shifted by up to 7 needs 39 bits, hence the 64-bit value and a span of up to
    // 5 bytes. Neighbouring fields can share a byte, so the bytes are OR-ed into the zeroed
    // record.
    const uint64_t bits = uint64_t(values[i] & field.mask) << field.bitShift;
    for (uint32_t k = 0; k < field.byteSpan; ++k) {
      record[field.byteOffset + k] |= uint8_t(bits >> (8 * k));
    }
  }
}

bool cRec::Write(CByteWriter& out) const {
  if (!WriteOpenTag(out, "FR") || !WriteU32(out, recordSize_) || !WriteOpenTag(out, "SA") ||
      !WriteU32(out, FieldCount())) {
    return false;
  }
  for (const cRecField& field : fields_) {
    for (uint32_t value : {field.bitOffset, field.bitShift, field.width, field.declaredWidth,
                           field.byteOffset, field.byteSpan, field.mask}) {
      if (!WriteU32(out, value)) return false;
    }
  }
  return WriteCloseTag(out, "SA") && WriteCloseTag(out, "FR");
}

bool cRec::Read(CByteReader& in) {
  Clear();
  uint32_t recordSize = 0;
  uint32_t count = 0;
  std::vector<uint8_t> bytes;
  if (!ReadOpenTag(in, "FR") || !ReadU32(in, recordSize) || !ReadOpenTag(in, "SA") ||
      !ReadU32(in, count) || !ReadBlob(in, uint64_t(count) * kDescriptorBytes, bytes) ||
      !ReadCloseTag(in, "SA") || !ReadCloseTag(in, "FR")) {
    return false;
  }
  // The stored descriptors must be exactly those that their widths give.
  cRec rebuilt;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes.data() + uint64_t(i) * kDescriptorBytes;
    cRecField stored{U32At(p),      U32At(p + 4),  U32At(p + 8), U32At(p + 12),
                     U32At(p + 16), U32At(p + 20), U32At(p + 24)};
    if (!rebuilt.AddField(stored.width) || rebuilt.fields_.back() != stored) return false;
  }
  if (rebuilt.recordSize_ != recordSize) return false;
  // Reached only when every check has passed; each earlier return leaves the layout empty from the
  // Clear above.
  fields_ = std::move(rebuilt.fields_);
  recordSize_ = rebuilt.recordSize_;
  return true;
}
