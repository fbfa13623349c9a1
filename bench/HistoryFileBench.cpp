// The record history: loading and saving a history of 200,000 records, with the process's peak
// memory while doing so (target: within 10 times the file's size).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/records/CRecordBase.h"
#include "astro/records/HistoryFile.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"
#include "support/BenchScratch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 200000;
constexpr double kMegabyte = 1024.0 * 1024.0;

std::u16string NameOf(const fs::path& path) { return platform::FromOsPath(path.string()); }

// A history of kRecords ZET lines as the program writes them, about 20 MB.
const fs::path& HistoryFile() {
  static const fs::path path = [] {
    const fs::path file = BenchScratchFolder() / "CHist.ini";
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kRecords; ++i) {
      out << ToCp1251(FormatText(
          u"Натал;Фамилия%d Имя%d;%02d.%02d.%04d ;%02d:%02d:00;+03:00:00;55n45;37e37;Город %d;;"
          u"%s;;;;;;;;;;;;;;Велмора;%s;;;;0\n",
          i, i % 97, 1 + i % 28, 1 + i % 12, 1900 + i % 120, i % 24, i % 60, i % 500,
          i % 2 == 0 ? u"М" : u"Ж", i % 4 == 0 ? FormatText(u"Заметка %d", i) : u""));
    }
    if (!out) std::abort();
    return file;
  }();
  return path;
}

// A line "<key>: <number> kB" of /proc/self/status, in bytes; 0 when missing.
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) * 1024.0;
  }
  return 0.0;
}

// Starts a new peak of the resident memory (VmHWM) at the present size.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

// Peak memory of what `run` does, in the state's counters: peak_mb the process's resident peak,
// growth_mb that peak above the memory before, and peak_per_file_size the peak over the size of
// the history file.
template <typename Run>
void MeasurePeak(benchmark::State& state, Run run) {
  const double fileSize = double(fs::file_size(HistoryFile()));
  double peak = 0.0;
  double growth = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!ResetPeak()) state.SkipWithError("the peak memory cannot be reset");
    const double before = StatusBytes("VmRSS");
    state.ResumeTiming();
    run(state);
    state.PauseTiming();
    const double high = StatusBytes("VmHWM");
    if (high > peak) {
      peak = high;
      growth = high - before;
    }
    state.ResumeTiming();
  }
  state.counters["file_mb"] = fileSize / kMegabyte;
  state.counters["peak_mb"] = peak / kMegabyte;
  state.counters["growth_mb"] = growth / kMegabyte;
  state.counters["peak_per_file_size"] = peak / fileSize;
}

void BM_LoadHistory200000(benchmark::State& state) {
  const std::u16string path = NameOf(HistoryFile());
  MeasurePeak(state, [&path](benchmark::State& running) {
    CRecordBase base;
    if (!LoadHistoryFile(base, path, false).empty() || base.Count() != kRecords) {
      running.SkipWithError("load failed");
    }
    benchmark::DoNotOptimize(base.Count());
  });
}
BENCHMARK(BM_LoadHistory200000)->Unit(benchmark::kMillisecond);

void BM_SaveHistory200000(benchmark::State& state) {
  const fs::path copy = BenchScratchFolder() / "saved" / "CHist.ini";
  fs::create_directories(copy.parent_path());
  fs::copy_file(HistoryFile(), copy, fs::copy_options::overwrite_existing);
  CRecordBase base;
  if (!LoadHistoryFile(base, NameOf(copy), true).empty() || base.Count() != kRecords) {
    state.SkipWithError("load failed");
    return;
  }
  MeasurePeak(state, [&base](benchmark::State& running) {
    base.SetModified(true);
    if (!base.SaveText(u"", false)) running.SkipWithError("save failed");
  });
}
BENCHMARK(BM_SaveHistory200000)->Unit(benchmark::kMillisecond);

}  // namespace
