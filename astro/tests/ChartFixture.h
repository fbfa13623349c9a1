#pragma once

// Fixtures of the chart computation tests: a program folder whose EPHE (and, on request, QFC)
// link to the ephemeris files of the system and the century files of the source tree, and the
// two peers, swetest and python3-ephem.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/chart/AstroOptions.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/chart/CChart.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/tests/DataFileFixture.h"
#include "astro/tests/EphemerisFixture.h"
#include "tests/support/TempHome.h"

namespace charttest {

namespace fs = std::filesystem;

inline constexpr const char* kEpheDir = datafiletest::kSystemEpheDir;
inline constexpr const char* kSwetest = "/usr/bin/swetest";
inline constexpr const char* kPython = "/usr/bin/python3";
inline constexpr double kMinute = 1.0 / 1440.0;
inline constexpr double kHour = 1.0 / 24.0;

inline CDateTime Moment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        bool ad = true) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, ad, false);
  return value;
}

// The numbers a command prints, in order.
inline std::vector<double> CommandNumbers(const std::string& command) {
  std::vector<double> numbers;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return numbers;
  std::string output;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
  pclose(pipe);
  std::istringstream in(output);
  double value = 0.0;
  while (in >> value) numbers.push_back(value);
  return numbers;
}

// Runs a python3-ephem script after a prelude with: D (Dublin Julian day offset), jd(date),
// date(jd), place(lat, lon) (an observer at height 0, pressure 1013.25, temperature 26, upper
// limb) and rise(body, jd, lat, lon) (Julian day of the next rising, 0 when there is none).
// Returns the numbers it prints.
inline std::vector<double> EphemNumbers(const std::string& body) {
  static const char* kPrelude = R"(import ephem, math
D = 2415020.0
def jd(d): return float(d) + D
def date(j): return ephem.Date(j - D)
def place(lat, lon):
    o = ephem.Observer()
    o.lat = math.radians(lat)
    o.lon = math.radians(lon)
    o.elevation = 0
    o.pressure = 1013.25
    o.temp = 26
    return o
def rise(body, j, lat, lon):
    o = place(lat, lon)
    o.date = date(j)
    try:
        return jd(o.next_rising(body))
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return 0.0
)";
  const fs::path script = testsupport::MakeScratchFolder("ephem") / "peer.py";
  std::ofstream(script) << kPrelude << body;
  return CommandNumbers(std::string(kPython) + " " + script.string() + " 2>/dev/null");
}

inline bool HasEphem() {
  return fs::exists(kPython) &&
         CommandNumbers(std::string(kPython) + " -c 'import ephem; print(1)' 2>/dev/null") ==
             std::vector<double>{1.0};
}

// A chart zone: mode, stated offset, local moment and the offset that mode gives then (hours).
struct ZoneCase {
  int32_t zoneMode;
  double storedHours;
  CDateTime local;
  double effectiveHours;
};

// Atlas group 11 (+3:00 from 1900, no summer time) is loaded while these cases run.
inline std::vector<ZoneCase> ZoneCases() {
  return {
      {0, 3.0, Moment(2000, 1, 1, 15), 3.0},           // as stated
      {0, -5.5, Moment(1700, 3, 1, 6, 30, 36), -5.5},  // ... before 1780
      {11, 0.0, Moment(2010, 1, 20, 10), 3.0},         // atlas group: the stored offset is 0
      {-1, 3.0, Moment(2010, 7, 20, 10), 4.0},         // own offset with summer time
      {-1, 3.0, Moment(2010, 12, 20, 10), 3.0},        // ... in winter
  };
}

// Loads the atlas group of ZoneCases for its lifetime.
class ScopedZoneGroup {
 public:
  ScopedZoneGroup() {
    CZoneCorrGroup group;
    group.Id = 11;
    stZoneCorr entry;
    entry.Start = Moment(1900, 1, 1);
    entry.Offset = 3 * kHour;
    group.Entries.push_back(entry);
    AtlasZoneGroups().push_back(group);
  }
  ~ScopedZoneGroup() { AtlasZoneGroups().clear(); }
  ScopedZoneGroup(const ScopedZoneGroup&) = delete;
  ScopedZoneGroup& operator=(const ScopedZoneGroup&) = delete;
};

// A program folder whose EPHE holds the system's ephemeris files; "Full Calc" on, no century
// tables loaded unless WithCenturyTables is called.
class ChartTest : public datafiletest::EphemerisFolderTest {
 protected:
  void SetUp() override {
    EphemerisFolderTest::SetUp();
    if (IsSkipped()) return;
    EngineOptions() = AstroOptions{};
    SkyCenturies() = SkyCenturyIndex{};
  }
  void TearDown() override {
    SkyCenturies() = SkyCenturyIndex{};
    EngineOptions() = AstroOptions{};
    EphemerisFolderTest::TearDown();
  }
  // Loads the century files of the source tree (3001 BCE .. 3099 CE).
  void WithCenturyTables() {
    if (!fs::exists(program_ / "QFC")) {
      fs::create_directory_symlink(fs::path(VELMORA_SOURCE_DIR) / "data" / "QFC", program_ / "QFC");
    }
    ASSERT_TRUE(LoadSkyCenturies());
  }

 public:
  // A chart at a local moment with a stated zone offset (hours) and place (degrees).
  static CChart ChartAt(const CDateTime& local, double zoneHours = 0.0, double latitude = 55.75,
                        double longitude = 37.6166) {
    CChart chart;
    chart.Latitude = latitude;
    chart.Longitude = longitude;
    chart.SetMoment(local, zoneHours / 24.0);
    return chart;
  }
};

// A chart test that compares with python3-ephem; skipped without it.
class EphemPeerTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    if (IsSkipped()) return;
    if (!HasEphem()) GTEST_SKIP() << "python3-ephem is not installed";
  }
};

}  // namespace charttest
