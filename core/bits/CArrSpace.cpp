#include "core/bits/CArrSpace.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/bits/BlockIo.h"
#include "core/memory/GrowthStep.h"

CArrSpace::CArrSpace(uint32_t elementSize, bool zeroFlag)
    : elementSize_(elementSize), declaredElementSize_(elementSize), zeroFlag_(zeroFlag) {}

void CArrSpace::Assign(const CArrSpace& other) {
  if (&other == this) return;
  elementSize_ = other.elementSize_;
  declaredElementSize_ = other.declaredElementSize_;
  zeroFlag_ = other.zeroFlag_;
  count_ = capacity_ = other.count_;
  data_.assign(other.data_.begin(), other.data_.begin() + ByteSize(other.count_));
}

void CArrSpace::SetElement(uint32_t i, const void* src) {
  if (i >= count_) throw std::invalid_argument("CArrSpace: element index out of range");
  if (elementSize_ > 0) std::memcpy(data_.data() + ByteSize(i), src, elementSize_);
}

uint32_t CArrSpace::Add() {
  if (count_ == 0xFFFFFFFFu) throw std::length_error("CArrSpace: too many elements");
  if (count_ == capacity_) {
    Reserve(uint32_t(std::min<uint64_t>(0xFFFFFFFFu, uint64_t(capacity_) + GrowthStep(count_))));
  }
  if (elementSize_ > 0) std::memset(data_.data() + ByteSize(count_), 0, elementSize_);
  return count_++;
}

void CArrSpace::DropElements() {
  count_ = capacity_ = 0;
  data_.clear();
  data_.shrink_to_fit();
}

void CArrSpace::SetElementSize(uint32_t bytes) {
  if (count_ != 0) throw std::logic_error("CArrSpace: element size of a filled array");
  elementSize_ = declaredElementSize_ = bytes;
  data_.clear();
  capacity_ = 0;
}

void CArrSpace::Reserve(uint32_t capacity) {
  if (capacity <= capacity_) return;
  data_.resize(ByteSize(capacity));
  capacity_ = capacity;
}

void CArrSpace::SetCount(uint32_t count) {
  if (count > capacity_) throw std::invalid_argument("CArrSpace: count above capacity");
  count_ = count;
}

bool CArrSpace::WriteElements(CByteWriter& out) const {
  return WriteOpenTag(out, "RS") && WriteU32(out, elementSize_) &&
         WriteU32(out, declaredElementSize_) && WriteU32(out, count_) &&
         WriteU8(out, zeroFlag_ ? 1 : 0) && WriteBytes(out, data_.data(), ByteSize(count_)) &&
         WriteCloseTag(out, "RS");
}

bool CArrSpace::ReadElements(CByteReader& in, uint32_t elementSize) {
  DropElements();
  uint32_t size = 0;
  uint32_t declared = 0;
  uint32_t count = 0;
  uint8_t zero = 0;
  std::vector<uint8_t> bytes;
  if (!ReadOpenTag(in, "RS") || !ReadU32(in, size) || !ReadU32(in, declared) ||
      !ReadU32(in, count) || !ReadU8(in, zero) || size != elementSize ||
      !ReadBlob(in, uint64_t(count) * size, bytes) || !ReadCloseTag(in, "RS")) {
    return false;
  }
  elementSize_ = size;
  declaredElementSize_ = declared;
  zeroFlag_ = zero != 0;
  data_ = std::move(bytes);
  count_ = capacity_ = count;
  return true;
}
