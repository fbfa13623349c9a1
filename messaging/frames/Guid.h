#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A 16-byte id in its storage layout: the first three fields little-endian, then eight bytes
// as they are (the layout of Python's uuid.UUID.bytes_le).
struct Guid {
  std::array<uint8_t, 16> bytes{};

  // The id {d1-d2-d3-d4[0]d4[1]-d4[2..7]} in storage layout.
  static constexpr Guid FromFields(uint32_t d1, uint16_t d2, uint16_t d3,
                                   std::array<uint8_t, 8> d4) {
    Guid id;
    for (int i = 0; i < 4; ++i) id.bytes[i] = static_cast<uint8_t>(d1 >> (8 * i));
    for (int i = 0; i < 2; ++i) id.bytes[4 + i] = static_cast<uint8_t>(d2 >> (8 * i));
    for (int i = 0; i < 2; ++i) id.bytes[6 + i] = static_cast<uint8_t>(d3 >> (8 * i));
    for (int i = 0; i < 8; ++i) id.bytes[8 + i] = d4[i];
    return id;
  }
  // True when every byte is 0.
  constexpr bool IsNull() const {
    for (uint8_t b : bytes) {
      if (b != 0) return false;
    }
    return true;
  }
  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

// The lower-case dashed text of `id` without braces ("c3d72bad-8087-410f-cccc-cccccccccccc").
std::u16string GuidToString(const Guid& id);

// "unsigned char <name>[16] = {b0, b1, ..., b15};\n" with the 16 bytes in decimal.
std::u16string GuidToByteListText(std::u16string_view name, const Guid& id);
