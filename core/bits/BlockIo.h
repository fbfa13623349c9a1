#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"

// Tagged blocks: a block opens with "XY<" and closes with ">XY"; integers are little-endian.
// Every call gives false on a short write or read.

// Writes `n` bytes.
bool WriteBytes(CByteWriter& out, const void* data, uint64_t n);
// Writes one byte.
bool WriteU8(CByteWriter& out, uint8_t value);
// Writes a 16-bit little-endian number.
bool WriteU16(CByteWriter& out, uint16_t value);
// Writes a 32-bit little-endian number.
bool WriteU32(CByteWriter& out, uint32_t value);
// Writes the opening tag of block `name` (two capital letters): "XY<".
bool WriteOpenTag(CByteWriter& out, std::string_view name);
// Writes the closing tag of block `name`: ">XY".
bool WriteCloseTag(CByteWriter& out, std::string_view name);

// Reads exactly `n` bytes.
bool ReadBytes(CByteReader& in, void* data, uint64_t n);
// Reads one byte.
bool ReadU8(CByteReader& in, uint8_t& value);
// Reads a 16-bit little-endian number.
bool ReadU16(CByteReader& in, uint16_t& value);
// Reads a 32-bit little-endian number.
bool ReadU32(CByteReader& in, uint32_t& value);
// Reads and checks the opening tag of block `name`.
bool ReadOpenTag(CByteReader& in, std::string_view name);
// Reads and checks the closing tag of block `name`.
bool ReadCloseTag(CByteReader& in, std::string_view name);
// The 32-bit little-endian number at `p`.
inline uint32_t U32At(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Reads `n` bytes into `out` (replaced) in bounded pieces, so that a count larger than the data
// that is there fails without a large allocation.
bool ReadBlob(CByteReader& in, uint64_t n, std::vector<uint8_t>& out);
