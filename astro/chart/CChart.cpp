/*
 * Builds, copies and gives access to the chart's data, leaving the astronomical computation to
 * other methods. A new chart starts with named bodies and neutral values, with both formula bounds
 * at its own moment.
 */
#include "astro/chart/CChart.h"

#include <algorithm>
#include <utility>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"

namespace {

// The bodies of a new chart, each with its English name from the start.
template <size_t... Body>
std::array<PlanetRec, kPlanetCount> NamedPlanets(std::index_sequence<Body...>) {
  // The index pack calls PlanetName once for each code from 0 to 14, so a body's array position
  // and its name agree.
  return {PlanetRec(PlanetName(int(Body), true))...};
}

}  // namespace

// FormulaStart and FormulaEnd copy LocalMoment, which works because LocalMoment is declared, and
// so initialised, before them.
CChart::CChart()
    : Work{},
      Planets(NamedPlanets(std::make_index_sequence<kPlanetCount>())),
      LocalMoment(DefaultMoment()),
      JulianDayUT(0.0),
      ZoneOffset(0.0),
      ZoneMode(0),
      Latitude(0.0),
      Longitude(0.0),
      Sex(0),
      LevelCount(10),
      FormulaStart(LocalMoment),
      FormulaEnd(LocalMoment),
      SkyStateIndex(-1),
      UncomputedBodies(0),
      BeyondEphemerisFiles(false),
      PeriodUncomputed(false),
      LunarDayStart(0),
      LunarDayEnd(0),
      LunarDay(0),
      MoonQuarter(0),
      MoonVoid(false),
      MoonVoidStart(0),
      MoonVoidEnd(0),
      FortuneSign(0),
      FortunePos(0.0),
      TailFlag(false),
      Type(kFormulaOwnership) {}

CChart CChart::CopyConstruct(const CChart& source) { return CChart(source); }

void CChart::Assign(const CChart& other) {
  if (this != &other) *this = other;
}

PlanetRec& CChart::Planet(int planet) {
  // A write through an invalid code changes the Fortune body, so callers should check the code
  // when that matters.
  return Planets[planet >= 0 && planet < kPlanetCount ? planet : kFortune];
}

const PlanetRec& CChart::Planet(int planet) const {
  return Planets[planet >= 0 && planet < kPlanetCount ? planet : kFortune];
}

void CChart::ResetPlanets() {
  for (PlanetRec& body : Planets) body.Reset();
}

int CChart::MaxOrbit() const {
  int largest = 0;
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    // Type decides which bodies count, so the result can change with Type even when the orbits do
    // not.
    if (IsFormulaBody(i, Type)) largest = std::max(largest, int(Planets[i].Orbit));
  }
  return largest;
}

CDateTime CChart::DefaultMoment() {
  // Worked out once: every new chart starts from it.
  static const CDateTime kMoment = [] {
    CDateTime moment(0);
    moment.Set(1899, 12, 30, 0, 0, 0, true, false);
    return moment;
  }();
  return kMoment;
}
