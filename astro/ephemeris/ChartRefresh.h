#pragma once

#include "astro/chart/CChart.h"
#include "core/time/CDateTime.h"

// The computation a record view makes when its date or place changed.

// Moscow, where a chart without a place is computed.
inline constexpr double kDefaultPlaceLatitude = 55.75;               // degrees north
inline constexpr double kDefaultPlaceLongitude = 37.61666666666667;  // degrees east

// Gives a chart whose latitude and longitude are both exactly 0 (no place set) the default
// place; a place on the equator or the prime meridian alone keeps its coordinates.
void ApplyDefaultPlace(CChart& chart);

// Computes `chart` for the local moment `local` under its stored zone offset and place: the
// bodies with their dignities, and with "Full Calc" the Moon phase, lunar day and Fortune. A
// new formula period is found only when `local` lies outside the chart's current period
// (bounds excluded). With `moonRetro` the void-of-course Moon is looked up and, when void,
// the Moon is marked retrograde. True when the moment was outside the old period.
bool ComputeChartAtMoment(CChart& chart, const CDateTime& local, bool moonRetro);
