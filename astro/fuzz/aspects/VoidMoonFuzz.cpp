// Fuzz target for the void-of-course tables: the input is a void-of-course file (cut or padded
// with zeros to its size when the first byte is odd, else taken as it is) whose century code is
// moved into 3100 - 5099 CE, where no ephemeris file is at hand, so that a query the tables
// cannot answer fails promptly on the ephemeris. It is loaded through the data-file streams, walked
// with the cursor and queried. Loading keeps only whole, sound files; walks and queries never fail.
#include <swephexp.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonCursor.h"
#include "astro/aspects/VoidMoonQueries.h"
#include "platform/KnownFolders.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

// The program folder and ephemeris folder: the run's scratch folder, without ephemeris files.
const std::filesystem::path& Folder() {
  static const std::filesystem::path& folder = []() -> const std::filesystem::path& {
    const std::filesystem::path& path = testsupport::FuzzScratchFolder();
    std::filesystem::create_directories(path / "MDC");
    platform::SetProgramFolder(path.u16string() + u"/");
    swe_set_ephe_path(path.c_str());
    return path;
  }();
  return folder;
}

// Queries at `moment`: the bounds always hold the moment.
void Query(const CDateTime& moment) {
  CDateTime start(0);
  CDateTime end(0);
  IsMoonVoidOfCourse(moment, 0.0, start, end);
  Require(start <= moment && moment <= end, "bounds without the moment");
  IsMoonVoidOfCourse(moment, 0.125, start, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && (data[0] & 1) != 0) {
    file.resize(kVoidMoonFileSize, 0);
  }
  const bool whole = file.size() >= static_cast<size_t>(kVoidMoonFileSize);
  int code = 0;
  if (file.size() >= 2) {
    code = 11100 + 100 * ((file[0] | file[1] << 8) % 20);
    file[0] = static_cast<uint8_t>(code & 0xFF);
    file[1] = static_cast<uint8_t>(code >> 8);
  }
  {
    std::ofstream out(Folder() / "MDC" / "10000.mdc", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  LoadedVoidMoonCenturies() = VoidMoonCenturies{};
  const int loaded = LoadVoidMoonCenturies();
  // A whole file may still be refused for what it holds; a short one never loads.
  Require(loaded == 0 || whole, "a short file loaded");
  if (loaded == 0) {
    Require(LoadedVoidMoonCenturies().monthIndex.empty(), "an index without files");
    return 0;
  }
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  Require(tables.lowest == code && tables.highest == code, "range");
  Require(tables.monthIndex.size() == 1200, "index size");
  const uint8_t pick = size > 2 ? data[2] : 0;
  for (int y : {0, pick % 100, 99}) {
    for (int month : {1, 1 + pick % 12, 12}) {
      VoidMoonCursor cursor = VoidMoonCursor::FindMonthStart(code + y, month);
      if (!cursor.IsValid()) {
        continue;
      }
      Require(cursor.Period() < tables.PeriodCount(cursor.Century(), cursor.Year()), "period");
      CDateTime start(0);
      CDateTime end(0);
      for (int step = 0; step < 4 && cursor.IsValid(); ++step) {
        Require(cursor.PeriodBounds(start, end), "bounds of a valid cursor");
        Require(start <= end, "a period ends before it starts");
        Query(start);
        Query(end);
        Query(AddDaysToDateTime(end, 1.0 / 1440.0));
        cursor.NextPeriod();
      }
      for (int step = 0; step < 8 && cursor.IsValid(); ++step) {
        cursor.PrevPeriod();
      }
    }
  }
  return 0;
}
