/*
 * Feeds the chart's own zone mode, stated offset, longitude and local moment to the shared zone
 * rules.
 */
#include "astro/chart/CChart.h"
#include "astro/atlas/ZoneRules.h"

double CChart::EffectiveZoneOffset() const {
  return EffectiveZoneOffsetFor(ZoneMode, ZoneOffset, Longitude, LocalMoment);
}
