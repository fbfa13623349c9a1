/*
 * Answers table questions about one chart by handing its body or its local date to the shared
 * placement and glyph functions.
 */
#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "core/time/DateTexts.h"

bool CChart::SamePlacementAt(int index, const PlanetRec& other) const {
  return Planet(index).SamePlacement(other, index);
}

std::u16string CChart::YearRulerGlyphText() const {
  return YearRulerGlyph(LocalMoment.GetYear(), LocalMoment.IsAD());
}

std::u16string CChart::WeekdayGlyphText() const {
  const CDateTime::Parts p = LocalMoment.GetParts();
  // The leading "::" picks the free function; without it the name would find this member, which
  // takes no arguments.
  return ::WeekdayGlyphText(p.year, p.month, p.day, p.ad);
}

uint8_t CChart::YearRulerGlyphCode() const {
  return ::YearRulerGlyphCode(LocalMoment.GetYear(), LocalMoment.IsAD());
}

uint8_t CChart::WeekdayGlyphCode() const {
  const CDateTime::Parts p = LocalMoment.GetParts();
  return uint8_t(WeekdayGlyph(p.year, p.month, p.day, p.ad));
}
