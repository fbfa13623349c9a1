#pragma once

#include "astro/chart/CChart.h"

// Sums of the scores (dignities) of the ten planets Sun to Pluto of a chart, by group.
struct FormulaScores {
  int Personal = 0;       // Sun to Mars
  int Social = 0;         // Jupiter and Saturn
  int Transpersonal = 0;  // Uranus to Pluto
  int Centre = 0;         // bodies on orbit 0 (in a cycle)
  int Outer = 0;          // bodies on any other orbit
  int Total = 0;          // all ten
};

// The sums of `chart`; Uranus, Neptune and Pluto count only where the formula type uses them.
FormulaScores SumFormulaScores(const CChart& chart);
