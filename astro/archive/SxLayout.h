#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Fixed parts of the archive that is appended to a program file.

// Bytes that open the archive at position M.
inline constexpr std::array<uint8_t, 5> kSxMarker = {0x01, 0x20, 0x01, 0x20, 0x01};
// Bytes that follow the three trailer positions R, D and M at position T.
inline constexpr std::array<uint8_t, 7> kSxTag = {0x0D, 0x0A, 0x09, 0x09, 0x09, 0x01, 0x20};
// The tag lies within this many bytes at the end of the file; shorter files hold no archive.
inline constexpr size_t kSxTagWindow = 20000;
// Size of one record of the record block before the trailer positions, in bytes.
inline constexpr size_t kSxRecordSize = 64;
// Size of the three trailer positions R, D and M before the tag, in bytes.
inline constexpr size_t kSxTrailerSize = 12;
// Fixed part of a directory entry record (before its name bytes), in bytes.
inline constexpr size_t kSxEntryFixedSize = 21;
// Fixed part of a directory group record (before its name bytes), in bytes.
inline constexpr size_t kSxGroupFixedSize = 8;
// Smallest gzip member: 10 header bytes, an empty deflate block of 2 bytes, 8 trailer bytes.
inline constexpr uint32_t kSxSmallestGzip = 20;
// Header and trailer bytes of a gzip member around its deflate data.
inline constexpr uint32_t kSxGzipFrame = 18;
// Deflate makes at most this many bytes out of one byte of its data.
inline constexpr uint64_t kSxMostExpansion = 1032;

// True when a gzip member of `storedSize` bytes can inflate to `rawSize` bytes.
inline constexpr bool SxRawSizePossible(uint32_t storedSize, uint32_t rawSize) {
  return storedSize >= kSxSmallestGzip &&
         rawSize <= uint64_t(storedSize - kSxGzipFrame) * kSxMostExpansion;
}
