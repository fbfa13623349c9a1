/*
 * Keeps the visited tables like a browser history: stepping back leaves later entries in place
 * until a push of another table cuts them off. The list starts with one empty entry, so a current
 * one exists from the start.
 */
#include "templates/tables/NavHistory.h"

#include <stdexcept>

void NavHistory::Reset() {
  entries_.assign(1, Entry{});
  position_ = 0;
}

const NavHistory::Entry& NavHistory::At(int32_t i) const {
  if (i < 0 || i >= Count()) throw std::invalid_argument("NavHistory: no entry at this index");
  return entries_[std::size_t(i)];
}

void NavHistory::SetPosition(int32_t i) {
  At(i);
  position_ = i;
}

bool NavHistory::Push(uint32_t key) {
  Entry& current = entries_[std::size_t(position_)];
  if (enS::Equal(key, current.tableKey)) return false;
  if ((current.tableKey & 0x3FFFFFFF) == 0) {
    current.tableKey = key;
    return true;
  }
  // Trimming comes first because it shifts the position: 1001 becomes 501, and the new entry lands
  // at 502.
  Trim();
  ++position_;
  entries_.resize(std::size_t(position_) + 1);
  entries_[std::size_t(position_)] = Entry{0, key};
  return true;
}

void NavHistory::Trim() {
  if (position_ <= kTrimPosition) return;
  DropOldest();
  position_ -= kDropCount;
}

void NavHistory::DropOldest() {
  if (Count() < kDropCount) throw std::invalid_argument("NavHistory: fewer entries than dropped");
  entries_.erase(entries_.begin(), entries_.begin() + kDropCount);
}
