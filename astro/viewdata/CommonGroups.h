#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "astro/chart/PlanetRec.h"
#include "astro/viewdata/CCommonRow.h"
#include "astro/viewdata/CPlanetTally.h"

// Rows of a group table that share the place of a key body (key 127: the rows sharing none).
struct CommonGroup {
  static constexpr uint8_t kNoKey = 127;
  uint8_t KeyBody = kNoKey;  // body code, or kNoKey
  PlanetRec KeyPlacement;    // the shared place of the key body
  std::vector<int> Rows;     // indices into the table's rows
};

// Whether the group tables count body `planet`: 0..13, without Uranus to Pluto for the
// septener.
bool CountedBody(int planet, bool septener);

// Tallies the places of the bodies of `rows[members]` into `tally` (emptied first, sorted at
// the end), leaving out body `excluded` (-1: none) and, with a `reference`, the bodies whose
// place equals it by the excluded body's rule. With `regroup` the members are reordered: for
// each tally entry in turn, the members whose body has the entry's place move, keeping their
// order, to the front behind those moved before.
void TallyPlacements(const std::vector<CCommonRow>& rows, std::vector<int>& members,
                     CPlanetTally& tally, int excluded, const PlanetRec* reference, bool regroup,
                     bool septener);

// The statistics' groups of `rows`: with `tally` the tally of all rows, one group for each place
// met at least twice (in tally order) holding the rows of that place, regrouped by their other
// places; then, when not empty, the group of the rows with no repeated place.
std::vector<CommonGroup> GroupCommonRows(const std::vector<CCommonRow>& rows, CPlanetTally& tally,
                                         bool septener);

// Sorts `items[lo..hi]` ascending by `less` with the table's quicksort: the middle item's copy
// as pivot; items of equal keys are swapped, so equal items may change places.
template <class T, class Less>
void QuickSortRows(std::vector<T>& items, int lo, int hi, const Less& less) {
  if (lo >= hi || lo < 0 || hi >= int(items.size())) return;
  const T pivot = items[size_t((lo + hi) / 2)];
  int i = lo;
  int j = hi;
  do {
    while (i < hi && less(items[size_t(i)], pivot)) ++i;
    while (j > lo && less(pivot, items[size_t(j)])) --j;
    if (j < i) break;
    std::swap(items[size_t(i)], items[size_t(j)]);
    ++i;
    --j;
  } while (j >= i);
  if (lo < j) QuickSortRows(items, lo, j, less);
  if (i < hi) QuickSortRows(items, i, hi, less);
}
