// Chart computation on the ephemeris files of the archive appended to this program: a full
// computation <= 10 ms inside the century tables and <= 30 ms outside them, the hourly
// estimate of the formula period <= 20 ms, one body position <= 10 us. The full computation
// inside the tables also reports floor_ratio: its time over that of the bare library calls every
// chart needs (14 body positions, one moonrise, the houses) at moments of the same years (target
// <= 2.5).
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <chrono>
#include <random>

#include "astro/chart/CChart.h"
#include "astro/chart/AstroIds.h"
#include "astro/ephemeris/ChartComputation.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/ephemeris/SkyComputation.h"
#include "support/BenchArchive.h"

namespace {

// A chart at a random moment of the years `first` .. `last` at a random place.
CChart RandomChart(std::mt19937& random, int first, int last) {
  std::uniform_int_distribution<int> years(first, last);
  std::uniform_int_distribution<int> days(1, 28);
  std::uniform_int_distribution<int> months(1, 12);
  std::uniform_int_distribution<int> minutes(0, 1439);
  std::uniform_real_distribution<double> latitudes(-60.0, 60.0);
  std::uniform_real_distribution<double> longitudes(-180.0, 180.0);
  CChart chart;
  chart.Latitude = latitudes(random);
  chart.Longitude = longitudes(random);
  CDateTime moment(0);
  const int minute = minutes(random);
  moment.Set(years(random), months(random), days(random), minute / 60, minute % 60, 0, true, false);
  chart.SetMoment(moment, chart.Longitude / 360.0);
  return chart;
}

using Clock = std::chrono::steady_clock;

// The floor of a chart: the 14 body positions, one moonrise and the houses at its moment.
void ComputeFloor(CChart& chart) {
  int sign = 0;
  double degrees = 0.0;
  double speed = 0.0;
  double radians = 0.0;
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    ComputeBodyPosition(chart.Work, EphemerisBodyNumber(planet), chart.JulianDayUT, sign, degrees,
                        speed, radians);
  }
  benchmark::DoNotOptimize(MoonRise(chart.JulianDayUT, chart.Longitude, chart.Latitude, 0.0));
  double cusps[13] = {};
  double angles[10] = {};
  swe_houses(chart.JulianDayUT, chart.Latitude, chart.Longitude, 'P', cusps, angles);
  benchmark::DoNotOptimize(cusps[1]);
}

void ComputeFull(benchmark::State& state, int first, int last) {
  if (!SetUpFromTheArchive(state)) return;
  std::mt19937 random(15);
  std::mt19937 floorRandom(16);  // moments of their own, so neither finds the other's data read
  Clock::duration charts{};
  Clock::duration floors{};
  for (auto _ : state) {
    state.PauseTiming();
    CChart chart = RandomChart(random, first, last);
    CChart bare = RandomChart(floorRandom, first, last);
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    ComputeChart(chart, true);
    charts += Clock::now() - start;
    benchmark::DoNotOptimize(chart.FormulaEnd);
    state.PauseTiming();
    const Clock::time_point floorStart = Clock::now();
    ComputeFloor(bare);
    floors += Clock::now() - floorStart;
    state.ResumeTiming();
  }
  if (floors.count() > 0) {
    state.counters["floor_ratio"] = double(charts.count()) / double(floors.count());
  }
}

void BM_ComputeChartFullInsideTables(benchmark::State& state) { ComputeFull(state, 1900, 2100); }
BENCHMARK(BM_ComputeChartFullInsideTables)->Unit(benchmark::kMillisecond);

void BM_ComputeChartFullOutsideTables(benchmark::State& state) { ComputeFull(state, 3200, 3400); }
BENCHMARK(BM_ComputeChartFullOutsideTables)->Unit(benchmark::kMillisecond);

void BM_FormulaTimeByHours(benchmark::State& state) {
  if (!SetUpFromTheArchive(state)) return;
  std::mt19937 random(18);
  for (auto _ : state) {
    state.PauseTiming();
    CChart chart = RandomChart(random, 1900, 2100);
    ComputeChart(chart, false);
    state.ResumeTiming();
    chart.FormulaTimeByHours();
    benchmark::DoNotOptimize(chart.FormulaEnd);
  }
}
BENCHMARK(BM_FormulaTimeByHours)->Unit(benchmark::kMillisecond);

// The Moon at moments an hour apart, as the computations of a chart and its period ask for it.
void BM_ComputeBodyPosition(benchmark::State& state) {
  if (!SetUpFromTheArchive(state)) return;
  CChart chart;
  int sign = 0;
  double degrees = 0.0;
  double speed = 0.0;
  double radians = 0.0;
  double julianDay = 2451545.0;
  for (auto _ : state) {
    julianDay += 1.0 / 24.0;
    benchmark::DoNotOptimize(
        ComputeBodyPosition(chart.Work, 1, julianDay, sign, degrees, speed, radians));
  }
}
BENCHMARK(BM_ComputeBodyPosition)->Unit(benchmark::kMicrosecond);

// The Moon at random moments of 1900 .. 2100: each reads its part of the file anew.
void BM_ComputeBodyPositionRandomDays(benchmark::State& state) {
  if (!SetUpFromTheArchive(state)) return;
  std::mt19937 random(21);
  std::uniform_real_distribution<double> days(2415020.5, 2488069.5);
  CChart chart;
  int sign = 0;
  double degrees = 0.0;
  double speed = 0.0;
  double radians = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ComputeBodyPosition(chart.Work, 1, days(random), sign, degrees, speed, radians));
  }
}
BENCHMARK(BM_ComputeBodyPositionRandomDays)->Unit(benchmark::kMicrosecond);

}  // namespace
