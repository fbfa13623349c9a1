#pragma once

#include <QImage>
#include <cstdint>
#include <string_view>
#include <vector>

// Picture encoders chosen by MIME type: "image/jpeg" and "image/png" through Qt's image writers
// (when they are installed), "image/gif" through giflib, "image/bmp" as the 32-bit BMP form.

// The index of the encoder for `mime` (compared exactly, case matters); -1 when there is none.
int FindEncoderClsid(std::u16string_view mime);

// The file image of a picture of Format_ARGB32 pixels (alpha kept where the format holds it) in
// the format of `mime`; `quality` (0 to 100) is used by JPEG. Empty on failure or without an
// encoder for the type.
std::vector<uint8_t> EncodePicture(const QImage& picture, std::u16string_view mime, int quality);
