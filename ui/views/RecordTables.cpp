#include "ui/views/RecordTables.h"

#include <cmath>
#include <string>

#include "astro/chart/AstroNumbers.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "astro/formula/FormulaScores.h"
#include "core/time/DateTexts.h"
#include "core/text/Format.h"
#include "ui/app/CMainFrame.h"
#include "ui/blocks/UncomputedNotice.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

constexpr int kTextFont = 0;
constexpr int kGlyphFont = 1;
constexpr int kBoldFont = 1;  // of "YR"
constexpr int kAlign = CTableWindow::kAlignCentre;
constexpr char16_t kFortuneGlyph = 0xF0;
constexpr char16_t kFirstSignGlyph = 0x91;
constexpr int kYearSteps = 12;  // of seven years

// Shown for a place that could not be computed.
constexpr std::u16string_view kNoPosition = u"—";

void AddTextFont(CTableWindow& table) { table.AddFont(8, u"Tahoma", false, false); }

void AddSymbolFont(CTableWindow& table) {
  table.AddFont(12, kSymbolFace, false, SymbolFontIsPrivate());
}

void SetFlags(CTableWindow& table, bool headerRow, bool headerColumn, bool lines) {
  table.SetHeaderRow(headerRow);
  table.SetHeaderColumn(headerColumn);
  table.SetGridLines(lines);
}

void SetText(CTableWindow& table, int row, int column, int font, std::u16string_view text) {
  table.SetCellText(row, column, font, text, false, kAlign);
}

// Cell (row, column) of "YR" for the step-th year after birth (0 the age, 1 the birth year).
std::pair<int, int> YearCell(int step) {
  return step < 7 ? std::pair{step, 1} : std::pair{step - 7, 3};
}

std::u16string DayMonthTime(const CDateTime& moment) {
  return FormatDateTimeText(moment, true, true, false);
}

// The rulers are those of the birth date as the record gives it, in local time; they and the
// lunar day belong to the moment, whatever was done to the bodies.
void FillLunarDay(CTableWindow& table, const CChart& chart, bool fullCalc) {
  constexpr int kCells[] = {1, 3, 5};
  for (int column : kCells) table.ClearCell(0, column);
  SetText(table, 0, 1, kGlyphFont, chart.YearRulerGlyphText());
  SetText(table, 0, 3, kGlyphFont, chart.WeekdayGlyphText());
  if (!fullCalc || ChartUncomputed(chart)) return;
  if (chart.LunarDay == 0) {
    SetText(table, 0, 5, kTextFont, kNoPosition);
    return;
  }
  const CDateTime::Parts start = chart.LunarDayStart.GetParts();
  const CDateTime::Parts end = chart.LunarDayEnd.GetParts();
  SetText(
      table, 0, 5, kTextFont,
      FormatText(u"%d (с %02d.%02d %02d:%02d по %02d.%02d %02d:%02d)", chart.LunarDay, start.day,
                 start.month, start.hour, start.minute, end.day, end.month, end.hour, end.minute));
}

void FillPeriod(CTableWindow& table, const CChart& chart, bool recompute, bool fullCalc) {
  table.ClearCell(0, 1);
  table.ClearCell(1, 1);
  if (!recompute || !fullCalc) return;
  // A span from the century tables needs no ephemeris; a searched one does.
  if ((ChartUncomputed(chart) && chart.SkyStateIndex < 0) || chart.PeriodUncomputed) {
    SetText(table, 0, 1, kTextFont, kNoPosition);
    SetText(table, 1, 1, kTextFont, kNoPosition);
    return;
  }
  SetText(table, 0, 1, kTextFont, DayMonthTime(chart.FormulaStart));
  SetText(table, 1, 1, kTextFont, DayMonthTime(chart.FormulaEnd));
}

void FillAngleRow(CTableWindow& table, int row, char16_t glyph, uint8_t sign, double radians) {
  table.SetCellChar(row, 0, kGlyphFont, glyph);
  if (sign < kSignCount) {
    table.SetCellChar(row, 1, kGlyphFont, static_cast<char16_t>(kFirstSignGlyph + sign));
  } else {
    table.ClearCell(row, 1);
  }
  SetText(table, row, 2, kTextFont, FormatText(u"%d°", WholeDegrees(radians)));
}

// A row whose place could not be computed: the glyph, then a dash for the degree.
void FillUncomputedRow(CTableWindow& table, int row, char16_t glyph) {
  table.SetCellChar(row, 0, kGlyphFont, glyph);
  table.ClearCell(row, 1);
  SetText(table, row, 2, kTextFont, kNoPosition);
  table.ClearCell(row, 3);
  table.ClearCell(row, 4);
}

void FillAngles(CTableWindow& table, const CChart& chart) {
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    if (!IsFormulaBody(planet, chart.Type)) continue;
    const PlanetRec& body = chart.Planets[planet];
    const int row = planet + 1;
    if ((chart.UncomputedBodies & (1u << planet)) != 0) {
      FillUncomputedRow(table, row, PlanetGlyphCode(planet));
      table.SetCellColors(row, 0, kGlyphBackground, kDirectColour, false);
      continue;
    }
    FillAngleRow(table, row, PlanetGlyphCode(planet), body.Sign, body.PosRad);
    table.SetCellColors(row, 0, kGlyphBackground,
                        body.Retrograde ? kRetrogradeColour : kDirectColour, false);
    SetText(table, row, 3, kTextFont,
            FormatText(u"%d%c", body.Dignity, body.Retrograde ? u'R' : u' '));
    // The orbits are those of a formula that is not built without every body.
    if (ChartUncomputed(chart)) {
      table.ClearCell(row, 4);
    } else {
      SetText(table, row, 4, kTextFont, FormatText(u"%d", body.Orbit));
    }
  }
  const int row = kFortune + 1;
  // Fortune comes from the Sun, the Moon and the houses.
  if (ChartUncomputed(chart)) {
    FillUncomputedRow(table, row, kFortuneGlyph);
  } else {
    FillAngleRow(table, row, kFortuneGlyph, chart.FortuneSign, chart.FortunePos);
    SetText(table, row, 3, kTextFont, u"0");
    SetText(table, row, 4, kTextFont, u"0");
  }
  table.SetCellColors(row, 0, kDirectColour, kGlyphBackground, false);
}

void FillScores(CTableWindow& table, const CChart& chart) {
  // The sums are those of a formula that is not built without every body.
  if (ChartUncomputed(chart)) {
    for (int row = 1; row <= 6; ++row) {
      SetText(table, row, 1, kTextFont, kNoPosition);
      SetText(table, row, 2, kTextFont, kNoPosition);
    }
    return;
  }
  SetText(table, 6, 2, kTextFont, u"100");
  const FormulaScores sums = SumFormulaScores(chart);
  const int groups[] = {sums.Personal, sums.Social, sums.Transpersonal, sums.Centre, sums.Outer};
  for (int i = 0; i < 5; ++i) {
    const int row = i + 1;
    if (sums.Total == 0) {
      SetText(table, row, 1, kTextFont, u"0");
      SetText(table, row, 2, kTextFont, u"0");
      continue;
    }
    SetText(table, row, 1, kTextFont, FormatText(u"%d", groups[i]));
    const double share = groups[i] * (1.0 / sums.Total) * 100;
    SetText(table, row, 2, kTextFont, FormatTextComma(u"%5.1f", share));
  }
  SetText(table, 6, 1, kTextFont, FormatText(u"%d", sums.Total));
}

void FillYears(CTableWindow& table, const CChart& chart) {
  SetText(table, 0, 1, kTextFont, FormatText(u"%d", chart.AgeYears()));
  CDateTime birth = chart.LocalMoment;
  SetText(table, 1, 1, kTextFont, FormatText(u"%d", birth.GetYear()));
  for (int step = 2; step <= kYearSteps + 1; ++step) {
    birth.AddSpan(7, 0, 0, 0, 0, 0);
    const auto [row, column] = YearCell(step);
    SetText(table, row, column, kTextFont, FormatText(u"%d", birth.GetYear()));
  }
}

// Sizes every table to its texts.
void AutoSizeAll(const RecordTables& tables) {
  for (CTableWindow* table :
       {&tables.lunarDay, &tables.period, &tables.angles, &tables.scores, &tables.years}) {
    table->AutoSize();
  }
}

}  // namespace

void SetUpRecordTables(const RecordTables& tables, uint32_t lunarDayBackground) {
  CTableWindow& lunarDay = tables.lunarDay;
  lunarDay.SetGridSize(1, 6);
  AddTextFont(lunarDay);
  AddSymbolFont(lunarDay);
  SetFlags(lunarDay, false, false, false);
  lunarDay.SetProportional(false);
  lunarDay.SetBackground(lunarDayBackground);
  // Cut by the header's right end: the text ends in an ellipsis, whole in the view's tool tip.
  lunarDay.SetElidedAtEdge(true);
  SetText(lunarDay, 0, 0, kTextFont, u"Год:");
  SetText(lunarDay, 0, 2, kTextFont, u"День:");
  SetText(lunarDay, 0, 4, kTextFont, u"Лунный день:");

  CTableWindow& period = tables.period;
  period.SetGridSize(2, 2);
  AddTextFont(period);
  SetFlags(period, false, true, true);
  SetText(period, 0, 0, kTextFont, u"Время");
  SetText(period, 1, 0, kTextFont, u"ф-лы");

  CTableWindow& angles = tables.angles;
  angles.SetGridSize(16, 5);
  AddTextFont(angles);
  AddSymbolFont(angles);
  SetFlags(angles, true, false, true);
  const char16_t* headers[] = {u"Пл", u"Дом", u"Уг", u"С", u"Ор"};
  for (int column = 0; column < 5; ++column) SetText(angles, 0, column, kTextFont, headers[column]);

  CTableWindow& scores = tables.scores;
  scores.SetGridSize(7, 3);
  AddTextFont(scores);
  SetFlags(scores, true, true, true);
  SetText(scores, 0, 1, kTextFont, u"Балл");
  SetText(scores, 0, 2, kTextFont, u"%");
  const char16_t* groups[] = {u"Личные", u"Соц", u"Транс", u"Центр", u"Внеш", u"Всего"};
  for (int row = 1; row <= 6; ++row) SetText(scores, row, 0, kTextFont, groups[row - 1]);
  SetText(scores, 6, 2, kTextFont, u"100");

  CTableWindow& years = tables.years;
  years.SetGridSize(7, 4);
  AddTextFont(years);
  years.AddFont(8, u"Tahoma", true, false);
  SetFlags(years, false, false, true);
  const char16_t* first[] = {u"ТЖ", u"ГР", u"7", u"14", u"21", u"28", u"35"};
  const char16_t* second[] = {u"42", u"49", u"56", u"63", u"70", u"77", u"84"};
  for (int row = 0; row < 7; ++row) {
    SetText(years, row, 0, kBoldFont, first[row]);
    SetText(years, row, 2, kBoldFont, second[row]);
  }
  AutoSizeAll(tables);
}

void FillRecordTables(const RecordTables& tables, const CChart& chart, bool recompute,
                      bool fullCalc) {
  FillLunarDay(tables.lunarDay, chart, fullCalc);
  FillPeriod(tables.period, chart, recompute, fullCalc);
  FillAngles(tables.angles, chart);
  FillScores(tables.scores, chart);
  FillYears(tables.years, chart);
  AutoSizeAll(tables);
}
