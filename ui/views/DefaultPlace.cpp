#include "ui/views/DefaultPlace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "astro/ephemeris/ChartRefresh.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateReaders.h"
#include "platform/Clock.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;
// The widest zone correction, in days (14 hours).
constexpr double kMaxZoneDays = 14.0 / 24.0;

// Degrees of the stored coordinate `name` (empty: 0).
double StoredCoordinate(std::u16string_view name) {
  std::u16string text = RegReadString(name, u"");
  return ParseLatLonText(text);
}

// The correction of "Def Hour Delta" in days: the first character is the sign, the rest a time.
// Never stored: the system's own offset now, so that a new record is the moment it shows.
double StoredCorrection() {
  const std::u16string text = RegReadString(kRegDefHourDelta, u"");
  if (text.empty()) {
    constexpr double kSecondsPerMinute = 60.0;
    const double minutes = std::round(platform::LocalNow().utcOffset / kSecondsPerMinute);
    return minutes / kMinutesPerDay;
  }
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  ParseTimeText(std::u16string_view(text).substr(1), hours, minutes, seconds);
  const double days = (minutes / 60.0 + hours) / 24.0;
  return text[0] == u'-' ? -days : days;
}

}  // namespace

ChosenPlace ReadDefaultPlace() {
  ChosenPlace place;
  place.latitude = StoredCoordinate(kRegDefLat);
  place.longitude = StoredCoordinate(kRegDefLon);
  if (place.latitude == 0.0 && place.longitude == 0.0) {
    place.latitude = kDefaultPlaceLatitude;
    place.longitude = kDefaultPlaceLongitude;
  }
  place.place = RegReadString(kRegDefTown, u"");
  // -1 the rule, 0 as stated, else an atlas group; nothing below -1 is a zone entry.
  place.zoneMode = RegReadIntWithin(kRegDefTimeIndex, -1, INT_MAX, 0);
  // Hand-edited values are kept within the Earth's: a zone within 14 hours.
  place.latitude = std::clamp(place.latitude, -90.0, 90.0);
  place.longitude = std::clamp(place.longitude, -180.0, 180.0);
  place.zoneOffset = std::clamp(StoredCorrection(), -kMaxZoneDays, kMaxZoneDays);
  return place;
}

void WriteDefaultPlace(const ChosenPlace& place) {
  RegWriteInt(kRegDefTimeIndex, place.zoneMode);
  RegWriteString(kRegDefTown, place.place);
  const double days = std::fabs(place.zoneOffset);
  const int minutes = int(std::lround((days - std::floor(days)) * kMinutesPerDay)) % kMinutesPerDay;
  RegWriteString(kRegDefHourDelta, FormatText(u"%c%02d:%02d:00", place.zoneOffset < 0 ? u'-' : u'+',
                                              minutes / 60, minutes % 60));
  RegWriteString(kRegDefLat, FormatCoordinate(place.latitude, u'n', u's'));
  RegWriteString(kRegDefLon, FormatCoordinate(place.longitude, u'e', u'w'));
}
