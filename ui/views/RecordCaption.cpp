#include "ui/views/RecordCaption.h"

#include "astro/atlas/ZoneRules.h"
#include "astro/chart/CChart.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateTexts.h"

std::u16string DateLineText(const CChart& chart) {
  return FormatDateTimeText(chart.LocalMoment, false, true, true) + u" GMT(" +
         FormatZoneText(chart.EffectiveZoneOffset()) + u")";
}

std::u16string PlaceLineText(const CChart& chart) {
  const std::u16string coordinates = FormatCoordinate(chart.Latitude, u'n', u's') + u", " +
                                     FormatCoordinate(chart.Longitude, u'e', u'w');
  if (chart.Place.empty()) return coordinates;
  return chart.Place + u" (" + coordinates + u")";
}
