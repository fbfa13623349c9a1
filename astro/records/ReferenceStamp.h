#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The stamp file "QF.qfc" of the reference base: 12 bytes, the base's stamp as an OLE date
// (a little-endian double) and the length of "QF.qfb" in bytes (a little-endian 32-bit word).
struct ReferenceStamp {
  // The base's stamp, days since 30 December 1899.
  double oleDate = 0.0;
  // The length of the base file, bytes.
  uint32_t length = 0;
};

// Bytes in a stamp file.
inline constexpr size_t kReferenceStampBytes = 12;

// The 12 bytes of a stamp file.
std::array<uint8_t, kReferenceStampBytes> ReferenceStampBytes(const ReferenceStamp& stamp);

// The stamp the bytes hold; none unless they are exactly 12.
std::optional<ReferenceStamp> ReadReferenceStamp(const uint8_t* bytes, size_t size);

// The stamp of the file at `path`; none when it cannot be read or is not 12 bytes long.
std::optional<ReferenceStamp> ReadReferenceStampFile(std::u16string_view path);
