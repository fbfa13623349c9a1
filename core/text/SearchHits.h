#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A hit of the close-formula search: base record index, centre score, orbit score, fictitious
// score and 0.
using SearchHit = std::array<std::int32_t, 5>;

// True when `hit` orders before `other`: centre, then orbit, then fictitious score decide, the
// smaller first; equal hits order before neither.
bool CompareSearchHits(const SearchHit& hit, const SearchHit& other);

// Inserts `hit` into `hits`, kept in ascending CompareSearchHits order, after every hit that
// does not order after it (equal hits keep their arrival order); gives its position.
size_t InsertByScore(std::vector<SearchHit>& hits, const SearchHit& hit);
