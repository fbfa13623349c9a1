#pragma once

#include <cstdint>
#include <string>

// What a text-notation document tells about its source: a member under the key 0x85200000
// (bit 30 ignored) makes the reader store the document's own path here.
struct ValueTextSource {
  // The path of the document (or include) that carried the source member.
  std::u16string sourcePath;
  // Set when the source member came from an included document.
  uint8_t included = 0;
  // Set when a source member was read.
  uint8_t named = 0;
};
