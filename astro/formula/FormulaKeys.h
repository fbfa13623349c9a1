#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/text/SearchHits.h"

class CChart;
class CRecordBase;

// What the similarity reads of one compared chart, packed: per body 0..13 its orbit owner,
// ruler, sign and dignity, and the retrograde flags as bits.
struct stFormulaKey {
  std::array<int8_t, 14> Owner{};     // PlanetRec::OrbitOwner
  std::array<uint8_t, 14> Ruler{};    // PlanetRec::Ruler
  std::array<uint8_t, 14> Sign{};     // PlanetRec::Sign
  std::array<int8_t, 14> Dignity{};   // PlanetRec::Dignity
  uint16_t Retrograde = 0;            // bit j: body j is retrograde
};

// The key of `chart`'s formula.
stFormulaKey FormulaKeyOf(const CChart& chart);

// The keys of every record of `base`, in base order.
std::vector<stFormulaKey> BuildFormulaKeys(const CRecordBase& base);

// The reference side of a close-formula search, worked out once: scores keys as
// FormulaSimilarity(reference, keyed chart) scores charts.
class CloseFormulaQuery {
 public:
  explicit CloseFormulaQuery(const CChart& reference);

  // The similarity of the keyed chart to the reference (index 0).
  SearchHit Score(const stFormulaKey& key) const;

 private:
  stFormulaKey reference_;
  std::array<int8_t, 14> weight_{};  // centre weight of each body, from the reference
  uint16_t fictitious_ = 0;          // bit j: body j counts only among the fictitious bodies
  int centreWeight_ = 0;             // weight of the reference's centre
  int orbitBodies_ = 0;              // reference bodies on a foreign orbit
};

// Least centre + orbit score of a close formula.
inline constexpr int kCloseFormulaThreshold = 51;

// The close formulas of `reference` among `keys` (centre + orbit at least the threshold), the
// best first, at most `limit`: the last `limit` hits, from the end, of the array that
// InsertByScore builds from every hit in key order. Index 0 of a hit is its key's index.
std::vector<SearchHit> BestCloseFormulas(const CChart& reference,
                                         std::span<const stFormulaKey> keys, size_t limit);
