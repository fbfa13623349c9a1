#pragma once

#include <cstdint>
#include <vector>

#include "astro/atlas/stZoneCorr.h"
#include "core/time/CDateTime.h"

// A zone correction group of the atlas: an id and its entries in ascending order of start.
class CZoneCorrGroup {
 public:
  uint32_t Id = 0;                  // group id, 1 and up (the zone mode of its towns)
  std::vector<stZoneCorr> Entries;  // ascending by start

  // The entry that applies at the local moment (the last one starting at or before it), or
  // null: none applies, or the moment is before the common era or in 1749 or earlier.
  const stZoneCorr* EntryAt(const CDateTime& moment) const;
  // The offset at the local moment, days; local mean time of `longitude` (degrees, east
  // positive) where no entry applies.
  double OffsetAt(const CDateTime& moment, double longitude) const;
  // Local mean time of `longitude`, days, plus one hour when the applying entry's rule gives
  // daylight saving.
  double LmtOffsetAt(const CDateTime& moment, double longitude) const;
};

// Local mean time of `longitude` (degrees, east positive) as an offset in days.
inline double LocalMeanTimeOffset(double longitude) { return longitude / 360.0; }
