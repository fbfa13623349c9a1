// Century tables: CenturySkyStateAt warm <= 20 us and with the first expansion of a year
// <= 100 us; NextBodyChange for Pluto <= 5 ms; LoadSkyCenturies of the shipped files from the
// archive <= 100 ms; the generator, one year <= 0.1 s on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "support/BenchArchive.h"
#include "tools/centurygen/CenturyGenerator.h"

namespace {

constexpr const char* kEpheDir = "/usr/share/libswe/ephe";

// One generated year of 2000, made once.
const CAstroYearClose& SampleYear() {
  static const CAstroYearClose year = [] {
    UseEphemerisFolder(kEpheDir);
    SkyState start;
    std::vector<CenturyEvent> events;
    GenerateYearEvents(10000, start, events);
    CAstroYearClose packed;
    std::string error;
    PackYearEvents(10000, start, events, packed, error);
    return packed;
  }();
  return year;
}

// An index of `count` centuries from 10000 on, every year a copy of the sample year.
void FillIndex(int count) {
  SkyCenturies() = SkyCenturyIndex{};
  for (int c = 0; c < count; ++c) {
    AppendCentury();
    stCenturyYears& entry = SkyCenturies().centuries.back();
    entry.code = static_cast<uint16_t>(5000 + 100 * c);
    for (auto& year : entry.years) {
      year = std::make_unique<CAstroYearClose>(SampleYear());
    }
    NoteCenturyCode(entry.code);
  }
}

void BM_CenturySkyStateAtWarm(benchmark::State& state) {
  FillIndex(61);
  ExpandAllCenturyYears();
  std::mt19937 random(1);
  const CDateTime start = YearStartOfCode(10000);
  for (auto _ : state) {
    SkyState sky;
    CDateTime from(0);
    CDateTime to(0);
    const CDateTime moment = AddDaysToDateTime(start, (random() % 525000) / 1440.0);
    benchmark::DoNotOptimize(CenturySkyStateAt(moment, sky, from, to));
  }
}
BENCHMARK(BM_CenturySkyStateAtWarm);

void BM_CenturySkyStateAtFirstExpansion(benchmark::State& state) {
  FillIndex(61);
  const CDateTime moment = AddDaysToDateTime(YearStartOfCode(10000), 200.5);
  for (auto _ : state) {
    state.PauseTiming();
    SkyCenturies().centuries[50].years[0] = std::make_unique<CAstroYearClose>(SampleYear());
    state.ResumeTiming();
    SkyState sky;
    CDateTime from(0);
    CDateTime to(0);
    benchmark::DoNotOptimize(CenturySkyStateAt(moment, sky, from, to));
  }
}
BENCHMARK(BM_CenturySkyStateAtFirstExpansion);

void BM_NextBodyChangePluto(benchmark::State& state) {
  FillIndex(61);
  ExpandAllCenturyYears();
  for (auto _ : state) {
    CDateTime from(0);
    CDateTime to(0);
    NextBodyChange(10050, 10, 9, 0, from, to);
    benchmark::DoNotOptimize(from);
  }
}
BENCHMARK(BM_NextBodyChangePluto)->Unit(benchmark::kMillisecond);

void BM_LoadSkyCenturies(benchmark::State& state) {
  // The tables are read from this program's own archive.
  if (!SetUpFromTheArchive(state)) return;
  for (auto _ : state) {
    SkyCenturies() = SkyCenturyIndex{};
    if (!LoadSkyCenturies()) {
      state.SkipWithError("no century files in the archive");
      break;
    }
  }
}
BENCHMARK(BM_LoadSkyCenturies)->Unit(benchmark::kMillisecond);

void BM_GenerateYear(benchmark::State& state) {
  UseEphemerisFolder(kEpheDir);
  for (auto _ : state) {
    SkyState start;
    std::vector<CenturyEvent> events;
    GenerateYearEvents(10000, start, events);
    benchmark::DoNotOptimize(events.data());
  }
}
BENCHMARK(BM_GenerateYear)->Unit(benchmark::kMillisecond);

}  // namespace
