/*
 * Computes CRC-32 through zlib, whole or in runs, and steps a raw register one byte at a time with
 * zlib's own table.
 */
#include "core/files/Crc32.h"

#include <zlib.h>

int Crc32(const void* data, size_t length, uint32_t& value) {
  uLong crc = crc32_z(0, nullptr, 0);
  if (length > 0) crc = crc32_z(crc, static_cast<const Bytef*>(data), length);
  value = static_cast<uint32_t>(crc);
  return 0;
}

void Crc32Update(const void* data, size_t length, uint32_t& value) {
  // zlib answers a null buffer with 0, so an empty run must skip the call to keep the running
  // value.
  if (length > 0) value = static_cast<uint32_t>(crc32_z(value, static_cast<const Bytef*>(data), length));
}

void Crc32Byte(uint8_t byte, uint32_t& crc) {
  static const z_crc_t* const table = get_crc_table();
  crc = (crc >> 8) ^ static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]);
}
