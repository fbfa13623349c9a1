// The city atlas: loading its four files from the archive appended to this program, the zone
// offset of a chart in a correction group, and the atlas dialog over the full atlas (opening
// it, and a search of three letters with the list filled).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QLineEdit>
#include <cstdio>
#include <filesystem>
#include <string>

#include "astro/atlas/AtlasLoading.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/chart/CChart.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "astro/atlas/stTownUse.h"
#include "platform/KnownFolders.h"
#include "support/BenchApplication.h"
#include "ui/dialogs/IAtlasDlg.h"
#include "ui/dialogs/ReportList.h"

namespace {

void BM_LoadTheAtlasFromTheArchive(benchmark::State& state) {
  CSxArr archive;
  if (archive.Open(ModuleFilePath()) != CSxArr::kOk) {
    state.SkipWithError("this program is not packed");
    return;
  }
  platform::SetProgramFolder(u"/nonexistent/");
  for (auto _ : state) {
    LoadAtlasFiles(&archive);
    benchmark::DoNotOptimize(AtlasTowns().data());
  }
  if (AtlasTowns().empty()) state.SkipWithError("the archive holds no atlas");
}
BENCHMARK(BM_LoadTheAtlasFromTheArchive)->Unit(benchmark::kMillisecond);

void BM_EffectiveZoneOffsetOfAGroup(benchmark::State& state) {
  AtlasZoneGroups().clear();
  CZoneCorrGroup group;
  group.Id = 1;
  for (int year = 1919; year <= 2099; ++year) {
    stZoneCorr entry;
    entry.Start.Set(year, 3, 27, 2, 0, 0, true, false);
    entry.Offset = 3.0 / 24;
    entry.DstRule = year % 2 ? 4 : 0;
    group.Entries.push_back(entry);
  }
  AtlasZoneGroups().push_back(group);
  CChart chart;
  chart.ZoneMode = 1;
  chart.Longitude = 37.62;
  chart.LocalMoment.Set(1990, 7, 15, 12, 0, 0, true, false);
  for (auto _ : state) benchmark::DoNotOptimize(chart.EffectiveZoneOffset());
}
BENCHMARK(BM_EffectiveZoneOffsetOfAGroup);

// A "TimeCorr.ini" of 100,000 lines read into the tally: linear-logarithmic, well under 1 s.
void BM_ParseALongTownTally(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes += "Town" + std::to_string(i) + ";" + std::to_string(i) + ";" +
             std::to_string((i * 7919) % 1000) + "\n";
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseTownUse(bytes));
  }
}
BENCHMARK(BM_ParseALongTownTally)->Unit(benchmark::kMillisecond);

// The full atlas of this program's archive in the process's tables, with a tally of ten towns in
// the run's home (the dialog reads and writes the tally and its column widths there); false when
// the program is not packed.
bool FullAtlasReady() {
  static const bool ready = [] {
    CSxArr archive;
    if (archive.Open(ModuleFilePath()) != CSxArr::kOk) return false;
    platform::SetProgramFolder(u"/nonexistent/");
    LoadAtlasFiles(&archive);
    if (AtlasTowns().size() < 100) return false;
    std::vector<stTownUse> tally;
    for (uint32_t index = 0; index < 10; ++index) {
      const uint32_t town = index * uint32_t(AtlasTowns().size() / 10);
      for (uint32_t use = 0; use <= index; ++use) {
        NoteTownUse(tally, town, AtlasTowns()[town].GetName());
      }
    }
    return SaveTownUse(tally);
  }();
  return ready;
}

void BM_OpenTheAtlasDialog(benchmark::State& state) {
  if (!FullAtlasReady()) {
    state.SkipWithError("this program carries no atlas");
    return;
  }
  EnsureBenchApplication();
  int rows = 0;
  for (auto _ : state) {
    IAtlasDlg dialog;
    dialog.SetPlace({u"Москва", 55.75, 37.61666666666667, 0, 3.0 / 24}, CDateTime(0));
    dialog.show();
    rows = dialog.List().RowCount();
  }
  if (rows != 10) state.SkipWithError("the recent towns were not listed");
}
BENCHMARK(BM_OpenTheAtlasDialog)->Unit(benchmark::kMillisecond);

void BM_SearchTheAtlasForThreeLetters(benchmark::State& state) {
  if (!FullAtlasReady()) {
    state.SkipWithError("this program carries no atlas");
    return;
  }
  EnsureBenchApplication();
  IAtlasDlg dialog;
  dialog.show();
  auto* search = dialog.findChild<QLineEdit*>(QString::number(IAtlasDlg::kSearchEdit));
  const QString texts[] = {QStringLiteral("мос"), QStringLiteral("кра"), QStringLiteral("нов"),
                           QStringLiteral("сан"), QStringLiteral("ber")};
  size_t next = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    search->setText(texts[next++ % std::size(texts)]);
    rows += dialog.List().RowCount();
  }
  state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchTheAtlasForThreeLetters)->Unit(benchmark::kMillisecond);

}  // namespace
