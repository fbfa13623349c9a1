#include "astro/records/ReferenceStamp.h"

#include <cstring>

#include "core/files/CBinaryFile.h"

std::array<uint8_t, kReferenceStampBytes> ReferenceStampBytes(const ReferenceStamp& stamp) {
  std::array<uint8_t, kReferenceStampBytes> bytes{};
  uint64_t bits = 0;
  std::memcpy(&bits, &stamp.oleDate, sizeof bits);
  for (size_t i = 0; i < 8; ++i) bytes[i] = uint8_t(bits >> (8 * i));
  for (size_t i = 0; i < 4; ++i) bytes[8 + i] = uint8_t(stamp.length >> (8 * i));
  return bytes;
}

std::optional<ReferenceStamp> ReadReferenceStamp(const uint8_t* bytes, size_t size) {
  if (size != kReferenceStampBytes) return std::nullopt;
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i) bits |= uint64_t(bytes[i]) << (8 * i);
  ReferenceStamp stamp;
  std::memcpy(&stamp.oleDate, &bits, sizeof bits);
  for (size_t i = 0; i < 4; ++i) stamp.length |= uint32_t(bytes[8 + i]) << (8 * i);
  return stamp;
}

std::optional<ReferenceStamp> ReadReferenceStampFile(std::u16string_view path) {
  CBinaryFile file;
  if (!file.Open(path, true, false)) return std::nullopt;
  if (file.GetSize() != kReferenceStampBytes) return std::nullopt;
  uint8_t bytes[kReferenceStampBytes] = {};
  if (!file.Read(bytes, kReferenceStampBytes)) return std::nullopt;
  return ReadReferenceStamp(bytes, sizeof bytes);
}
