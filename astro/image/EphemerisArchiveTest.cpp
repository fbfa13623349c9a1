// This program is packed after linking with the ephemeris files of 1800-2400 and computes
// through the copies in its own archive.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "astro/ephemeris/DataFileLookup.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "astro/tests/DataFileFixture.h"
#include "astro/tests/EphemerisFixture.h"

namespace {

using namespace datafiletest;

// The bodies of "swetest -p0123456789tADZ", in its order.
constexpr int kBodies[] = {SE_SUN,       SE_MOON,      SE_MERCURY, SE_VENUS,     SE_MARS,
                           SE_JUPITER,   SE_SATURN,    SE_URANUS,  SE_NEPTUNE,   SE_PLUTO,
                           SE_TRUE_NODE, SE_MEAN_APOG, SE_CHIRON,  SE_WHITE_MOON};

// Longitude and speed of each body as swetest computes them from Debian's files.
std::vector<Position> SwetestPositions() {
  // The macro is joined to its neighbours as a string literal, so it must expand to one. With
  // -head there is no header and -fPls prints name, longitude and speed, so each line that is not
  // blank stands for one body.
  std::string output = filetest::ShellOutput(
      "swetest -b1.1.2000 -ut12 -p0123456789tADZ -fPls -head -edir" VELMORA_EPHE_DIR "/");
  std::vector<Position> positions;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    // Fields are cut from the right, because a body's name may itself hold spaces. In "Sun 280.5
    // 1.02" the last space is at 10, so the speed starts at 11; the longitude ends before 9 and
    // starts at 4, giving "280.5". A trailing space would leave the speed empty and std::stod
    // would throw.
    size_t speedAt = line.find_last_of(' ') + 1;
    size_t longitudeEnd = line.find_last_not_of(' ', speedAt - 1) + 1;
    size_t longitudeAt = line.find_last_of(' ', longitudeEnd - 1) + 1;
    Position position;
    position.longitude = std::stod(line.substr(longitudeAt, longitudeEnd - longitudeAt));
    position.speed = std::stod(line.substr(speedAt));
    positions.push_back(position);
  }
  return positions;
}

class EphemerisArchiveTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_EQ(CSxArr::OpenOwnImage(ModuleFilePath()), CSxArr::kOk);
    // The library keeps files open between calls; closing it makes the next computation open them
    // anew, now that the archive is open.
    swe_close();
    SetUpEphemerisFiles();
  }
  void TearDown() override {
    swe_close();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(EphemerisArchiveTest, ComputesFromTheArchiveAsSwetestDoesFromDisk) {
  ScopedRecorder recorder;
  // Repeated with the recorder in place, so that the file opens checked below happen during its
  // life.
  swe_close();
  SetUpEphemerisFiles();
  std::vector<Position> expected = SwetestPositions();
  ASSERT_EQ(expected.size(), std::size(kBodies));
  for (size_t i = 0; i < expected.size(); ++i) {
    Position position = Compute(kBodies[i]);
    // Without its files the library falls back to its built-in ephemeris without a word.
    EXPECT_TRUE(position.flags & SEFLG_SWIEPH) << kBodies[i] << ": " << position.error;
    EXPECT_NEAR(position.longitude, expected[i].longitude, 1e-6) << kBodies[i];
    EXPECT_NEAR(position.speed, expected[i].speed, 1e-6) << kBodies[i];
  }
  EXPECT_NEAR(Compute(SE_SUN).longitude, 280.3689187, 1e-6);
  for (const char* name : {"sepl_18.se1", "semo_18.se1", "seas_18.se1", "seorbel.txt"}) {
    std::string path = std::string("EPHE\\") + name;
    EXPECT_TRUE(WasServedFromArchive(path)) << path;
    // A try at another place is accepted only if it found nothing: found must hold exactly for the
    // archive.
    for (const Try& entry : recorder->TriesOf(name)) {
      EXPECT_EQ(entry.path, path);
      EXPECT_EQ(entry.found, entry.place == DataFilePlace::kArchive) << path;
    }
  }
}

TEST_F(EphemerisArchiveTest, EveryThreadThatSetsItsPathComputesFromTheArchive) {
  std::vector<Position> expected;
  for (int body : {SE_MOON, SE_CHIRON, SE_WHITE_MOON}) expected.push_back(Compute(body));
  std::vector<std::vector<Position>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    // Each thread fills its own element, so no lock is needed, and the vector is not resized while
    // the references are held. The library's state is per thread, hence the set-up and close
    // inside the lambda.
    threads.emplace_back([&result] {
      SetUpEphemerisFiles();
      for (int body : {SE_MOON, SE_CHIRON, SE_WHITE_MOON}) result.push_back(Compute(body));
      swe_close();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& result : results) {
    ASSERT_EQ(result.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // Equality alone would also pass if both sides had fallen back to the built-in ephemeris.
      EXPECT_TRUE(result[i].flags & SEFLG_SWIEPH) << result[i].error;
      EXPECT_EQ(result[i].longitude, expected[i].longitude);
    }
  }
}

TEST_F(EphemerisArchiveTest, TheRoutedStreamDeliversTheShippedBytes) {
  for (const char* name : {"semo_18.se1", "seorbel.txt"}) {
    std::FILE* file = DataFileFopen((std::string("EPHE\\") + name).c_str(), "rb");
    ASSERT_NE(file, nullptr) << name;
    Bytes read;
    char buffer[8192];
    // fread gives 0 at the end and on an error alike; a read cut short shows up in the byte
    // comparison.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      read.insert(read.end(), buffer, buffer + got);
    }
    std::fclose(file);
    EXPECT_EQ(read, filetest::ReadBytes(fs::path(VELMORA_EPHE_DIR) / name)) << name;
  }
}

}  // namespace
