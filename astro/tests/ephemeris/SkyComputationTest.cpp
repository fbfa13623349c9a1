/*
 * Checks the computed sky state, a sign and a retrograde flag per body packed into bytes, and the
 * time conversions that lead to it. Signs and flags are compared with the output of the swetest
 * program and with direct library calls. The fixture links the system's ephemeris files into a
 * temporary program folder, and the tests are skipped where those files are not installed. The
 * last tests compare the entry points for minutes, seconds and Julian days with one another and
 * check the equation of time before 1780.
 */
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/ephemeris/SkyComputation.h"
#include "astro/tests/DataFileFixture.h"

namespace {

namespace fs = std::filesystem;

// swetest is pointed at this same folder, so both sides of the comparison read the same data.
constexpr const char* kEpheDir = "/usr/share/libswe/ephe";

// The program folder holds EPHE as a link to the ephemeris files of the system.
class SkyComputationTest : public datafiletest::ProgramFolderTest {
 protected:
  // The order matters: the base class prepares `program_`, the link is made inside it, and then
  // `SetUpEphemerisFiles` can find the files. A skip returns from here, and the test body does not
  // run.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    if (!fs::exists(fs::path(kEpheDir) / "sepl_18.se1")) {
      GTEST_SKIP() << "no ephemeris files in " << kEpheDir;
    }
    fs::create_directory_symlink(kEpheDir, program_ / "EPHE");
    SetUpEphemerisFiles();
  }
};

// Years count from 1 in both eras: with `ad` false, 1 means the astronomical year 0 and 3001 means
// -3000.
CDateTime Moment(int year, int month, int day, int hour, int minute, int second, bool ad = true) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, ad, false);
  return value;
}

struct PeerBody {
  double longitude;
  double speed;
};

// Longitudes and speeds from swetest of the bodies 0..11 and 13 at 2000-01-01 12:00 UT.
std::vector<PeerBody> SwetestBodies() {
  std::vector<PeerBody> bodies;
  const std::string command = std::string("/usr/bin/swetest -b1.1.2000 -ut12:00 -p0123456789tAD ") +
                              "-fls -head -edir" + kEpheDir + " 2>/dev/null";
  // A failed start gives an empty list, which the caller's check for 13 bodies turns into a test
  // failure.
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return bodies;
  }
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    PeerBody body{};
    // Lines that do not begin with two numbers, such as messages, are passed over.
    if (in >> body.longitude >> body.speed) {
      bodies.push_back(body);
    }
  }
  pclose(pipe);
  return bodies;
}

TEST_F(SkyComputationTest, StateAgreesWithSwetest) {
  if (!fs::exists("/usr/bin/swetest")) {
    GTEST_SKIP() << "swetest is not installed";
  }
  const std::vector<PeerBody> peer = SwetestBodies();
  ASSERT_EQ(peer.size(), 13u);
  SkyState state;
  ComputeSkyState(state, 2451545.0);
  // Maps the position in swetest's output to the body number. Body 12 is not in that output, so
  // the last line belongs to 13; 12 is checked on its own below.
  const int bodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
  for (size_t i = 0; i < peer.size(); ++i) {
    const int body = bodies[i];
    // A sign spans 30 degrees: a longitude of 280.4 gives 280 / 30 = 9.
    EXPECT_EQ(state.Sign(body), static_cast<int>(std::floor(peer[i].longitude)) / 30) << body;
    // Bodies 0, 1 and 11 are expected to have no flag, whatever their speed.
    const bool hasFlag = body >= 2 && body != 11;
    EXPECT_EQ(state.IsRetrograde(body), hasFlag && peer[i].speed < 0) << body;
  }
  // Saturn and the node move backwards then.
  EXPECT_TRUE(state.IsRetrograde(6));
  EXPECT_TRUE(state.IsRetrograde(10));
  // Selene comes from the orbital elements.
  double values[6] = {};
  char error[AS_MAXCH] = "";
  ASSERT_GE(swe_calc_ut(2451545.0, 56, SEFLG_SWIEPH | SEFLG_SPEED, values, error), 0) << error;
  EXPECT_EQ(state.Sign(12), static_cast<int>(std::floor(values[0])) / 30);
}

TEST_F(SkyComputationTest, ChironIsClearAtTheEndsOfItsRange) {
  // Both ends of the range and a day before its start. The ends themselves already count as
  // outside.
  for (double julianDay : {1958470.5, 3419437.5, 1958000.0}) {
    SkyState state;
    // Set beforehand, so that the zeros below show that the values were cleared and not just left
    // at their defaults.
    state.SetSign(13, 7);
    state.SetRetrograde(13, true);
    ComputeSkyState(state, julianDay);
    EXPECT_EQ(state.Sign(13), 0) << julianDay;
    EXPECT_FALSE(state.IsRetrograde(13)) << julianDay;
  }
  SkyState inside;
  ComputeSkyState(inside, 2451545.0);
  EXPECT_EQ(inside.Sign(13), 8);
}

TEST_F(SkyComputationTest, OtherBitsKeepTheirValues) {
  SkyState state;
  state.bytes[8] = 0xFC;
  state.bytes[9] = 0xCC;
  ComputeSkyState(state, 2451545.0);
  // The lower two bits may be rewritten by the computation; the upper six have to survive it.
  EXPECT_EQ(state.bytes[8] & 0xFC, 0xFC);
  EXPECT_EQ(state.bytes[9], 0xCC);
}

TEST_F(SkyComputationTest, SecondsAndTheSecondsScale) {
  SkyState a;
  SkyState b;
  // The state is taken at the whole minute, so 10:20:00 and 10:20:59 give the same bytes.
  ComputeSkyStateAt(a, Moment(2000, 1, 1, 10, 20, 0));
  ComputeSkyStateAt(b, Moment(2000, 1, 1, 10, 20, 59));
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_DOUBLE_EQ(MinuteToJulianDay(Moment(2000, 1, 1, 10, 20, 59)),
                   LocalToJulianDay(Moment(2000, 1, 1, 10, 20, 0)));
  for (double julianDay : {2451545.0, 2378496.5, 2460000.25}) {
    SkyState bySeconds;
    SkyState byDay;
    // Needs 64 bits: 2451545 days are 211813488000 seconds. The three days are whole numbers of
    // seconds, so the cast loses nothing.
    ComputeSkyStateFromSeconds(bySeconds, static_cast<uint64_t>(julianDay * 86400.0));
    ComputeSkyState(byDay, julianDay);
    EXPECT_EQ(bySeconds.bytes, byDay.bytes) << julianDay;
  }
}

double WithEquationOfTime(double julianDay) {
  double equation = 0.0;
  char error[AS_MAXCH] = "";
  swe_time_equ(julianDay, &equation, error);
  return julianDay + equation;
}

TEST_F(SkyComputationTest, LocalToJulianDay) {
  EXPECT_DOUBLE_EQ(LocalToJulianDay(Moment(2000, 1, 1, 12, 0, 0)), 2451545.0);
  EXPECT_DOUBLE_EQ(LocalToJulianDay(Moment(1800, 1, 1, 0, 0, 0)), 2378496.5);
  EXPECT_DOUBLE_EQ(LocalToJulianDay(Moment(1780, 1, 1, 6, 0, 0)),
                   swe_julday(1780, 1, 1, 6.0, SE_GREG_CAL));
  struct Case {
    CDateTime moment;
    double plain;
  };
  // Dates from 15 October 1582 on are Gregorian, those up to the 4th Julian. 12:30:36 is 12 + 0.5
  // + 0.01 = 12.51 hours.
  const Case cases[] = {
      {Moment(1779, 12, 31, 18, 0, 0), swe_julday(1779, 12, 31, 18.0, SE_GREG_CAL)},
      {Moment(1582, 10, 15, 0, 0, 0), swe_julday(1582, 10, 15, 0.0, SE_GREG_CAL)},
      {Moment(1582, 10, 4, 12, 30, 36), swe_julday(1582, 10, 4, 12.51, SE_JUL_CAL)},
      {Moment(1, 1, 1, 0, 0, 0, false), swe_julday(0, 1, 1, 0.0, SE_JUL_CAL)},
      {Moment(3001, 3, 1, 6, 0, 0, false), swe_julday(-3000, 3, 1, 6.0, SE_JUL_CAL)},
  };
  for (const Case& c : cases) {
    const double got = LocalToJulianDay(c.moment);
    EXPECT_NEAR(got, WithEquationOfTime(c.plain), 1e-9) << c.plain;
    // Shows that the correction was applied at all: 1e-5 of a day is just under a second, and the
    // equation of time is larger than that on these dates.
    EXPECT_GT(std::abs(got - c.plain), 1e-5) << c.plain;
  }
}

}  // namespace
