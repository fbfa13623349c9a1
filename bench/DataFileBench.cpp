// The ephemeris library reading through the data-file streams. Targets: the 1.3 MB Moon file
// read in order through the routed FILE* from a raw archive entry within 5 ms; swe_calc_ut
// through the archive no more than 10 % slower than with the same files on disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <swephexp.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/archive/CSxArr.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"
#include "support/BenchScratch.h"
#include "tools/packer/SxPacker.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDebianFiles = "/usr/share/libswe/ephe";
const char* const kFiles[] = {"sepl_18.se1", "semo_18.se1"};

// A scratch folder, removed at exit: "packed" holds the files in its archive, "disk/EPHE" the
// same files on disk.
const fs::path& Scratch() {
  static const fs::path folder = [] {
    const fs::path root = BenchScratchFolder() / "datafile";
    fs::create_directories(root / "empty");
    fs::create_directories(root / "disk" / "EPHE");
    std::vector<SxPackItem> items;
    for (const char* name : kFiles) {
      fs::copy_file(kDebianFiles / name, root / "disk" / "EPHE" / name);
      items.push_back({std::string("EPHE\\") + name,
                       platform::FromOsPath((kDebianFiles / name).string()), false});
    }
    std::FILE* stub = std::fopen((root / "program").c_str(), "wb");
    if (stub == nullptr || std::fputs("a stand-in program", stub) < 0) std::abort();
    std::fclose(stub);
    std::string error;
    if (!PackSxProgram(platform::FromOsPath((root / "program").string()), items,
                       platform::FromOsPath((root / "packed").string()), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return root;
  }();
  return folder;
}

// Serves the files from the archive (an empty program folder) or from disk.
void UseFiles(bool fromArchive) {
  const fs::path& root = Scratch();
  if (CSxArr::Instance().Open(platform::FromOsPath((root / "packed").string())) != CSxArr::kOk) {
    std::abort();
  }
  fs::path folder = root / (fromArchive ? "empty" : "disk");
  platform::SetProgramFolder(platform::FromOsPath(folder.string()) + u"/");
  swe_close();
  SetUpEphemerisFiles();
}

void BM_ReadMoonFileThroughTheRoutedStream(benchmark::State& state) {
  UseFiles(true);
  std::vector<char> buffer(65536);
  size_t total = 0;
  for (auto _ : state) {
    std::FILE* file = DataFileFopen("EPHE\\semo_18.se1", "rb");
    if (file == nullptr) std::abort();
    total = 0;
    for (size_t got; (got = std::fread(buffer.data(), 1, 512, file)) > 0;) total += got;
    std::fclose(file);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_ReadMoonFileThroughTheRoutedStream)->Unit(benchmark::kMillisecond);

// Sun to Pluto and the Moon every 7 days across 580 years of the files, so that the library
// keeps reading new segments.
void CalcAcrossTheCenturies(benchmark::State& state, bool fromArchive) {
  UseFiles(fromArchive);
  double start = swe_julday(1810, 1, 1, 0, SE_GREG_CAL);
  double day = start;
  double values[6];
  char error[AS_MAXCH];
  for (auto _ : state) {
    for (int body = SE_SUN; body <= SE_PLUTO; ++body) {
      if (!(swe_calc_ut(day, body, SEFLG_SWIEPH | SEFLG_SPEED, values, error) & SEFLG_SWIEPH)) {
        state.SkipWithError(error);
        return;
      }
    }
    day += 7;
    if (day > start + 580 * 365.25) day = start;
  }
}

void BM_CalcThroughTheArchive(benchmark::State& state) { CalcAcrossTheCenturies(state, true); }
BENCHMARK(BM_CalcThroughTheArchive);

void BM_CalcFromDisk(benchmark::State& state) { CalcAcrossTheCenturies(state, false); }
BENCHMARK(BM_CalcFromDisk);

}  // namespace
