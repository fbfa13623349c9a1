#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Counts of equal values per column of a table: for each column the values met with how often.
class CColumnTally {
 public:
  // One more occurrence of `value` in column `column` (0 or more); the columns grow to it.
  void Add(int column, int32_t value);
  // The largest count in column `column`, or 0 when it is below 2 or the column was never used.
  int MaxRepeat(int column) const;
  // Columns used so far (the highest column added + 1).
  int Columns() const { return int(columns_.size()); }

 private:
  std::vector<std::vector<std::pair<int, int32_t>>> columns_;  // (count, value)
};
