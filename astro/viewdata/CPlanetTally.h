#pragma once

#include <cstdint>
#include <vector>

#include "astro/chart/PlanetRec.h"

// One counted place of a body.
struct PlanetTallyEntry {
  int32_t Count = 0;    // further occurrences of the place (0 for a single one)
  uint8_t Planet = 0;   // body code
  PlanetRec Placement;  // a copy of the body as first met
};

// A tally of equal places of bodies over several charts.
class CPlanetTally {
 public:
  // Counts one more occurrence of the place of `body` (code `planet`), or appends it with
  // count 0 when no entry holds the same place (PlanetRec::SamePlacement).
  void Add(int planet, const PlanetRec& body);
  // True when an entry of the same place exists with a count above 0.
  bool Contains(int planet, const PlanetRec& body) const;
  // Orders the entries by count (highest first), then body code, then PlanetRec::PlacementOrder.
  void Sort();

  // The entries in their current order.
  const std::vector<PlanetTallyEntry>& Entries() const { return entries_; }

 private:
  // Index of the entry of the same place, or -1.
  int FindIndex(int planet, const PlanetRec& body) const;

  std::vector<PlanetTallyEntry> entries_;
};
