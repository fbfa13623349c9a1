#pragma once

// Byte sinks and builders for the block reader and writer tests.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "core/bits/CByteWriter.h"

namespace blocktest {

// Collects written bytes; accepts at most `limit` bytes in all (a short write past it).
class VectorWriter : public CByteWriter {
 public:
  explicit VectorWriter(size_t limit = std::numeric_limits<size_t>::max()) : limit_(limit) {}
  size_t Write(const void* buffer, size_t n) override {
    const size_t room = limit_ - bytes.size();
    const size_t count = n < room ? n : room;
    const auto* p = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + count);
    return count;
  }
  std::vector<uint8_t> bytes;

 private:
  size_t limit_;
};

// Builds a byte string by hand: tags, little-endian numbers, raw bytes.
class Bytes {
 public:
  Bytes& Tag(std::string_view tag) {
    for (char c : tag) data.push_back(uint8_t(c));
    return *this;
  }
  Bytes& U8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  Bytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
  Bytes& Raw(std::vector<uint8_t> raw) {
    data.insert(data.end(), raw.begin(), raw.end());
    return *this;
  }
  Bytes& Append(const Bytes& other) { return Raw(other.data); }
  std::vector<uint8_t> data;
};

// Offset of the first occurrence of `needle` in `bytes` at or after `from` (npos when none).
inline size_t Find(const std::vector<uint8_t>& bytes, std::string_view needle, size_t from = 0) {
  for (size_t i = from; i + needle.size() <= bytes.size(); ++i) {
    if (std::memcmp(bytes.data() + i, needle.data(), needle.size()) == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace blocktest
