// Record bases: reading and writing text bases, reading the reference base.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "core/files/CBinaryFile.h"
#include "core/memory/ChunkedVector.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"
#include "support/BenchScratch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTextRecords = 10000;
constexpr int kReferenceRecords = 50000;

// The run's scratch folder.
const fs::path& Folder() { return BenchScratchFolder(); }

std::u16string NameOf(const fs::path& path) { return platform::FromOsPath(path.string()); }

CPersonRecord Person(CRecordBase& base, int i) {
  CPersonRecord record;
  record.SetName(FormatText(u"Фамилия%d Имя%d", i, i % 97), base);
  CChart& chart = record.Chart;
  for (int body = 0; body < 14; ++body) {
    chart.Planets[body].Sign = (body + i) % 12;
    chart.Planets[body].PosRad = 0.001 * ((body * 7 + i) % 500);
    chart.Planets[body].Orbit = (body + i) % 5;
    chart.Planets[body].Dignity = (body * i) % 7;
  }
  CDateTime moment(0);
  moment.Set(1900 + i % 120, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, true, true);
  chart.SetMoment(moment, (i % 25 - 12) / 24.0);
  chart.Place = FormatText(u"Город %d", i % 500);
  chart.Latitude = (i % 180) - 90 + 0.25;
  chart.Longitude = (i % 360) - 180 + 0.5;
  chart.Sex = i % 3;
  if (i % 4 == 0) record.NotesIndex = base.AddNote(CRecordNote(FormatText(u"Заметка %d", i)));
  if (i % 5 == 0) record.TextIndex = base.InternWord(FormatText(u"текст %d", i % 300));
  return record;
}

void Fill(CRecordBase& base, int count) {
  for (int i = 0; i < count; ++i) base.StoreRecord(base, true, false, false, Person(base, i));
}

const fs::path& TextFile() {
  static const fs::path path = [] {
    CRecordBase base;
    Fill(base, kTextRecords);
    const fs::path file = Folder() / "bench.zbs";
    if (!base.SaveText(NameOf(file), true)) std::abort();
    return file;
  }();
  return path;
}

const fs::path& ReferenceFile() {
  static const fs::path path = [] {
    CRecordBase base;
    Fill(base, kReferenceRecords);
    const fs::path file = Folder() / "QF.qfb";
    if (!base.SaveReference(NameOf(file))) std::abort();
    base.SetModified(false);
    return file;
  }();
  return path;
}

void BM_LoadText10000(benchmark::State& state) {
  const std::u16string path = NameOf(TextFile());
  for (auto _ : state) {
    CRecordBase base;
    if (!base.LoadText(path) || base.Count() != kTextRecords) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(base.Count());
  }
}
BENCHMARK(BM_LoadText10000)->Unit(benchmark::kMillisecond);

void BM_SaveText10000(benchmark::State& state) {
  CRecordBase base;
  Fill(base, kTextRecords);
  const std::u16string path = NameOf(Folder() / "saved.zbs");
  for (auto _ : state) {
    base.SetModified(true);
    if (!base.SaveText(path, true)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveText10000)->Unit(benchmark::kMillisecond);

// The floor under a load of `file`: its bytes read as the load reads them, and fresh memory for
// as many records, written once and given back. On a virtual machine whose host takes freed
// memory back this alone can vary severalfold.
void FreshRecordMemory(const std::u16string& file) {
  using RecordBytes = std::array<unsigned char, sizeof(CPersonRecord)>;
  std::vector<uint8_t> bytes;
  if (!file.empty()) {
    CBinaryFile in;
    size_t size = 0;
    if (!in.Open(file, true, false)) std::abort();
    bytes = in.ReadAll(size);
    benchmark::DoNotOptimize(bytes.data());
  }
  ChunkedVector<RecordBytes> records;
  records.reserve(kReferenceRecords);
  for (int i = 0; i < kReferenceRecords; ++i) records.emplace_back();
  benchmark::DoNotOptimize(records[kReferenceRecords - 1][0]);
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// The middle of `values` (not empty).
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The load of 50,000 records (target: 100 ms), and beside it in every iteration its floor:
// floor_ms is the floor's median and floor_ratio the load's median over it, medians as the
// host's memory makes single iterations of either slow now and then.
void BM_LoadReference50000(benchmark::State& state) {
  const std::u16string path = NameOf(ReferenceFile());
  std::vector<double> loads;
  std::vector<double> floors;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    {
      CRecordBase base;
      if (!base.LoadReference(path) || base.Count() != kReferenceRecords) {
        state.SkipWithError("load failed");
      }
      benchmark::DoNotOptimize(base.Count());
    }
    loads.push_back(Milliseconds(Clock::now() - start));
    state.PauseTiming();
    const Clock::time_point floorStart = Clock::now();
    FreshRecordMemory(path);
    floors.push_back(Milliseconds(Clock::now() - floorStart));
    state.ResumeTiming();
  }
  if (!floors.empty()) {
    state.counters["load_ms"] = Median(loads);
    state.counters["floor_ms"] = Median(floors);
    state.counters["floor_ratio"] = Median(loads) / Median(floors);
  }
}
BENCHMARK(BM_LoadReference50000)->Unit(benchmark::kMillisecond);

// The fresh memory of the floor alone.
void BM_FreshRecordMemory50000(benchmark::State& state) {
  for (auto _ : state) FreshRecordMemory(std::u16string());
}
BENCHMARK(BM_FreshRecordMemory50000)->Unit(benchmark::kMillisecond);

}  // namespace
