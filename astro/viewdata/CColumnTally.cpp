#include "astro/viewdata/CColumnTally.h"

#include <algorithm>
#include <stdexcept>

void CColumnTally::Add(int column, int32_t value) {
  if (column < 0) throw std::invalid_argument("CColumnTally::Add: negative column");
  if (size_t(column) >= columns_.size()) columns_.resize(size_t(column) + 1);
  for (auto& [count, seen] : columns_[size_t(column)]) {
    if (seen == value) {
      ++count;
      return;
    }
  }
  columns_[size_t(column)].emplace_back(1, value);
}

int CColumnTally::MaxRepeat(int column) const {
  if (column < 0 || size_t(column) >= columns_.size()) return 0;
  int most = 0;
  for (const auto& [count, seen] : columns_[size_t(column)]) most = std::max(most, count);
  return most < 2 ? 0 : most;
}
