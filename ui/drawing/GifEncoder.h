#pragma once

#include <cstdint>
#include <vector>

// The GIF89a file image of `width` × `height` 0xAARRGGBB pixels given top row first (alpha is
// not kept): one image whose palette holds the picture's own colours when it has at most 256,
// otherwise 254 colours that giflib's quantiser chooses and pure white and black, kept exactly.
// Empty when a side is not 1 to 65535 or giflib fails.
std::vector<uint8_t> EncodeGif(const uint32_t* pixels, int width, int height);
