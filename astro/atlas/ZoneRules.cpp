#include "astro/atlas/ZoneRules.h"

#include <cmath>

#include "astro/chart/AstroOptions.h"
#include "astro/atlas/AtlasTables.h"
#include "core/text/Format.h"

bool DefaultDstAt(const CDateTime& moment) { return DstRuleHolds(1, moment); }

double OffsetWithDefaultDst(double offset, const CDateTime& moment) {
  return offset + (DefaultDstAt(moment) ? kOneHourDays : 0.0);
}

double LmtWithDefaultDst(double longitude, const CDateTime& moment) {
  return OffsetWithDefaultDst(LocalMeanTimeOffset(longitude), moment);
}

const CZoneCorrGroup* FindZoneGroup(uint32_t id) {
  for (const CZoneCorrGroup& group : AtlasZoneGroups()) {
    if (group.Id == id) return &group;
  }
  return nullptr;
}

double EffectiveZoneOffsetFor(int32_t zoneMode, double offset, double longitude,
                              const CDateTime& moment) {
  const bool solar = EngineOptions().SolarTime;
  if (zoneMode == 0) return offset;
  if (zoneMode == -1) {
    return solar && longitude != 0.0 ? LmtWithDefaultDst(longitude, moment)
                                     : OffsetWithDefaultDst(offset, moment);
  }
  const CZoneCorrGroup* group = FindZoneGroup(static_cast<uint32_t>(zoneMode));
  if (group == nullptr) {
    if (AtlasZoneGroups().empty()) return offset;
    group = &AtlasZoneGroups().front();
  }
  return solar ? group->LmtOffsetAt(moment, longitude) : group->OffsetAt(moment, longitude);
}

std::u16string FormatZoneText(double offset) {
  // A hair over one half so that halves the day fraction cannot hold exactly still go up.
  const long long minutes =
      static_cast<long long>(std::floor(std::fabs(offset) * 24.0 * 60.0 + 0.5 + 1e-9));
  const char16_t* sign = offset < 0.0 && minutes != 0 ? u"-" : u"+";
  return FormatText(u"%s%d:%02d", sign, static_cast<int>(minutes / 60),
                    static_cast<int>(minutes % 60));
}
