#pragma once

#include <cstdint>

class CChart;
class CTableWindow;

// The five tables of a record view and what they show of its chart.
struct RecordTables {
  CTableWindow& angles;    // "AN": a row per body, sign, degree, score and orbit
  CTableWindow& scores;    // "FR": score sums by group and their shares
  CTableWindow& years;     // "YR": age, birth year and the seven-year steps
  CTableWindow& period;    // "RN": start and end of the formula's time span
  CTableWindow& lunarDay;  // "DT": year and weekday rulers, lunar day
};

// Text colours of the tables (0x00BBGGRR).
inline constexpr uint32_t kRetrogradeColour = 0x0000FF;  // red
inline constexpr uint32_t kDirectColour = 0xFF0000;      // blue
inline constexpr uint32_t kGlyphBackground = 0xFFFFFF;   // white

// Sizes, fonts, header flags and fixed texts of the tables; `lunarDayBackground` is the
// colour behind "DT" (0x00BBGGRR).
void SetUpRecordTables(const RecordTables& tables, uint32_t lunarDayBackground);

// Fills the cells a refresh fills from `chart`. With `recompute` false (the bodies were moved
// by hand) "RN", the span of the computed formula, is cleared, while "DT" and "YR" still show
// the moment's rulers, lunar day and years; with `fullCalc` false the lunar day and "RN" are
// cleared. Bodies 7 to 9 keep their rows under types 7 and above. Every table is sized to its
// texts again.
void FillRecordTables(const RecordTables& tables, const CChart& chart, bool recompute,
                      bool fullCalc);
