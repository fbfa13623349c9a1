#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/text/CTextSplitterA.h"

// A list of 8-bit splitters, each entry a copy with its own text and items.
class SplitterList {
 public:
  // Appends a copy of `splitter`.
  void Append(const CTextSplitterA& splitter) { entries_.push_back(splitter); }
  // Destroys every entry.
  void Clear() { entries_.clear(); }

  // Number of entries.
  std::size_t Count() const { return entries_.size(); }
  // Entry `n` (0 .. Count() - 1).
  const CTextSplitterA& At(std::size_t n) const { return entries_.at(n); }

 private:
  std::vector<CTextSplitterA> entries_;
};

// Characters of an inclusive range {start, end}: end - start + 1.
inline int64_t RangeLength(std::pair<int32_t, int32_t> range) {
  return int64_t(range.second) - int64_t(range.first) + 1;
}
