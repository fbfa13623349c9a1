/*
 * Brings a chart to a new moment in a fixed order: place, moment, bodies, then the void Moon.
 * Outside the old period ComputeChart does the full work; inside it computes the bodies alone, and
 * the dignities and lunar fields are added here.
 */
#include "astro/ephemeris/ChartRefresh.h"

#include <swephexp.h>

#include <mutex>

#include "astro/chart/AstroOptions.h"
#include "astro/chart/AstroTables.h"
#include "astro/ephemeris/ChartComputation.h"
#include "astro/ephemeris/ChartLock.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/aspects/VoidMoonQueries.h"

namespace {

constexpr double kObserverAltitude = 100.0;  // metres

}  // namespace

void ApplyDefaultPlace(CChart& chart) {
  if (chart.Latitude != 0.0 || chart.Longitude != 0.0) return;
  chart.Latitude = kDefaultPlaceLatitude;
  chart.Longitude = kDefaultPlaceLongitude;
}

bool ComputeChartAtMoment(CChart& chart, const CDateTime& local, bool moonRetro) {
  ApplyDefaultPlace(chart);
  // Decided before ComputeChart, which may replace these bounds. A moment equal to either bound
  // counts as outside.
  const bool outside = !(local > chart.FormulaStart && local < chart.FormulaEnd);
  chart.SetMoment(local, chart.ZoneOffset);
  // ComputeChart takes this lock again, which its re-entrance allows.
  std::lock_guard lock(ChartLock());
  swe_set_topo(chart.Longitude, chart.Latitude, kObserverAltitude);
  ComputeChart(chart, outside);
  if (!outside) {
    // The bodies are new, so their dignities are too.
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      PlanetRec& body = chart.Planets[planet];
      if (IsFormulaBody(planet, chart.Type) && body.Sign != kNoSign)
        body.Dignity = BodyDignity(planet, body.Sign);
    }
    if (EngineOptions().FullCalc) {
      chart.MoonQuarter = MoonPhaseQuarter(chart.JulianDayUT);
      chart.UpdateLunarDay();
      ComputeHousesAndRises(chart);
    }
  }
  chart.MoonVoid = false;
  if (moonRetro) {
    chart.MoonVoid = IsMoonVoidOfCourse(chart.LocalMoment, chart.EffectiveZoneOffset(),
                                        chart.MoonVoidStart, chart.MoonVoidEnd);
    // Set after ComputeChart, which would otherwise overwrite the mark from the Moon's speed.
    if (chart.MoonVoid) chart.Planets[kMoon].Retrograde = true;
  }
  return outside;
}
