// Speed of the grid control on the group window's table (target: 40 rows × 23 columns sized to
// their texts in under 10 ms, drawn into the back buffer in under 5 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "support/BenchApplication.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

constexpr int kRows = 40;
constexpr int kColumns = 23;

std::u16string Text(const std::string& text) {
  return QString::fromStdString(text).toStdU16String();
}

// The group table: a header row of bold titles, a name column, number columns and symbol
// columns, with every fifth row coloured and a selected row.
void FillTable(CTableWindow& table) {
  table.SetHeaderRow(true);
  table.SetRowMode(true);
  table.SetProportional(false);
  table.AddFont(8, u"Tahoma", false, false);
  table.AddFont(8, u"Tahoma", true, false);
  table.AddFont(12, u"Velmora", false, true);
  table.SetGridSize(kRows, kColumns);
  for (int column = 0; column < kColumns; ++column) {
    table.SetCellText(0, column, 1, Text("Кол. " + std::to_string(column)), false, 0);
  }
  for (int row = 1; row < kRows; ++row) {
    table.SetCellText(row, 0, 0, Text("Иванова Мария " + std::to_string(row)), false,
                      CTableWindow::kAlignLeft);
    for (int column = 1; column < kColumns; ++column) {
      if (column % 4 == 0) {
        table.SetCellChar(row, column, 2, char16_t(u'A' + (row + column) % 12));
      } else {
        table.SetCellNumber(row, column, 0, row * 37 + column * 11, false);
      }
    }
    if (row % 5 == 0) table.SetRowColor(row, 0xE0F0FF);
  }
  table.SetSelected(7, 0, true);
  for (int row : {1, 10, 20, 30}) table.AddThickLine(row);
}

void BM_AutoSize(benchmark::State& state) {
  EnsureBenchApplication();
  CTableWindow table;
  FillTable(table);
  table.AutoSize();
  table.Resize(table.ContentWidth(), table.ContentHeight());
  for (auto _ : state) {
    table.AutoSize();
    benchmark::DoNotOptimize(table.ContentWidth());
  }
}
BENCHMARK(BM_AutoSize)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
  EnsureBenchApplication();
  CTableWindow table;
  FillTable(table);
  table.AutoSize();
  table.Resize(table.ContentWidth(), table.ContentHeight());
  COstrelDC& surface = table.BackBuffer();
  for (auto _ : state) {
    surface.Fill(0xFFFFFFFF);
    table.Draw(surface, -1, -1, -1, -1);
    benchmark::DoNotOptimize(surface.Bits());
  }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

}  // namespace
