#pragma once

#include <cstdint>

// A run of consecutive pool elements.
struct stRun {
  uint32_t start = 0;   // index of the first element
  uint32_t length = 0;  // elements

  // Index just past the run.
  uint64_t End() const { return uint64_t(start) + length; }
  bool operator==(const stRun&) const = default;
};
