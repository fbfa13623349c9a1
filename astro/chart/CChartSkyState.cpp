/*
 * Copies signs and direction of motion from a sky state into the chart's formula bodies, and
 * compares two charts by counting their differences.
 */
#include "astro/chart/CChart.h"
#include "astro/ephemeris/ChartComputation.h"
#include "astro/sky/SkyState.h"

void CChart::SetSkyState(const SkyState& state) {
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    if (!IsFormulaBody(planet, Type)) continue;
    PlanetRec& body = Planets[planet];
    // Clears orbit, ruler and grid cell too, so nothing derived from the earlier sky stays beside
    // the new sign.
    body.Reset();
    body.Sign = static_cast<uint8_t>(state.Sign(planet));
    body.Retrograde = state.IsRetrograde(planet);
  }
}

bool CChart::SameSkyState(const CChart& other) const { return SkyStateChanges(*this, other) == 0; }
