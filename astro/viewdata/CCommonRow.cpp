#include "astro/viewdata/CCommonRow.h"

#include "core/text/LetterCase.h"

namespace {

constexpr int kFirstBodyColumn = 9;
constexpr int kLastBodyColumn = 22;

char16_t FirstChar(const std::u16string& text) { return text.empty() ? u'\0' : text.front(); }

}  // namespace

CCommonRow CCommonRow::FromChart(const CChart& chart) {
  CCommonRow row;
  row.Chart.Assign(chart);
  return row;
}

bool CCommonRow::LessByColumn(const CCommonRow& other, int column) const {
  switch (column) {
    case 0:
      return Centre < other.Centre;
    case 1:
      return Orbit < other.Orbit;
    case 2:
      return Fictitious < other.Fictitious;
    case 3:
      return CompareNoCase(Chart.Name, other.Chart.Name) < 0;
    case 4:
      return Chart.LocalMoment < other.Chart.LocalMoment;
    case 5:
      return Chart.AgeYears() < other.Chart.AgeYears();
    case 6:
      return FirstChar(Chart.YearRulerGlyphText()) < FirstChar(other.Chart.YearRulerGlyphText());
    case 7:
      return FirstChar(Chart.WeekdayGlyphText()) < FirstChar(other.Chart.WeekdayGlyphText());
    case 8:
      return Chart.LunarDay < other.Chart.LunarDay;
    default:
      break;
  }
  if (column < kFirstBodyColumn || column > kLastBodyColumn) return false;
  const int planet = column - kFirstBodyColumn;
  return Chart.Planet(planet).PlacementOrder(other.Chart.Planet(planet), planet);
}
