#include "core/bits/CPoolBits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/bits/BitLength.h"
#include "core/bits/BlockIo.h"
#include "core/bits/cRec.h"

namespace {

constexpr uint32_t kMaxWidth = 32;

}  // namespace

CPoolBits::CPoolBits(uint32_t width, uint32_t nominalWidth, bool zeroFlag)
    : CPoolSpace(zeroFlag),
      width_(width),
      nominalWidth_(nominalWidth != 0 ? nominalWidth : width),
      mask_(cRec::MaskOf(width)) {
  if (width == 0 || width > kMaxWidth) {
    throw std::invalid_argument("CPoolBits: element width outside 1..32");
  }
}

uint32_t CPoolBits::Load(uint64_t i) const {
  const uint64_t bit = i * width_;
  const std::vector<uint8_t>& data = Data();
  const uint8_t* p = data.data() + bit / 8;
  const uint32_t shift = uint32_t(bit % 8);
  uint64_t bits = 0;
  if (std::endian::native == std::endian::little && bit / 8 + sizeof bits <= data.size()) {
    // One load: a field spans at most five bytes (a shift of 7 and 32 bits).
    std::memcpy(&bits, p, sizeof bits);
  } else {
    const uint32_t bytes = (shift + width_ + 7) / 8;
    for (uint32_t k = 0; k < bytes; ++k) bits |= uint64_t(p[k]) << (8 * k);
  }
  return uint32_t(bits >> shift) & mask_;
}

void CPoolBits::Store(uint64_t i, uint32_t value) {
  const uint64_t bit = i * width_;
  uint8_t* p = Data().data() + bit / 8;
  const uint32_t shift = uint32_t(bit % 8);
  const uint32_t bytes = (shift + width_ + 7) / 8;
  const uint64_t bits = uint64_t(value & mask_) << shift;
  const uint64_t keep = ~(uint64_t(mask_) << shift);
  for (uint32_t k = 0; k < bytes; ++k) {
    p[k] = uint8_t((p[k] & uint8_t(keep >> (8 * k))) | uint8_t(bits >> (8 * k)));
  }
}

void CPoolBits::CheckCapacity(uint64_t i, uint64_t n) const {
  if (i + n > Capacity()) throw std::invalid_argument("CPoolBits: element index out of range");
}

void CPoolBits::ZeroRange(uint32_t i, uint32_t n) {
  CheckCapacity(i, n);
  uint64_t bit = uint64_t(i) * width_;
  const uint64_t end = (uint64_t(i) + n) * width_;
  uint8_t* bytes = Data().data();
  for (; bit < end && bit % 8 != 0; ++bit) bytes[bit / 8] &= uint8_t(~(1u << (bit % 8)));
  if (end - bit >= 8) {
    std::memset(bytes + bit / 8, 0, (end - bit) / 8);
    bit += (end - bit) / 8 * 8;
  }
  for (; bit < end; ++bit) bytes[bit / 8] &= uint8_t(~(1u << (bit % 8)));
}

void CPoolBits::Move(uint32_t dst, uint32_t src, uint32_t n) {
  CheckRange(dst, n);
  CheckRange(src, n);
  // Copying away from the overlap gives what a copy through a temporary gives.
  if (dst < src) {
    for (uint64_t k = 0; k < n; ++k) Store(dst + k, Load(src + k));
  } else if (dst > src) {
    for (uint64_t k = n; k > 0; --k) Store(dst + k - 1, Load(src + k - 1));
  }
}

void CPoolBits::Copy(uint32_t dst, uint32_t src, uint32_t n) {
  CheckRange(dst, n);
  CheckRange(src, n);
  for (uint32_t k = 0; k < n; ++k) Store(uint64_t(dst) + k, Load(uint64_t(src) + k));
}

uint32_t CPoolBits::Get(uint32_t i) const {
  CheckRange(i, 1);
  return Load(i);
}

void CPoolBits::Set(uint32_t i, uint32_t value) {
  CheckRange(i, 1);
  Store(i, value);
}

std::unique_ptr<CPoolBits> CPoolBits::Narrow() const {
  uint32_t widest = 1;
  for (uint32_t i = 0; i < Count(); ++i) {
    widest = std::max(widest, BitLength(Load(i)));
    if (widest >= width_) return nullptr;
  }
  if (widest >= width_) return nullptr;
  return WithWidth(widest);
}

std::unique_ptr<CPoolBits> CPoolBits::WithWidth(uint32_t width) const {
  auto copy = std::make_unique<CPoolBits>(width, nominalWidth_, ZeroFlag());
  std::vector<uint8_t> data(copy->ByteSize(Count()));
  copy->SetState(Count(), Count(), std::move(data), FreeRuns(), ZeroFlag());
  for (uint32_t i = 0; i < Count(); ++i) copy->Store(i, Load(i));
  return copy;
}

bool CPoolBits::WriteBlock(CByteWriter& out) const {
  // A pool without storage still writes its 3 spare bytes.
  std::vector<uint8_t> padded;
  const std::vector<uint8_t>* data = &Data();
  if (data->size() < ByteSize(Count())) {
    padded = *data;
    padded.resize(ByteSize(Count()), 0);
    data = &padded;
  }
  if (!WriteOpenTag(out, "BI") || !WriteU32(out, width_) || !WriteU32(out, nominalWidth_) ||
      !WriteU32(out, Count()) || !WriteU8(out, ZeroFlag() ? 1 : 0) ||
      !WriteBytes(out, data->data(), ByteSize(Count())) || !WriteOpenTag(out, "SR") ||
      !WriteU32(out, uint32_t(FreeRuns().size()))) {
    return false;
  }
  for (const stRun& run : FreeRuns()) {
    if (!WriteU32(out, run.start) || !WriteU32(out, run.length)) return false;
  }
  return WriteCloseTag(out, "SR") && WriteCloseTag(out, "BI");
}

bool CPoolBits::ReadBlock(CByteReader& in) {
  Clear();
  uint32_t width = 0;
  uint32_t nominal = 0;
  uint32_t count = 0;
  uint8_t zero = 0;
  uint32_t runCount = 0;
  std::vector<uint8_t> data;
  std::vector<uint8_t> runBytes;
  if (!ReadOpenTag(in, "BI") || !ReadU32(in, width) || !ReadU32(in, nominal) ||
      !ReadU32(in, count) || !ReadU8(in, zero) || width == 0 || width > kMaxWidth ||
      !ReadBlob(in, (uint64_t(count) * width + 7) / 8 + 3, data) || !ReadOpenTag(in, "SR") ||
      !ReadU32(in, runCount) || !ReadBlob(in, uint64_t(runCount) * 8, runBytes) ||
      !ReadCloseTag(in, "SR") || !ReadCloseTag(in, "BI")) {
    return false;
  }
  // Free runs: non-empty, ascending, apart, inside the used range.
  std::vector<stRun> runs(runCount);
  uint64_t lowest = 0;
  for (uint32_t k = 0; k < runCount; ++k) {
    runs[k] = stRun{U32At(runBytes.data() + 8 * uint64_t(k)),
                    U32At(runBytes.data() + 8 * uint64_t(k) + 4)};
    if (runs[k].length == 0 || runs[k].start < lowest || runs[k].End() > count) return false;
    lowest = runs[k].End();
  }
  width_ = width;
  nominalWidth_ = nominal;
  mask_ = cRec::MaskOf(width);
  SetState(count, count, std::move(data), std::move(runs), zero != 0);
  return true;
}
