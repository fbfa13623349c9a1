#include "astro/viewdata/CPlanetTally.h"

#include <algorithm>

int CPlanetTally::FindIndex(int planet, const PlanetRec& body) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const PlanetTallyEntry& entry = entries_[i];
    if (entry.Planet == planet && entry.Placement.SamePlacement(body, planet)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void CPlanetTally::Add(int planet, const PlanetRec& body) {
  const int found = FindIndex(planet, body);
  if (found >= 0) {
    ++entries_[found].Count;
    return;
  }
  PlanetTallyEntry entry;
  entry.Planet = static_cast<uint8_t>(planet);
  entry.Placement.Assign(body);
  entries_.push_back(std::move(entry));
}

bool CPlanetTally::Contains(int planet, const PlanetRec& body) const {
  const int found = FindIndex(planet, body);
  return found >= 0 && entries_[found].Count > 0;
}

void CPlanetTally::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const PlanetTallyEntry& a, const PlanetTallyEntry& b) {
                     if (a.Count != b.Count) return a.Count > b.Count;
                     if (a.Planet != b.Planet) return a.Planet < b.Planet;
                     return a.Placement.PlacementOrder(b.Placement, a.Planet);
                   });
}
