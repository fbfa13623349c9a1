#include "ui/views/RecordCaption.h"

#include <cmath>

#include "astro/chart/CChart.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateTexts.h"

std::u16string ZoneOffsetText(double days) {
  const double hours = days * 24.0;
  const double absolute = std::fabs(hours);
  int whole = static_cast<int>(absolute);
  int minutes = static_cast<int>(std::round((absolute - whole) * 60.0));
  if (minutes >= 60) {
    ++whole;
    minutes -= 60;
  }
  std::u16string text(1, hours < 0 ? u'-' : u'+');
  for (char c : std::to_string(whole)) text += static_cast<char16_t>(c);
  text += u':';
  text += static_cast<char16_t>(u'0' + minutes / 10);
  text += static_cast<char16_t>(u'0' + minutes % 10);
  return text;
}

std::u16string DateLineText(const CChart& chart) {
  return FormatDateTimeText(chart.LocalMoment, false, true, true) + u" GMT(" +
         ZoneOffsetText(chart.EffectiveZoneOffset()) + u")";
}

std::u16string PlaceLineText(const CChart& chart) {
  return chart.Place + u" (" + FormatCoordinate(chart.Latitude, u'n', u's') + u", " +
         FormatCoordinate(chart.Longitude, u'e', u'w') + u")";
}
