// Fuzz target for the century tables: after a form byte, the input is a century file, loaded
// through the data-file streams and then queried. The form byte's bit 0 set: the file is cut or
// padded with zero years to a century file's size (so that short inputs load whole centuries);
// clear: taken as it is. Its other bits pick the queried years and bodies. Loading keeps only
// whole files; queries never fail.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "platform/KnownFolders.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

// The program folder: the run's scratch folder.
const std::filesystem::path& Folder() {
  static const std::filesystem::path& folder = []() -> const std::filesystem::path& {
    const std::filesystem::path& path = testsupport::FuzzScratchFolder();
    std::filesystem::create_directories(path / "QFC");
    platform::SetProgramFolder(path.u16string() + u"/");
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t form = data[0];
  std::vector<uint8_t> file(data + 1, data + size);
  if ((form & 1) != 0) {
    file.resize(kCenturyFileSize, 0);
  }
  const bool whole = file.size() >= static_cast<size_t>(kCenturyFileSize);
  int code = 0;
  if (file.size() >= 2) {
    code = file[0] | (file[1] << 8);
  }
  {
    std::ofstream out(Folder() / "QFC" / "10000.qfc", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  SkyCenturies() = SkyCenturyIndex{};
  const bool loaded = LoadSkyCenturies();
  Require(!loaded || whole, "a century file loaded unlike its size");
  // A whole file that fails its checks is dropped and named.
  Require(loaded || !whole || !SkyCenturies().damaged.empty(),
          "a whole century file dropped without a word");
  if (loaded) {
    Require(SkyCenturies().centuries.size() == 1, "one file, more entries");
    Require(SkyCenturies().lowest == 10000 && SkyCenturies().highest == 10000, "range");
    const uint8_t pick = form >> 1;
    for (int y = 0; y < 100; y += 1 + pick % 17) {
      const int yearCode = code - code % 100 + y;
      const CDateTime start = YearStartOfCode(yearCode);
      for (double days : {0.0, 0.5, 100.25, 364.99}) {
        SkyState state;
        CDateTime from(0);
        CDateTime to(0);
        const CDateTime moment = AddDaysToDateTime(start, days);
        const int index = CenturySkyStateAt(moment, state, from, to);
        Require(index >= -1 && index < 300, "index out of range");
        if (index >= 0) {
          const CAstroData& year = *SkyCenturies().centuries[0].years[y];
          Require(year.IsOpen() && year.EventCount() > 0 && index < year.EventCount(),
                  "index beyond the year's events");
          NextBodyChange(yearCode, index, pick % 14, pick & 0x10, from, to);
        }
        NextBodyChange(yearCode, -1, pick % 14, pick & 0x10, from, to);
        BodyChangesAround(moment, pick % 14, pick & 0x10, from, to);
      }
    }
    ExpandAllCenturyYears();
  }
  return 0;
}
