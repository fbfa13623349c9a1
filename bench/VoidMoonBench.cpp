// Void-of-course Moon: FindVoidPeriod inside the tables <= 20 us; ComputeVoidMoonPeriod
// <= 50 ms; LoadVoidMoonCenturies of the 61 shipped files from the archive <= 50 ms; the
// generator, one year <= 0.3 s on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearOpen.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonQueries.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "platform/KnownFolders.h"
#include "tools/centurygen/CenturyGenerator.h"
#include "tools/voidmoongen/VoidMoonGenerator.h"

namespace {

constexpr const char* kEpheDir = "/usr/share/libswe/ephe";

// Opens the archive appended to this program, with no data files on disk; false when it is not
// packed.
bool OpenArchive() {
  static const bool opened = [] {
    platform::SetProgramFolder(u"/nonexistent/");
    return CSxArr::OpenOwnImage(ModuleFilePath()) == CSxArr::kOk;
  }();
  return opened;
}

// Loads the shipped tables once; false when the archive holds none.
bool LoadOnce() {
  static const int loaded = [] {
    LoadedVoidMoonCenturies() = VoidMoonCenturies{};
    return OpenArchive() ? LoadVoidMoonCenturies() : 0;
  }();
  return loaded > 0;
}

void BM_LoadVoidMoonCenturies(benchmark::State& state) {
  if (!OpenArchive()) {
    state.SkipWithError("this program is not packed");
    return;
  }
  for (auto _ : state) {
    LoadedVoidMoonCenturies() = VoidMoonCenturies{};
    if (LoadVoidMoonCenturies() != 61) {
      state.SkipWithError("the archive does not hold the 61 void-of-course files");
      break;
    }
  }
}
BENCHMARK(BM_LoadVoidMoonCenturies)->Unit(benchmark::kMillisecond);

void BM_FindVoidPeriodInTables(benchmark::State& state) {
  if (!LoadOnce()) {
    state.SkipWithError("no void-of-course files in the archive");
    return;
  }
  std::mt19937 random(1);
  const CDateTime start = YearStartOfCode(9000);
  for (auto _ : state) {
    CDateTime from(0);
    CDateTime to(0);
    const CDateTime moment =
        AddDaysToDateTime(start, static_cast<double>(random() % (1000u * 365 * 1440)) / 1440.0);
    benchmark::DoNotOptimize(FindVoidPeriod(moment, from, to));
  }
}
BENCHMARK(BM_FindVoidPeriodInTables)->Unit(benchmark::kMicrosecond);

void BM_ComputeVoidMoonPeriod(benchmark::State& state) {
  UseEphemerisFolder(kEpheDir);
  std::mt19937 random(2);
  const CDateTime start = YearStartOfCode(10000);
  for (auto _ : state) {
    CDateTime from(0);
    CDateTime to(0);
    const CDateTime moment =
        AddDaysToDateTime(start, static_cast<double>(random() % (365 * 1440)) / 1440.0);
    benchmark::DoNotOptimize(ComputeVoidMoonPeriod(moment, from, to));
  }
}
BENCHMARK(BM_ComputeVoidMoonPeriod)->Unit(benchmark::kMillisecond);

void BM_GenerateYear(benchmark::State& state) {
  UseEphemerisFolder(kEpheDir);
  const std::filesystem::path source =
      std::filesystem::path(VELMORA_SOURCE_DIR) / "data" / "QFC" / "10000.qfc";
  std::ifstream in(source, std::ios::binary);
  const std::vector<uint8_t> qfc((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  CenturyIngresses ingresses;
  std::string error;
  if (!ReadMoonIngresses(10000, qfc, ingresses, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int64_t previous = ingresses[0].back() - 366 * 1440;
  for (auto _ : state) {
    std::vector<uint32_t> periods;
    GenerateYearPeriods(10001, previous, ingresses[1], periods, error);
    benchmark::DoNotOptimize(periods.data());
  }
}
BENCHMARK(BM_GenerateYear)->Unit(benchmark::kMillisecond);

}  // namespace
