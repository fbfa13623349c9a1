#pragma once

#include <array>
#include <cstdint>

// A hit of the close-formula search: base record index, centre score, orbit score, fictitious
// score and 0.
using SearchHit = std::array<std::int32_t, 5>;

// True when `hit` orders before `other`: centre, then orbit, then fictitious score decide, the
// smaller first; equal hits order before neither.
bool CompareSearchHits(const SearchHit& hit, const SearchHit& other);
