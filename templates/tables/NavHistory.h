#pragma once

#include <cstdint>
#include <vector>

#include "core/store/enS.h"

// Which table is current in a field set: a bounded list of visited tables with a position.
class NavHistory {
 public:
  // One visited table: a record handle (0: none) and the table key (the empty key: none).
  struct Entry {
    uint32_t record = 0;
    uint32_t tableKey = enS::kEmpty;
  };
  // The position above which a push first drops the oldest entries.
  static constexpr int32_t kTrimPosition = 1000;
  // Entries dropped at a time.
  static constexpr int32_t kDropCount = 500;

  NavHistory() { Reset(); }

  // One empty entry, position 0.
  void Reset();
  // The entry at the position.
  const Entry& Current() const { return entries_[position_]; }
  // Makes the table of `key` current: false when it already is (bit 30 ignored); an empty
  // current entry takes the key; else the entries after the position go and the key is
  // appended there.
  bool Push(uint32_t key);
  // Past position 1000 the oldest 500 entries go and the position moves down by 500.
  void Trim();
  // Removes the first 500 entries; std::invalid_argument with fewer.
  void DropOldest();

  // Number of entries.
  int32_t Count() const { return int32_t(entries_.size()); }
  // Index of the current entry.
  int32_t Position() const { return position_; }
  // Entry i; std::invalid_argument outside the entries.
  const Entry& At(int32_t i) const;
  // Makes entry i current (back and forward through the history); std::invalid_argument
  // outside the entries.
  void SetPosition(int32_t i);

 private:
  std::vector<Entry> entries_;
  int32_t position_ = 0;
};
