#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, final complement).

// CRC-32 of `length` bytes into `value`; 0 for no bytes. Returns 0.
int Crc32(const void* data, size_t length, uint32_t& value);

// Continues the CRC-32 `value` of earlier bytes over `length` more bytes (start from 0, the
// CRC of no bytes); the result equals Crc32 of all bytes at once.
void Crc32Update(const void* data, size_t length, uint32_t& value);

// One table step on a running register, without start value or final complement.
void Crc32Byte(uint8_t byte, uint32_t& crc);
