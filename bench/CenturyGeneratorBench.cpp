// The table generators on one thread per core: a century of sign events <= 10 s, and the
// void-of-course periods of the same century. The sanitizer build's single smoke run makes
// one year of each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/centurygen/CenturyGenerator.h"
#include "tools/common/YearWorkers.h"
#include "tools/voidmoongen/VoidMoonGenerator.h"

namespace {

constexpr const char* kEpheDir = "/usr/share/libswe/ephe";
constexpr int kCentury = 10000;

#ifdef NDEBUG
constexpr int kYears = 100;
#else
constexpr int kYears = 1;
#endif

void SetUpThread() { UseEphemerisFolder(kEpheDir); }

void BM_GenerateCentury(benchmark::State& state) {
  SetUpThread();
  const int years = static_cast<int>(state.range(0));
  const int threads = GeneratorThreads();
  for (auto _ : state) {
    const std::vector<GeneratedYear> made = GenerateYears(kCentury, years, threads, SetUpThread);
    benchmark::DoNotOptimize(made.data());
  }
  state.counters["threads"] = threads;
  state.counters["years"] = years;
}
BENCHMARK(BM_GenerateCentury)->Arg(kYears)->Unit(benchmark::kSecond)->UseRealTime();

void BM_GenerateVoidMoonCentury(benchmark::State& state) {
  SetUpThread();
  const int years = static_cast<int>(state.range(0));
  const int threads = GeneratorThreads();
  const std::filesystem::path source = std::filesystem::path(VELMORA_SOURCE_DIR) / "data" /
                                       "QFC" / (std::to_string(kCentury) + ".qfc");
  std::ifstream in(source, std::ios::binary);
  const std::vector<uint8_t> qfc((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  CenturyIngresses ingresses;
  std::string error;
  if (!ReadMoonIngresses(kCentury, qfc, ingresses, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    std::vector<std::vector<uint32_t>> periods;
    if (!GenerateCenturyPeriods(kCentury, ingresses, years, periods, error, threads,
                                SetUpThread)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(periods.data());
  }
  state.counters["threads"] = threads;
  state.counters["years"] = years;
}
BENCHMARK(BM_GenerateVoidMoonCentury)->Arg(kYears)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
