// Speed of the close-formula search (targets: scoring 1,000,000 reference keys and choosing the
// 100 best under 0.2 s on one core; the keys of a 50,000-record base read by LoadReference
// under 10 ms; 100 AddResult under 50 ms; a strip of 500 records painted scrolled to the end
// under 20 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "astro/formula/CChartDoc.h"
#include "astro/formula/FormulaKeys.h"
#include "astro/records/CRecordBase.h"
#include "astro/sky/SkyCenturies.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"
#include "support/BenchApplication.h"
#include "support/BenchScratch.h"
#include "ui/windows/CQFWndInfo.h"
#include "ui/windows/FormulaStrip.h"
#include "ui/windows/ISearchDlg.h"

namespace {

namespace fs = std::filesystem;


// `count` seeded random ownership formulas.
std::vector<CChart> RandomFormulas(int count) {
  std::mt19937 random(49);
  std::uniform_int_distribution<int> sign(0, 11), flag(0, 3);
  std::vector<CChart> charts;
  charts.reserve(size_t(count));
  CChartDoc doc;
  for (int index = 0; index < count; ++index) {
    doc.ResetFormula(true);
    doc.Chart.Type = 6;
    for (int planet = 0; planet < 14; ++planet) {
      doc.Chart.Planets[size_t(planet)].Sign = uint8_t(sign(random));
      doc.Chart.Planets[size_t(planet)].Retrograde = flag(random) == 0;
    }
    doc.BuildFormula();
    charts.push_back(doc.Chart);
  }
  return charts;
}

void BM_ScoreAMillionKeys(benchmark::State& state) {
  const std::vector<CChart> charts = RandomFormulas(10000);
  std::vector<stFormulaKey> keys;
  keys.reserve(1000000);
  for (int copy = 0; copy < 100; ++copy) {
    for (const CChart& chart : charts) keys.push_back(FormulaKeyOf(chart));
  }
  size_t hits = 0;
  for (auto _ : state) {
    const std::vector<SearchHit> best = BestCloseFormulas(charts[17], keys, 100);
    hits = best.size();
    benchmark::DoNotOptimize(best.data());
  }
  // Every hit of the whole run, for the counter.
  const CloseFormulaQuery query(charts[17]);
  size_t all = 0;
  for (const stFormulaKey& key : keys) {
    const SearchHit score = query.Score(key);
    if (score[1] + score[2] >= kCloseFormulaThreshold) ++all;
  }
  state.counters["hits"] = double(all);
  state.counters["listed"] = double(hits);
}
BENCHMARK(BM_ScoreAMillionKeys)->Unit(benchmark::kMillisecond);

void BM_BuildTheKeysOf50000Records(benchmark::State& state) {
  static const std::u16string path = [] {
    const std::u16string file =
        platform::FromOsPath((BenchScratchFolder() / "QF.qfb").string());
    CRecordBase base;
    const std::vector<CChart> charts = RandomFormulas(2000);
    for (int index = 0; index < 50000; ++index) {
      CPersonRecord record(charts[size_t(index) % charts.size()]);
      record.SetName(FormatText(u"Персона %d", index), base);
      base.StoreRecord(base, true, false, false, record);
    }
    base.SaveReference(file);
    return file;
  }();
  CRecordBase base;
  if (!base.LoadReference(path) || base.Count() != 50000) {
    state.SkipWithError("the base was not read");
    return;
  }
  for (auto _ : state) {
    const std::vector<stFormulaKey> keys = BuildFormulaKeys(base);
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_BuildTheKeysOf50000Records)->Unit(benchmark::kMillisecond);

void BM_AddAHundredResults(benchmark::State& state) {
  EnsureBenchApplication();
  CRecordBase base;
  const std::vector<CChart> charts = RandomFormulas(100);
  for (int index = 0; index < 100; ++index) {
    CPersonRecord record(charts[size_t(index)]);
    record.SetName(FormatText(u"Персона %d", index), base);
    base.StoreRecord(base, true, false, false, record);
  }
  QWidget host;
  ISearchDlg window(&host);
  window.resize(790, 575);
  window.show();
  for (auto _ : state) {
    window.ClearResults();
    for (int index = 0; index < 100; ++index) window.AddResult(base, base.At(index), 90, 80, 70);
    benchmark::DoNotOptimize(window.HitCount());
  }
}
BENCHMARK(BM_AddAHundredResults)->Unit(benchmark::kMillisecond);

void BM_PaintAStripOf500ScrolledToTheEnd(benchmark::State& state) {
  EnsureBenchApplication();
  SkyCenturies() = SkyCenturyIndex{};
  SkyCenturies().lowest = 9900;
  SkyCenturies().highest = 10000;
  QWidget host;
  CQFWndInfo strip;
  strip.Create(&host);
  const std::vector<CChart> charts = RandomFormulas(500);
  for (const CChart& chart : charts) {
    CPersonRecord record(chart);
    record.Chart.LocalMoment.Set(1980, 5, 14, 10, 0, 0, true, false);
    strip.Records().push_back(record);
  }
  strip.resize(900, 300);
  strip.OnHScroll(kStripFarRight, 0);
  for (auto _ : state) {
    strip.PaintStrip();
    benchmark::ClobberMemory();
  }
  SkyCenturies() = SkyCenturyIndex{};
}
BENCHMARK(BM_PaintAStripOf500ScrolledToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
