#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "templates/engine/DocumentTextArea.h"

// Width and height of a JPEG picture, pixels.
struct JpegSize {
  int width = 0;   // pixels
  int height = 0;  // pixels
};

// The size a JPEG's frame header gives; none when the bytes hold no frame header.
std::optional<JpegSize> ReadJpegSize(std::span<const uint8_t> jpeg);

// The RTF picture of JPEG bytes: "{\*\shppict {\pict \picwW\pichH\picwgoalX\pichgoalY \jpegblip
// <hex> }}", every byte as two lower-case hexadecimal digits. W × H is the picture's size in
// pixels; X × Y (twips) its size at 96 pixels an inch, made smaller with its proportions kept
// where it is larger than `area`. Without a readable size the four words are left out. False,
// with an empty text, when there are no bytes (the picture could not be encoded).
bool JpegPictureRtf(std::span<const uint8_t> jpeg, const RtfTextArea& area, std::string& rtf);
