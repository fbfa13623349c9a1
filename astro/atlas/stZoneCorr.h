#pragma once

#include <cstdint>

#include "core/time/CDateTime.h"

// One hour in days.
inline constexpr double kOneHourDays = 1.0 / 24.0;

// Whether daylight-saving rule `rule` (0 never, 1 1 April..1 October, 2 last Sunday of March
// 02:00..last Sunday of September 03:00, 3 last Sunday of March 02:00..last Sunday of October
// 03:00, 4 always) holds at the local moment; both bounds are included.
bool DstRuleHolds(int32_t rule, const CDateTime& moment);

// One entry of a zone correction group (24 bytes on file).
struct stZoneCorr {
  CDateTime Start{0};   // local moment from which the entry applies
  double Offset = 0.0;  // offset from Universal Time, days, east positive
  int32_t DstRule = 0;  // daylight-saving rule 0..4
  int32_t Reserved = 0;

  // Whether the entry's rule gives daylight saving at the local moment.
  bool IsDst(const CDateTime& moment) const { return DstRuleHolds(DstRule, moment); }
  // The offset at the local moment, days: one hour more under daylight saving.
  double OffsetAt(const CDateTime& moment) const;
};
