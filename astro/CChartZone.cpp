/*
 * Works out the chart's zone offset from its own zone settings, longitude and local moment.
 */
#include "astro/CChart.h"
#include "astro/ZoneRules.h"

double CChart::EffectiveZoneOffset() const {
  return EffectiveZoneOffsetFor(ZoneMode, ZoneOffset, Longitude, LocalMoment);
}
