#pragma once

#include <cstdint>

// A read-only span of 32-bit pixels (0xAARRGGBB, top row first, rows of `width` pixels), such as
// a pixel buffer or a drawing surface gives to the surface's rectangle operations.
struct PixelSource {
  const uint32_t* pixels = nullptr;  // the first pixel of the top row; null for none
  int width = 0;                     // pixels
  int height = 0;                    // pixels
};
