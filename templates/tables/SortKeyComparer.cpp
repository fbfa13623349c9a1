#include "templates/tables/SortKeyComparer.h"

#include "core/store/MemoryPools.h"
#include "templates/expressions/ExprOperators.h"
#include "templates/expressions/ExprValues.h"

SortKeyComparer::SortKeyComparer(std::vector<CExpression>& keys, bool ascending)
    : keys_(keys), ascending_(ascending) {}

const CJValue& SortKeyComparer::KeyValue(uint32_t record, std::size_t k) {
  const uint64_t slot = (uint64_t(record) << 32) | uint64_t(k);
  auto found = cache_.find(slot);
  if (found != cache_.end()) return found->second;
  CJValue value = EmptyValue();
  keys_[k].Evaluate(value, 1, 0, 0, ValuePool().GetNode(record));
  return cache_.emplace(slot, value).first->second;
}

int SortKeyComparer::FirstDifference(uint32_t a, uint32_t b) {
  for (std::size_t k = 0; k < keys_.size(); ++k) {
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
