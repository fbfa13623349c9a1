#include "astro/formula/FormulaKeys.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "astro/chart/CChart.h"
#include "astro/formula/FormulaSimilarity.h"
#include "astro/records/CRecordBase.h"

namespace {

constexpr int kComparedBodies = 14;

bool Bit(uint16_t bits, int index) { return ((bits >> index) & 1u) != 0; }

// A hit that orders after `other` in InsertByScore's array: higher scores, and of equal scores
// the one that came later.
bool Better(const SearchHit& hit, const SearchHit& other) {
  return std::tie(hit[1], hit[2], hit[3], hit[0]) > std::tie(other[1], other[2], other[3], other[0]);
}

}  // namespace

stFormulaKey FormulaKeyOf(const CChart& chart) {
  stFormulaKey key;
  for (int planet = 0; planet < kComparedBodies; ++planet) {
    const PlanetRec& body = chart.Planets[size_t(planet)];
    key.Owner[size_t(planet)] = int8_t(std::clamp(body.OrbitOwner(planet), -128, 127));
    key.Ruler[size_t(planet)] = body.Ruler;
    key.Sign[size_t(planet)] = body.Sign;
    key.Dignity[size_t(planet)] = int8_t(std::clamp(body.Dignity, -128, 127));
    if (body.Retrograde) key.Retrograde |= uint16_t(1u << planet);
  }
  return key;
}

std::vector<stFormulaKey> BuildFormulaKeys(const CRecordBase& base) {
  std::vector<stFormulaKey> keys;
  keys.reserve(size_t(base.Count()));
  // The records lie 2.9 KB apart and each body of one in a cache line of its own: the lines of a
  // record a few ahead are asked for while this one is read, else every body waits for memory.
  constexpr int kAhead = 4;
  const int count = base.Count();
  for (int index = 0; index < count; ++index) {
    if (index + kAhead < count) {
      for (const PlanetRec& body : base.At(index + kAhead).Chart.Planets) __builtin_prefetch(&body);
    }
    keys.push_back(FormulaKeyOf(base.At(index).Chart));
  }
  return keys;
}

CloseFormulaQuery::CloseFormulaQuery(const CChart& reference) : reference_(FormulaKeyOf(reference)) {
  for (int planet = 0; planet < kComparedBodies; ++planet) {
    weight_[size_t(planet)] = int8_t(CentreWeight(reference.Planet(planet)));
    if (FictitiousForSimilarity(planet, reference.Type)) {
      fictitious_ |= uint16_t(1u << planet);
    } else if (reference_.Owner[size_t(planet)] == 0) {
      centreWeight_ += weight_[size_t(planet)];
    } else {
      ++orbitBodies_;
    }
  }
}

SearchHit CloseFormulaQuery::Score(const stFormulaKey& key) const {
  int centre = 0, orbit = 0, fict = 0, otherWeight = 0;
  const uint16_t sameRetrograde = uint16_t(~(reference_.Retrograde ^ key.Retrograde));
  for (size_t planet = 0; planet < size_t(kComparedBodies); ++planet) {
    const int same = Bit(sameRetrograde, int(planet)) ? 1 : 0;
    if (Bit(fictitious_, int(planet))) {
      if (reference_.Ruler[planet] == key.Ruler[planet]) fict += 1 + same;
      continue;
    }
    const int ownerA = reference_.Owner[planet];
    const int ownerB = key.Owner[planet];
    if (ownerB == 0) otherWeight += weight_[planet];
    if (ownerA != ownerB) continue;
    int match = 1;
    if (reference_.Ruler[planet] == key.Ruler[planet]) {
      match = 4;
    } else if (reference_.Sign[planet] == key.Sign[planet]) {
      match = 3;
    } else if (reference_.Dignity[planet] == key.Dignity[planet]) {
      match = 2;
    }
    if (ownerA > 0) {
      orbit += match + same;
    } else if (ownerA == 0) {
      centre += (match + same) * weight_[planet];
    }
  }
  return SimilarityOfSums(centre, orbit, fict, centreWeight_, otherWeight, orbitBodies_);
}

std::vector<SearchHit> BestCloseFormulas(const CChart& reference,
                                         std::span<const stFormulaKey> keys, size_t limit) {
  const CloseFormulaQuery query(reference);
  std::vector<SearchHit> hits;
  for (size_t index = 0; index < keys.size(); ++index) {
    SearchHit hit = query.Score(keys[index]);
    if (hit[1] + hit[2] < kCloseFormulaThreshold) continue;
    hit[0] = int32_t(index);
    hits.push_back(hit);
  }
  const size_t kept = std::min(limit, hits.size());
  std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(kept), hits.end(), Better);
  hits.resize(kept);
  return hits;
}
