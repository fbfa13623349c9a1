/*
 * Orders records by evaluating key expressions lazily and keeping each value. Close-lying handles
 * use an array indexed by handle, others a hash table that stays at most half full. Comparisons
 * walk the keys until one differs, then apply the direction.
 */
#include "templates/tables/SortKeyComparer.h"

#include <algorithm>

#include "core/store/MemoryPools.h"
#include "templates/expressions/ExprOperators.h"
#include "templates/expressions/ExprValues.h"

SortKeyComparer::SortKeyComparer(std::vector<CExpression>& keys, bool ascending,
                                 const uint32_t* records, int32_t count)
    : keys_(keys), ascending_(ascending) {
  if (records != nullptr && count > 0 && !keys.empty()) {
    const auto [low, high] = std::minmax_element(records, records + count);
    const uint64_t span = uint64_t(*high) - *low + 1;
    // Ten records with handles 1000 to 1099 span 100, within 4 * 10 + 64 = 104, so they get the
    // array; with two keys it holds 200 values. The 64-bit span cannot wrap at the highest handle.
    if (span <= 4 * uint64_t(count) + 64) {
      denseFirst_ = *low;
      dense_.resize(std::size_t(span) * keys.size());
      denseDone_.assign(dense_.size(), 0);
      return;
    }
  }
  Grow(std::max<std::size_t>(std::size_t(std::max(count, 0)) * keys.size(), 16));
}

void SortKeyComparer::Grow(std::size_t count) {
  std::size_t capacity = 32;
  int shift = 59;
  // Capacity and shift move together, since the hash keeps the top bits as index: 16 values give
  // 32 entries and shift 59 (5 bits), 17 give 64 and 58.
  while (capacity < 2 * count) {
    capacity *= 2;
    --shift;
  }
  if (capacity <= cache_.size()) return;
  std::vector<Entry> old = std::move(cache_);
  cache_.assign(capacity, Entry{kFree, EmptyValue()});
  shift_ = shift;
  used_ = 0;
  for (const Entry& entry : old) {
    if (entry.slot == kFree) continue;
    std::size_t at = std::size_t((entry.slot * 0x9E3779B97F4A7C15ull) >> shift_);
    while (cache_[at].slot != kFree) at = (at + 1) & (cache_.size() - 1);
    cache_[at] = entry;
    ++used_;
  }
}

const CJValue& SortKeyComparer::KeyValue(uint32_t record, std::size_t k) {
  if (!dense_.empty() && record >= denseFirst_) {
    const std::size_t index = std::size_t(record - denseFirst_) * keys_.size() + k;
    if (index < dense_.size()) {
      if (!denseDone_[index]) {
        CJValue value = EmptyValue();
        keys_[k].Evaluate(value, 1, 0, 0, ValuePool().GetNode(record));
        dense_[index] = value;
        denseDone_[index] = 1;
        ++used_;
      }
      return dense_[index];
    }
  }
  if (cache_.empty()) Grow(16);
  const uint64_t slot = (uint64_t(record) << 32) | uint64_t(k);
  std::size_t at = std::size_t((slot * 0x9E3779B97F4A7C15ull) >> shift_);
  while (cache_[at].slot != kFree) {
    if (cache_[at].slot == slot) return cache_[at].value;
    at = (at + 1) & (cache_.size() - 1);
  }
  CJValue value = EmptyValue();
  keys_[k].Evaluate(value, 1, 0, 0, ValuePool().GetNode(record));
  if (2 * (used_ + 1) > cache_.size()) {
    Grow(used_ + 1);
    // Growing moved the entries and changed the shift, so the free place found earlier no longer
    // holds.
    at = std::size_t((slot * 0x9E3779B97F4A7C15ull) >> shift_);
    while (cache_[at].slot != kFree) at = (at + 1) & (cache_.size() - 1);
  }
  cache_[at] = Entry{slot, value};
  ++used_;
  return cache_[at].value;
}

int SortKeyComparer::FirstDifference(uint32_t a, uint32_t b) {
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    // A copy, because fetching b's value may grow the cache and leave a reference to a's value
    // dangling.
    const CJValue first = KeyValue(a, k);
    const int rc = CompareValues(first, KeyValue(b, k));
    if (rc != 0) return rc;
  }
  return 0;
}

bool SortKeyComparer::SortKeyLess(uint32_t a, uint32_t b) {
  const int rc = FirstDifference(a, b);
  return ascending_ ? rc < 0 : rc > 0;
}

int SortKeyComparer::SortKeyCompare(uint32_t a, uint32_t b) {
  const int rc = FirstDifference(a, b);
  return ascending_ ? rc : -rc;
}
