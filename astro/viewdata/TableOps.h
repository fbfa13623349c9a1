#pragma once

#include <cstdint>
#include <span>

// Small lookups and comparisons of the views' tables and templates.

// Index of `key` in `keys` (sorted ascending) found by halving; -1 when absent.
int FindSortedKey(std::span<const uint32_t> keys, uint32_t key);

// "!" a differs from b, "<" or "l" a below b, ">" or "g" a above b; false for other operators.
bool CompareByOp(int32_t a, int32_t b, char16_t op);
