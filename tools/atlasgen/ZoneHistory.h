#pragma once

#include <string>
#include <vector>

#include "astro/atlas/stZoneCorr.h"

// The correction entries of IANA zone `zoneId` from tzdata: one at each change from the zone's
// first change away from local mean time through 2099, each starting at the local wall-clock
// time just before its change; a one-hour daylight saving is the standard offset with rule 4,
// any other offset is itself with rule 0. Runs of years that rule 1, 2 or 3 matches exactly
// become one entry with that rule. Empty for an unknown zone.
std::vector<stZoneCorr> ZoneHistory(const std::string& zoneId);
