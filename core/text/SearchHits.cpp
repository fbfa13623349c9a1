#include "core/text/SearchHits.h"

#include <algorithm>
#include <tuple>

bool CompareSearchHits(const SearchHit& hit, const SearchHit& other) {
  return std::tie(hit[1], hit[2], hit[3]) < std::tie(other[1], other[2], other[3]);
}

size_t InsertByScore(std::vector<SearchHit>& hits, const SearchHit& hit) {
  const auto place = std::upper_bound(hits.begin(), hits.end(), hit, CompareSearchHits);
  const size_t position = size_t(place - hits.begin());
  hits.insert(place, hit);
  return position;
}
