// The century tables and the sky state against python3-ephem, from 1780 on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearOpen.h"
#include "astro/ephemeris/SkyComputation.h"
#include "tests/support/TempHome.h"
#include "tools/centurygen/CenturyGenerator.h"

namespace {

constexpr const char* kEpheDir = "/usr/share/libswe/ephe";

// Each input line is a date and gives one output line of ten longitudes in degrees, in the order
// of the body numbers 0 to 9 that SkyState uses. The epoch is set to the moment itself because
// signs count from the equinox of date; with PyEphem's default of J2000, precession would shift
// the longitudes by about 1.4 degrees a century.
constexpr const char* kScript = R"(import sys, ephem
bodies = [ephem.Sun, ephem.Moon, ephem.Mercury, ephem.Venus, ephem.Mars, ephem.Jupiter,
          ephem.Saturn, ephem.Uranus, ephem.Neptune, ephem.Pluto]
for line in sys.stdin:
    when = ephem.Date(line.strip())
    lons = []
    for make in bodies:
        body = make(when)
        lons.append('%.6f' % (float(ephem.Ecliptic(body, epoch=when).lon) * 180 / ephem.pi))
    print(' '.join(lons))
)";

struct Sample {
  CDateTime moment;
  std::vector<double> longitudes;  // degrees of the Sun .. Pluto
};

std::string EphemDate(const CDateTime& moment) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
  moment.Get(year, month, day, hour, minute, second, ad);
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

// The longitudes python3-ephem gives at each moment.
bool AskEphem(std::vector<Sample>& samples) {
  const auto folder = testsupport::MakeScratchFolder("ephem");
  std::ofstream(folder / "lon.py") << kScript;
  {
    // The block closes the stream, so the moments are on disk before Python reads them.
    std::ofstream in(folder / "moments.txt");
    for (const Sample& s : samples) {
      in << EphemDate(s.moment) << "\n";
    }
  }
  const std::string command = "/usr/bin/python3 " + (folder / "lon.py").string() + " < " +
                              (folder / "moments.txt").string();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return false;
  }
  char line[512];
  size_t i = 0;
  // Lines match samples by order alone. Ten numbers of at most ten characters with their
  // separators take about 110 characters, so a line fits the buffer whole.
  while (std::fgets(line, sizeof line, pipe) != nullptr && i < samples.size()) {
    std::istringstream values(line);
    double lon = 0;
    while (values >> lon) {
      samples[i].longitudes.push_back(lon);
    }
    ++i;
  }
  // A script that stops midway shows in the exit status or in fewer lines than samples; either
  // fails the call.
  return pclose(pipe) == 0 && i == samples.size();
}

class EphemPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(kEpheDir) / "sepl_18.se1")) {
      GTEST_SKIP() << "no ephemeris files";
    }
    if (std::system("/usr/bin/python3 -c 'import ephem' 2>/dev/null") != 0) {
      GTEST_SKIP() << "python3-ephem is not installed";
    }
    UseEphemerisFolder(kEpheDir);
  }
};

TEST_F(EphemPeerTest, SignsOfSunToPluto) {
  std::mt19937 random(1780);
  std::vector<Sample> samples;
  for (int i = 0; i < 300; ++i) {
    CDateTime moment(0);
    // Years run from 1780 to 2099, and days stop at 28 so that the date exists in every month.
    moment.Set(1780 + static_cast<int>(random() % 320), 1 + static_cast<int>(random() % 12),
               1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24),
               static_cast<int>(random() % 60), 0, true, false);
    samples.push_back({moment, {}});
  }
  ASSERT_TRUE(AskEphem(samples));
  int compared = 0;
  for (const Sample& s : samples) {
    ASSERT_EQ(s.longitudes.size(), 10u);
    SkyState state;
    ComputeSkyStateAt(state, s.moment);
    for (int body = 0; body < 10; ++body) {
      // Within 0.05 degrees of a sign's border the two sources may fall on different sides, so a
      // longitude such as 59.97 (29.97 within its sign) is left out.
      const double inSign = std::fmod(s.longitudes[body], 30.0);
      if (inSign < 0.05 || inSign > 29.95) {
        continue;
      }
      ++compared;
      EXPECT_EQ(state.Sign(body), static_cast<int>(s.longitudes[body] / 30.0) % 12)
          << EphemDate(s.moment) << " body " << body;
    }
  }
  // Of 3000 possible comparisons about one in 300 falls near a border; the floor keeps the test
  // from passing on skipped samples.
  EXPECT_GT(compared, 2900);
}

TEST_F(EphemPeerTest, MoonIngressMinutes) {
  constexpr int kYear1999 = 9999;
  SkyState start;
  std::vector<CenturyEvent> events;
  GenerateYearEvents(kYear1999, start, events);
  const CDateTime yearStart = YearStartOfCode(kYear1999);
  std::vector<Sample> samples;
  std::vector<int> signs;
  SkyState running = start;
  for (const CenturyEvent& e : events) {
    // Events of the other bodies are applied too, so that the running state stays whole.
    running.ApplyEvent(e.body, e.kind);
    if (e.body != 1) {
      continue;
    }
    signs.push_back(running.Sign(1));
    // Each ingress adds two samples, two minutes before at index 2i and two minutes after at 2i +
    // 1. The Moon moves only about 0.02 degrees in that time, so the table's minute must be close.
    for (int shift : {-2, 2}) {
      samples.push_back({AddDaysToDateTime(yearStart, (e.minute + shift) / 1440.0), {}});
    }
  }
  // The Moon changes sign about 160 times a year.
  ASSERT_GT(signs.size(), 150u);
  ASSERT_TRUE(AskEphem(samples));
  for (size_t i = 0; i < signs.size(); ++i) {
    const int before = static_cast<int>(samples[2 * i].longitudes[1] / 30.0) % 12;
    const int after = static_cast<int>(samples[2 * i + 1].longitudes[1] / 30.0) % 12;
    EXPECT_EQ(after, signs[i]) << EphemDate(samples[2 * i + 1].moment);
    // Adding 11 modulo 12 steps back one sign: before sign 0 comes 11.
    EXPECT_EQ(before, (signs[i] + 11) % 12) << EphemDate(samples[2 * i].moment);
  }
}

}  // namespace
