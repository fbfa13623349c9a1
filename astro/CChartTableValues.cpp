/*
 * Hands the chart's own planet, or the date parts of its local moment, to functions that compare
 * placements and make glyph texts.
 */
#include "astro/AstroTables.h"
#include "astro/CChart.h"
#include "core/DateTexts.h"

bool CChart::SamePlacementAt(int index, const PlanetRec& other) const {
  return Planet(index).SamePlacement(other, index);
}

std::u16string CChart::YearRulerGlyphText() const {
  return YearRulerGlyph(LocalMoment.GetYear(), LocalMoment.IsAD());
}

std::u16string CChart::WeekdayGlyphText() const {
  int year, month, day, hour, minute, second;
  bool ad;
  LocalMoment.Get(year, month, day, hour, minute, second, ad);
  // Without the leading "::" the name would find this member instead.
  return ::WeekdayGlyphText(year, month, day, ad);
}
