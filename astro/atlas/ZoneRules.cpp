/*
 * Works out a moment's offset from Universal Time, in days, and converts such offsets to and from
 * typed text. EffectiveZoneOffsetFor chooses by zone mode between the stated offset, the default
 * daylight-saving rule and a correction group from the atlas tables, with the solar time option
 * turning to local mean time. TypedZoneOffset and SteppedZoneOffset share one reader, so both take
 * the same limits on hours and minutes.
 */
#include "astro/atlas/ZoneRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "astro/chart/AstroOptions.h"
#include "astro/atlas/AtlasTables.h"
#include "core/text/Format.h"
#include "core/text/NumberReaders.h"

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
    // Longitude 30 gives 30/360 of a day, two hours, before the daylight-saving hour; at longitude
    // 0 the stated offset stands.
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
  // A small negative offset that rounds to zero minutes shows as "+0:00": -0.0003 day is only 0.43
  // minute.
  const char16_t* sign = offset < 0.0 && minutes != 0 ? u"-" : u"+";
  return FormatText(u"%s%d:%02d", sign, static_cast<int>(minutes / 60),
                    static_cast<int>(minutes % 60));
}

namespace {

// The sign, hours and minutes of a typed zone.
struct stTypedZone {
  int sign = 1;
  int hours = 0;
  int minutes = 0;
  double Offset() const { return sign * (hours + minutes / 60.0) / 24.0; }
};

int64_t LeadingNumber(std::u16string_view text) {
  const size_t at = text.find_first_not_of(u" \t");
  if (at == std::u16string_view::npos) return 0;
  size_t end = 0;
  return ParseIntW(text.substr(at), end);
}

stTypedZone ReadTypedZone(std::u16string_view text) {
  stTypedZone zone;
  const size_t at = text.find_first_not_of(u" \t");
  // The sign is read from the text because the hour number of "-0:30" is 0 and loses it.
  if (at != std::u16string_view::npos && text[at] == u'-') zone.sign = -1;
  const int64_t hours = LeadingNumber(text);
  zone.hours = int(std::min<int64_t>(hours < 0 ? -hours : hours, 12));
  const size_t colon = text.find(u':');
  if (colon != std::u16string_view::npos) {
    const int64_t minutes = LeadingNumber(text.substr(colon + 1));
    // Minutes out of range are dropped, not cut to the limit as the hours are, so "5:75" means
    // 5:00.
    zone.minutes = minutes >= 0 && minutes <= 59 ? int(minutes) : 0;
  }
  return zone;
}

}  // namespace

double TypedZoneOffset(std::u16string_view text) { return ReadTypedZone(text).Offset(); }

bool SteppedZoneOffset(std::u16string_view text, int delta, double& offset) {
  const stTypedZone zone = ReadTypedZone(text);
  const int signedHours = zone.sign * zone.hours;
  if (delta < 0 ? signedHours >= 12 : signedHours < -11) return false;
  // The sign covers the minutes too: "-3:30" with `delta` 1 goes from -3.5/24 to -4.5/24.
  offset = zone.Offset() + (delta < 0 ? 1.0 : -1.0) / 24.0;
  return true;
}
