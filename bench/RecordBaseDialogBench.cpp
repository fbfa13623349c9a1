// Speed of the record base dialog (targets: selecting a base of 10,000 records, read and listed,
// under 500 ms; moving the selection one record, with the sky state, the formula and the
// redraw, under 5 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QTreeWidget>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/Registry.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"
#include "support/BenchApplication.h"
#include "support/BenchScratch.h"
#include "support/BenchArchive.h"
#include "ui/dialogs/IDbViewDlg.h"
#include "ui/dialogs/ReportList.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 10000;

// In the run's home (the dialog stores its folder, columns and place there) a folder "bases"
// holding one base of kRecords own lines, 1950 to 2049; "ZET Base" names it.
void PrepareHome() {
  static const bool ready = [] {
    const fs::path home = BenchScratchFolder();
    fs::create_directories(home / "bases");
    std::u16string text;
    for (int index = 0; index < kRecords; ++index) {
      text += FormatText(u"Персона %05d;%02d.%02d.%04d ;%02d:%02d:00;+03:00:00;Москва;55n45;37e37;%s;"
                         u"заметка %d;;\n",
                         index, 1 + index % 28, 1 + index % 12, 1950 + index % 100, index % 24,
                         index % 60, index % 2 != 0 ? u"М" : u"Ж", index);
    }
    std::ofstream(home / "bases" / "big.zbs", std::ios::binary) << ToCp1251(text);
    RegWriteString(u"ZET Base", platform::FromOsPath((home / "bases").string()));
    return true;
  }();
  (void)ready;
}

// A shown dialog over `host` with the base not yet read.
void Show(IDbViewDlg& dialog) {
  dialog.resize(900, 600);
  dialog.show();
}

void BM_SelectABaseOf10000Records(benchmark::State& state) {
  PrepareHome();
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  QWidget host;
  for (auto _ : state) {
    state.PauseTiming();
    auto dialog = std::make_unique<IDbViewDlg>(&host);
    Show(*dialog);
    QTreeWidgetItem* base = dialog->Tree().topLevelItem(0);
    state.ResumeTiming();
    dialog->Tree().setCurrentItem(base);
    benchmark::DoNotOptimize(dialog->List().RowCount());
    state.PauseTiming();
    if (dialog->List().RowCount() != kRecords) state.SkipWithError("the base was not listed");
    dialog.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectABaseOf10000Records)->Unit(benchmark::kMillisecond);

void BM_MoveTheSelectionOneRecord(benchmark::State& state) {
  PrepareHome();
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  QWidget host;
  IDbViewDlg dialog(&host);
  Show(dialog);
  dialog.Tree().setCurrentItem(dialog.Tree().topLevelItem(0));
  if (dialog.List().RowCount() != kRecords) {
    state.SkipWithError("the base was not listed");
    return;
  }
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % kRecords;
    dialog.List().SelectRow(row);
    benchmark::DoNotOptimize(dialog.FormulaWindow().FormulaShown());
  }
}
BENCHMARK(BM_MoveTheSelectionOneRecord)->Unit(benchmark::kMillisecond);

}  // namespace
