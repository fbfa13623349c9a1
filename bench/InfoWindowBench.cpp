// Speed of the formula information window (target: sizing with 30 records, each laid out on
// the hidden formula window, in under 50 ms).
#include <benchmark/benchmark.h>

#include <QWidget>

#include "astro/records/CPersonRecord.h"
#include "astro/sky/SkyCenturies.h"
#include "support/BenchApplication.h"
#include "ui/windows/CQFWndInfo.h"

namespace {

void BM_InfoWindowSize30(benchmark::State& state) {
  EnsureBenchApplication();
  SkyCenturies() = SkyCenturyIndex{};
  SkyCenturies().lowest = 9900;
  SkyCenturies().highest = 10000;
  QWidget host;
  CQFWndInfo info;
  info.Create(&host);
  for (int index = 0; index < 30; ++index) {
    CPersonRecord record;
    record.Chart.LocalMoment.Set(1950 + index, 1 + index % 12, 10, 12, 0, 0, true, false);
    for (int planet = 0; planet < 15; ++planet) {
      record.Chart.Planet(planet).Sign = uint8_t((planet * (index % 11 + 1)) % 12);
    }
    info.Records().push_back(record);
  }
  int width = 900;
  for (auto _ : state) {
    info.OnSize(width, 400);
    width = width == 900 ? 901 : 900;
    benchmark::DoNotOptimize(info.ScrollMaximum());
  }
  SkyCenturies() = SkyCenturyIndex{};
}
BENCHMARK(BM_InfoWindowSize30)->Unit(benchmark::kMillisecond);

}  // namespace
