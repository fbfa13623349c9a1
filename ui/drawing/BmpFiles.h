#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// BMP file images in memory: the 32-bit form the drawing surface writes, and a checked reader
// of the forms a bitmap file or a built-in block may hold.

// The most pixel memory a picture of the program may take, in bytes (with the 128 bytes that a
// drawing surface keeps after its pixels).
inline constexpr uint64_t kMaxPictureBytes = uint64_t(1) << 30;

// A decoded bitmap: opaque 0xAARRGGBB pixels, top row first.
struct DecodedBitmap {
  int width = 0;                 // pixels
  int height = 0;                // pixels
  std::vector<uint32_t> pixels;  // width × height values, row by row from the top
};

// The BMP file image of `width` × `height` 0xAARRGGBB pixels given top row first: a 14-byte file
// header, a 40-byte header (32 bits per pixel, positive height), then the rows bottom-up with
// the bytes B, G, R, A. 54 + 4 × width × height bytes; empty when a size is not positive.
std::vector<uint8_t> EncodeBmp32(const uint32_t* pixels, int width, int height);

// Reads a BMP file image: "BM", a 12-, 40-, 108- or 124-byte header, 1, 4, 8, 16, 24 or 32 bits
// per pixel (uncompressed, bit fields for 16 and 32, run-length for 4 and 8), width and height
// 1 to 65535 and at most kMaxPictureBytes of pixels, with header, palette and pixels inside
// `bytes`. Alpha is 255 in every pixel. None for anything else.
std::optional<DecodedBitmap> DecodeBmp(std::span<const uint8_t> bytes);
