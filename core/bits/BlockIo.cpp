#include "core/bits/BlockIo.h"

#include <algorithm>
#include <cstddef>

namespace {

// Largest piece written or read in one call, in bytes.
constexpr uint64_t kPiece = 1 << 20;

bool WriteTag(CByteWriter& out, std::string_view name, bool open) {
  if (name.size() != 2) return false;
  const char tag[3] = {open ? name[0] : '>', open ? name[1] : name[0], open ? '<' : name[1]};
  return WriteBytes(out, tag, 3);
}

bool ReadTag(CByteReader& in, std::string_view name, bool open) {
  if (name.size() != 2) return false;
  const char want[3] = {open ? name[0] : '>', open ? name[1] : name[0], open ? '<' : name[1]};
  char got[3];
  return ReadBytes(in, got, 3) && std::equal(got, got + 3, want);
}

}  // namespace

bool WriteBytes(CByteWriter& out, const void* data, uint64_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(n, kPiece));
    if (out.Write(bytes, piece) != piece) return false;
    bytes += piece;
    n -= piece;
  }
  return true;
}

bool WriteU8(CByteWriter& out, uint8_t value) { return WriteBytes(out, &value, 1); }

bool WriteU16(CByteWriter& out, uint16_t value) {
  const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
  return WriteBytes(out, bytes, 2);
}

bool WriteU32(CByteWriter& out, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                            uint8_t(value >> 24)};
  return WriteBytes(out, bytes, 4);
}

bool WriteOpenTag(CByteWriter& out, std::string_view name) { return WriteTag(out, name, true); }

bool WriteCloseTag(CByteWriter& out, std::string_view name) { return WriteTag(out, name, false); }

bool ReadBytes(CByteReader& in, void* data, uint64_t n) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (n > 0) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(n, kPiece));
    const size_t got = in.Read(bytes, piece);
    if (got == 0 || got > piece) return false;
    bytes += got;
    n -= got;
  }
  return true;
}

bool ReadU8(CByteReader& in, uint8_t& value) { return ReadBytes(in, &value, 1); }

bool ReadU16(CByteReader& in, uint16_t& value) {
  uint8_t bytes[2];
  if (!ReadBytes(in, bytes, 2)) return false;
  value = uint16_t(bytes[0] | (bytes[1] << 8));
  return true;
}

bool ReadU32(CByteReader& in, uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadBytes(in, bytes, 4)) return false;
  value = U32At(bytes);
  return true;
}

bool ReadOpenTag(CByteReader& in, std::string_view name) { return ReadTag(in, name, true); }

bool ReadCloseTag(CByteReader& in, std::string_view name) { return ReadTag(in, name, false); }

bool ReadBlob(CByteReader& in, uint64_t n, std::vector<uint8_t>& out) {
  out.clear();
  while (out.size() < n) {
    const uint64_t piece = std::min<uint64_t>(n - out.size(), kPiece);
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(piece));
    if (!ReadBytes(in, out.data() + at, piece)) {
      out.clear();
      return false;
    }
  }
  return true;
}
