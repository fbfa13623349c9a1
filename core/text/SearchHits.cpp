#include "core/text/SearchHits.h"

#include <tuple>

bool CompareSearchHits(const SearchHit& hit, const SearchHit& other) {
  return std::tie(hit[1], hit[2], hit[3]) < std::tie(other[1], other[2], other[3]);
}
