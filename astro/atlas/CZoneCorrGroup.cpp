/*
 * Picks the entry that governs a local moment and turns it, or the longitude when there is none,
 * into an offset from Universal Time in days.
 */
#include "astro/atlas/CZoneCorrGroup.h"

const stZoneCorr* CZoneCorrGroup::EntryAt(const CDateTime& moment) const {
  if (!moment.IsAD() || moment.GetYear() <= 1749) return nullptr;
  // Entries ascend by start, so the first hit from the back is the latest one already begun.
  for (auto entry = Entries.rbegin(); entry != Entries.rend(); ++entry) {
    if (entry->Start.IsNotAfter(moment)) return &*entry;
  }
  return nullptr;
}

double CZoneCorrGroup::OffsetAt(const CDateTime& moment, double longitude) const {
  const stZoneCorr* entry = EntryAt(moment);
  return entry ? entry->OffsetAt(moment) : LocalMeanTimeOffset(longitude);
}

double CZoneCorrGroup::LmtOffsetAt(const CDateTime& moment, double longitude) const {
  const stZoneCorr* entry = EntryAt(moment);
  const bool dst = entry != nullptr && entry->IsDst(moment);
  return LocalMeanTimeOffset(longitude) + (dst ? kOneHourDays : 0.0);
}
