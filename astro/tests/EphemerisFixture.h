#pragma once

// One computation of the ephemeris library for the ephemeris file tests, and a program folder
// that reads the system's ephemeris files.

#include <swephexp.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/tests/DataFileFixture.h"

namespace datafiletest {

struct Position {
  int32_t flags = 0;     // the flags swe_calc_ut returned
  double longitude = 0;  // degrees
  double speed = 0;      // degrees a day
  std::string error;
};

// `body` at 2000-01-01 12:00 UT from the ephemeris files, with speeds (flags 0x102).
inline Position Compute(int body) {
  double values[6] = {};
  char error[AS_MAXCH] = "";
  Position position;
  position.flags = swe_calc_ut(2451545.0, body, SEFLG_SWIEPH | SEFLG_SPEED, values, error);
  position.longitude = values[0];
  position.speed = values[3];
  position.error = error;
  return position;
}

// Where the system keeps its ephemeris files.
inline constexpr const char* kSystemEpheDir = "/usr/share/libswe/ephe";

// A program folder of its own, with this thread's ephemeris library set up afresh for it; the
// process archive is closed and the library's files dropped at the end.
class EphemerisArchiveTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    swe_close();
    SetUpEphemerisFiles();
  }
  void TearDown() override {
    swe_close();
    CSxArr::Instance().Close();
    ProgramFolderTest::TearDown();
  }
};

// A program folder whose EPHE links to the system's ephemeris files, set up for this thread's
// ephemeris library; skipped without the files.
class EphemerisFolderTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    if (!std::filesystem::exists(std::filesystem::path(kSystemEpheDir) / "sepl_18.se1")) {
      GTEST_SKIP() << "no ephemeris files in " << kSystemEpheDir;
    }
    std::filesystem::create_directory_symlink(kSystemEpheDir, program_ / "EPHE");
    SetUpEphemerisFiles();
  }
};

}  // namespace datafiletest
