// The city atlas: loading its four files from the archive appended to this program, and the
// zone offset of a chart in a correction group.
#include <benchmark/benchmark.h>

#include "astro/atlas/AtlasLoading.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/chart/CChart.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "platform/KnownFolders.h"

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

}  // namespace
