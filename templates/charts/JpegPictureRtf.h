#pragma once

#include <cstdint>
#include <span>
#include <string>

// The RTF picture of JPEG bytes: "{\*\shppict {\pict \jpegblip <hex> }}", every byte as two
// lower-case hexadecimal digits. False, with an empty text, when there are no bytes (the
// picture could not be encoded).
bool JpegPictureRtf(std::span<const uint8_t> jpeg, std::string& rtf);
