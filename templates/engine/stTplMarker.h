#pragma once

#include <cstddef>

// A bracket or block mark found in a template text.
struct stTplMarker {
  // Kinds of a marker.
  static constexpr int kFieldOpen = 3;
  static constexpr int kFieldClose = 4;
  static constexpr int kRowBlockOpen = 7;
  static constexpr int kRowBlockClose = 8;
  static constexpr int kBlockOpen = 9;
  static constexpr int kBlockClose = 10;

  // Position in the template text, in bytes.
  std::size_t pos = 0;
  // One of the kinds above.
  int kind = 0;
};
