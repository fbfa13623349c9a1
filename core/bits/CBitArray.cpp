#include "core/bits/CBitArray.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "core/bits/BlockIo.h"

void CBitArray::Init() { bytes_.assign(1, 0); }

void CBitArray::Grow(uint32_t n) {
  const size_t size = size_t(n / 8) + 1;
  if (bytes_.size() < size) bytes_.resize(size, 0);
}

bool CBitArray::Test(uint32_t n) {
  Grow(n);
  return Has(n);
}

bool CBitArray::Has(uint32_t n) const {
  return n / 8 < bytes_.size() && (bytes_[n / 8] >> (n % 8)) & 1;
}

void CBitArray::Set(uint32_t n) {
  if (n / 8 >= bytes_.size()) throw std::invalid_argument("CBitArray: bit index out of range");
  bytes_[n / 8] = uint8_t(bytes_[n / 8] | (1 << (n % 8)));
}

uint32_t CBitArray::Count() const {
  uint32_t count = 0;
  for (uint8_t byte : bytes_) count += uint32_t(std::popcount(byte));
  return count;
}

void CBitArray::Fill(uint8_t value) { std::fill(bytes_.begin(), bytes_.end(), value); }

bool CBitArray::WriteBlock(CByteWriter& out) const {
  return WriteOpenTag(out, "BA") && WriteU32(out, ByteCount()) &&
         WriteBytes(out, bytes_.data(), bytes_.size()) && WriteCloseTag(out, "BA");
}

bool CBitArray::ReadBlock(CByteReader& in) {
  bytes_.clear();
  uint32_t count = 0;
  std::vector<uint8_t> bytes;
  if (!ReadOpenTag(in, "BA") || !ReadU32(in, count) || !ReadBlob(in, count, bytes) ||
      !ReadCloseTag(in, "BA")) {
    return false;
  }
  bytes_ = std::move(bytes);
  return true;
}
