#pragma once

#include <cstddef>
#include <vector>

#include "core/store/CJPath.h"

// A growable array of member paths, as the evaluator collects them.
class CJPathArray {
 public:
  // Appends a copy of `path`; the new count. std::bad_alloc when the array cannot grow.
  std::size_t Append(const CJPath& path);
  // The array holds `count` paths; new ones have both words 0 and four empty keys.
  // std::bad_alloc when it cannot grow.
  void Resize(std::size_t count);
  // No paths; the storage is freed.
  void Clear();

  // Number of paths.
  std::size_t Count() const { return paths_.size(); }
  // Path i (below Count).
  CJPath& operator[](std::size_t i) { return paths_[i]; }
  const CJPath& operator[](std::size_t i) const { return paths_[i]; }
  auto begin() const { return paths_.begin(); }
  auto end() const { return paths_.end(); }

 private:
  std::vector<CJPath> paths_;
};
