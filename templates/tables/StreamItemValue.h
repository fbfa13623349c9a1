#pragma once

#include <cstdint>

#include "core/store/CJValue.h"

// A field of a record given as encoded value-stream items (this process's own): the first of
// items[first] … items[end - 1] (end -1: up to `count`) whose key equals `key` (bit 30
// ignored) is decoded into result; true. Without a match the result becomes null; false.
bool FindStreamItemValue(const uint8_t* const* items, int32_t count, uint32_t key, int32_t first,
                         int32_t end, CJValue& result);
