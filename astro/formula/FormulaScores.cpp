#include "astro/formula/FormulaScores.h"

FormulaScores SumFormulaScores(const CChart& chart) {
  FormulaScores sums;
  for (int planet = kSun; planet <= kPluto; ++planet) {
    if (!IsFormulaBody(planet, chart.Type)) continue;
    const PlanetRec& body = chart.Planets[planet];
    const int score = body.Dignity;
    sums.Total += score;
    if (planet <= kMars) {
      sums.Personal += score;
    } else if (planet <= kSaturn) {
      sums.Social += score;
    } else {
      sums.Transpersonal += score;
    }
    (body.Orbit == 0 ? sums.Centre : sums.Outer) += score;
  }
  return sums;
}
