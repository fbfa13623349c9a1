/*
 * Keeps handles unique and ascending so that lookups can use binary search.
 */
#include "core/memory/SortedIdSet.h"

#include <algorithm>

#include "core/memory/GrowthStep.h"

bool SortedIdSet::Insert(uint32_t handle) {
  const auto at = std::lower_bound(handles_.begin(), handles_.end(), handle);
  if (at != handles_.end() && *at == handle) return false;
  // Growing the storage invalidates `at`, so the place is kept as an offset.
  const auto offset = at - handles_.begin();
  ReserveOneMore(handles_);
  handles_.insert(handles_.begin() + offset, handle);
  return true;
}

bool SortedIdSet::Contains(uint32_t handle) const {
  return std::binary_search(handles_.begin(), handles_.end(), handle);
}
