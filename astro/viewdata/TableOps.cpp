/*
 * Finds a key in a sorted table by bisection and compares integers by an operator character,
 * without keeping state.
 */
#include "astro/viewdata/TableOps.h"

int FindSortedKey(std::span<const uint32_t> keys, uint32_t key) {
  size_t low = 0;
  size_t high = keys.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (keys[middle] == key) return static_cast<int>(middle);
    if (keys[middle] < key) {
      low = middle + 1;
    } else {
      // `high` is exclusive, so the rejected middle becomes the new end.
      high = middle;
    }
  }
  return -1;
}

bool CompareByOp(int32_t a, int32_t b, char16_t op) {
  switch (op) {
    case u'!':
      return a != b;
    case u'<':
    case u'l':
      return a < b;
    case u'>':
    case u'g':
      return a > b;
    default:
      return false;
  }
}
