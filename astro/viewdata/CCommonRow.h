#pragma once

#include <cstdint>

#include "astro/chart/CChart.h"

// One row of the group and transit tables: a chart with its similarity counters.
class CCommonRow {
 public:
  // A default chart, index and counters 0, not checked.
  CCommonRow() = default;

  // A row holding a copy of `chart`, counters 0, not checked.
  static CCommonRow FromChart(const CChart& chart);

  // This row before `other` by table column: 0 centre, 1 orbit, 2 fictitious counter; 3 name
  // without letter case; 4 local moment; 5 age; 6 year-ruler glyph; 7 weekday glyph; 8 lunar
  // day; 9..22 the place of body column - 9. False for other columns.
  bool LessByColumn(const CCommonRow& other, int column) const;

  CChart Chart;            // the row's chart
  int32_t Index = 0;       // index of the row's record
  int32_t Centre = 0;      // centre matches
  int32_t Orbit = 0;       // orbit matches
  int32_t Fictitious = 0;  // fictitious matches
  uint8_t Checked = 0;     // the row carries a check mark
};
