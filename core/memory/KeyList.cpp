/*
 * Keeps keys in a vector whose size is the room, with a separate count of the slots in use.
 */
#include "core/memory/KeyList.h"

#include <stdexcept>

#include "core/memory/GrowthStep.h"

int32_t KeyList::Push(uint32_t key) {
  if (count_ == Capacity()) {
    keys_.resize(keys_.size() + GrowthStep(count_), kEmptyKey);
  }
  keys_[count_] = key;
  return ++count_;
}

void KeyList::Clear() {
  // Swapping with an empty vector gives the storage back; clear() would keep it.
  std::vector<uint32_t>().swap(keys_);
  count_ = 0;
}

uint32_t KeyList::At(int32_t i) const {
  if (i < 0 || i >= Capacity()) throw std::invalid_argument("KeyList::At: index out of range");
  return keys_[i];
}
