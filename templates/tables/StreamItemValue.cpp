/*
 * Walks the items in order and decodes only the value of the first one whose key matches.
 */
#include "templates/tables/StreamItemValue.h"

#include <algorithm>

#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"

bool FindStreamItemValue(const uint8_t* const* items, int32_t count, uint32_t key, int32_t first,
                         int32_t end, CJValue& result) {
  if (items != nullptr) {
    const int32_t last = end < 0 ? count : std::min(end, count);
    for (int32_t i = std::max(first, 0); i < last; ++i) {
      CValStreamReader reader;
      // A null item or one with an unreadable header is passed over, so it does not end the
      // search.
      if (items[i] == nullptr || !reader.ReadHeader(items[i], nullptr)) continue;
      uint32_t itemKey = 0;
      if (reader.ReadKey(itemKey) && enS::Equal(itemKey, key)) {
        reader.ReadValue(result);
        return true;
      }
    }
  }
  result = EmptyValue();
  return false;
}
