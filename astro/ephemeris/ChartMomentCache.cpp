/*
 * Answers a repeated request from one stored chart instead of running ComputeChartAtMoment again.
 * InputsOf gathers what the computation depends on into one value; a request is served only when
 * that value equals the stored one, and the result is then copied field by field into the caller's
 * chart. A miss computes into the caller's chart itself and keeps a copy, replacing the earlier
 * result.
 */
#include "astro/ephemeris/ChartMomentCache.h"

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/chart/AstroOptions.h"
#include "astro/chart/AstroIds.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/sky/CenturyTableRange.h"

namespace {

// Every field ComputeChartAtMoment writes; of the bodies only what it computes of those of the
// type, so that what a body keeps through a reset (its mark among them) stays.
void CopyMomentFields(const CChart& from, CChart& to) {
  to.Work = from.Work;
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    // With a type of 7 or above, bodies 7..9 of the target keep their own values, just as a real
    // computation would leave them.
    if (!IsFormulaBody(planet, to.Type)) continue;
    const PlanetRec& computed = from.Planets[size_t(planet)];
    PlanetRec& body = to.Planets[size_t(planet)];
    body.Sign = computed.Sign;
    body.Retrograde = computed.Retrograde;
    body.PosDeg = computed.PosDeg;
    body.PosRad = computed.PosRad;
    body.Speed = computed.Speed;
    body.Dignity = computed.Dignity;
  }
  to.LocalMoment = from.LocalMoment;
  to.JulianDayUT = from.JulianDayUT;
  to.ZoneOffset = from.ZoneOffset;
  to.Latitude = from.Latitude;
  to.Longitude = from.Longitude;
  to.FormulaStart = from.FormulaStart;
  to.FormulaEnd = from.FormulaEnd;
  to.SkyStateIndex = from.SkyStateIndex;
  // A kept result has no uncomputed bodies, so this also clears marks an earlier failure left in
  // the target.
  to.UncomputedBodies = from.UncomputedBodies;
  to.BeyondEphemerisFiles = from.BeyondEphemerisFiles;
  to.PeriodUncomputed = from.PeriodUncomputed;
  to.LunarDayStart = from.LunarDayStart;
  to.LunarDayEnd = from.LunarDayEnd;
  to.LunarDay = from.LunarDay;
  to.MoonQuarter = from.MoonQuarter;
  to.MoonVoid = from.MoonVoid;
  to.MoonVoidStart = from.MoonVoidStart;
  to.MoonVoidEnd = from.MoonVoidEnd;
  to.FortuneSign = from.FortuneSign;
  to.FortunePos = from.FortunePos;
}

}  // namespace

ChartMomentCache::Inputs ChartMomentCache::InputsOf(const CChart& chart, const CDateTime& local,
                                                    bool moonRetro) {
  const VoidMoonCenturies& centuries = LoadedVoidMoonCenturies();
  Inputs inputs;
  inputs.local = local;
  inputs.moonRetro = moonRetro;
  // One body stands for the group 7..9. The type itself is not part of the inputs, so types 7 and
  // 8, which use the same bodies, share a result.
  inputs.septener = !IsFormulaBody(kUranus, chart.Type);
  inputs.zoneOffset = chart.ZoneOffset;
  inputs.zoneMode = chart.ZoneMode;
  inputs.latitude = chart.Latitude;
  inputs.longitude = chart.Longitude;
  inputs.formulaStart = chart.FormulaStart;
  inputs.formulaEnd = chart.FormulaEnd;
  inputs.solarTime = EngineOptions().SolarTime;
  inputs.fullCalc = EngineOptions().FullCalc;
  // Loading more tables can change where the period, the SkyStateIndex or the void Moon comes
  // from, so a result made before the load must not match afterwards.
  inputs.skyFirstYear = CenturyTablesFirstYear();
  inputs.skyLastYear = CenturyTablesLastYear();
  inputs.voidCenturies = centuries.Count();
  inputs.voidLowest = centuries.lowest;
  inputs.voidHighest = centuries.highest;
  return inputs;
}

bool ChartMomentCache::Holds(const CChart& chart, const CDateTime& local, bool moonRetro) const {
  return kept_.has_value() && kept_->inputs == InputsOf(chart, local, moonRetro);
}

bool ChartMomentCache::Compute(CChart& chart, const CDateTime& local, bool moonRetro) {
  // Taken before the computation, which rewrites the place and the period bounds in the chart.
  // After a moment outside the period, the same request therefore misses once more, since the
  // chart now holds new bounds; the result kept then serves the third request.
  Inputs inputs = InputsOf(chart, local, moonRetro);
  if (kept_.has_value() && kept_->inputs == inputs) {
    CopyMomentFields(kept_->result, chart);
    return kept_->outside;
  }
  // Dropped first, so that a computation that throws or leaves bodies uncomputed also leaves
  // nothing kept.
  kept_.reset();
  const bool outside = ComputeChartAtMoment(chart, local, moonRetro);
  // A failed computation is tried again the next time.
  if (chart.UncomputedBodies == 0) kept_.emplace(Kept{std::move(inputs), chart, outside});
  return outside;
}
