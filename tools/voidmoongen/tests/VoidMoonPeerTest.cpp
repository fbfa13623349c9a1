// The void-of-course searches against their peers, from 1780 on: the Moon's ingresses against
// python3-ephem and the exact aspects against swetest.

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

#include "astro/aspects/AspectTables.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/aspects/VoidMoonSearch.h"
#include "tests/support/TempHome.h"
#include "tools/centurygen/CenturyGenerator.h"
#include "tools/voidmoongen/tests/GeneratorFixture.h"

namespace {

using voidmoontest::kEpheDir;

// Reads one moment a line and prints one longitude in degrees for it, so output and input pair up
// by position. The epoch=when argument asks for the ecliptic of that date. Without it ephem
// measures from J2000, and precession of about 1.4° a century would shift the sign boundaries in
// old years.
constexpr const char* kMoonScript = R"(import sys, ephem
for line in sys.stdin:
    when = ephem.Date(line.strip())
    moon = ephem.Moon(when)
    print('%.6f' % (float(ephem.Ecliptic(moon, epoch=when).lon) * 180 / ephem.pi))
)";

// Seconds and the era flag are read but dropped, so the moments passed on must be whole minutes of
// the common era.
void Parts(const CDateTime& moment, int& year, int& month, int& day, int& hour, int& minute) {
  int second = 0;
  bool ad = true;
  moment.Get(year, month, day, hour, minute, second, ad);
}

// The Moon's longitudes from python3-ephem at each moment; empty when it fails.
std::vector<double> EphemMoon(const std::vector<CDateTime>& moments) {
  const auto folder = testsupport::MakeScratchFolder("ephem");
  std::ofstream(folder / "moon.py") << kMoonScript;
  {
    // The inner block closes this stream, which puts the moments on disk before the shell command
    // below opens the file.
    std::ofstream in(folder / "moments.txt");
    for (const CDateTime& moment : moments) {
      int year = 0, month = 0, day = 0, hour = 0, minute = 0;
      Parts(moment, year, month, day, hour, minute);
      in << year << "/" << month << "/" << day << " " << hour << ":" << minute << ":00\n";
    }
  }
  const std::string command = "/usr/bin/python3 " + (folder / "moon.py").string() + " < " +
                              (folder / "moments.txt").string();
  std::vector<double> longitudes;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return longitudes;
  }
  double value = 0;
  while (std::fscanf(pipe, "%lf", &value) == 1) {
    longitudes.push_back(value);
  }
  // A failed script or a short answer gives an empty list, never a partial one. The caller reads
  // the values in pairs, and one missing line would shift all the pairs after it.
  if (pclose(pipe) != 0 || longitudes.size() != moments.size()) {
    longitudes.clear();
  }
  return longitudes;
}

// Longitudes of the bodies 0..9 from swetest at `count` minutes from `moment` on.
std::vector<std::vector<double>> SwetestMinutes(const CDateTime& moment, int count) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  Parts(moment, year, month, day, hour, minute);
  char command[256];
  // With -fl and -head the output is bare numbers, ten for each minute, so fscanf can read it
  // without parsing any text. The date goes in as day.month.year.
  std::snprintf(command, sizeof command,
                "/usr/bin/swetest -b%d.%d.%d -ut%d:%02d -p0123456789 -fl -head -n%d -s1m -edir%s "
                "2>/dev/null",
                day, month, year, hour, minute, count, kEpheDir);
  std::vector<std::vector<double>> rows;
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) {
    return rows;
  }
  std::vector<double> row;
  double value = 0;
  while (std::fscanf(pipe, "%lf", &value) == 1) {
    row.push_back(value);
    // Ten numbers make one minute's row, indexed by swetest's body digit: row[0] is the Sun and
    // row[1] the Moon. An unfinished last row is dropped, which the caller notices by the row
    // count.
    if (row.size() == 10) {
      rows.push_back(row);
      row.clear();
    }
  }
  pclose(pipe);
  return rows;
}

// A skip raised in SetUp keeps the test body from running, so the searches are built only after
// the ephemeris folder is set.
class VoidMoonPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!voidmoontest::HasEphemeris()) {
      GTEST_SKIP() << "no ephemeris files";
    }
    UseEphemerisFolder(kEpheDir);
  }
};

// Each ingress found gives two moments, two minutes before and two after. The other library must
// put the Moon in neighbouring signs at the two. The fixed seed repeats the same years on each
// run.
TEST_F(VoidMoonPeerTest, MoonIngressesWithinTwoMinutesOfPythonEphem) {
  if (std::system("/usr/bin/python3 -c 'import ephem' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-ephem is not installed";
  }
  // Years 1780 - 2039: later the two libraries' extrapolated delta T parts by minutes.
  std::mt19937 random(1780);
  std::vector<CDateTime> moments;
  for (int i = 0; i < 60; ++i) {
    // A year code is the year plus 8000 here: 9780 is 1780 and the highest, 10039, is 2039.
    const int yearCode = 9780 + static_cast<int>(random() % 260);
    const VoidMoonSearch search(YearStartOfCode(yearCode));
    int64_t ingress = 0;
    // Times are minutes from the start of the year. The Moon takes about two and a half days to
    // cross a sign, so a span of four days holds an ingress from any starting minute.
    ASSERT_TRUE(
        search.IngressAfter(static_cast<int64_t>(random() % (360 * 1440)), 4 * 1440, ingress));
    moments.push_back(search.MomentAt(ingress - 2));
    moments.push_back(search.MomentAt(ingress + 2));
  }
  const std::vector<double> longitudes = EphemMoon(moments);
  ASSERT_EQ(longitudes.size(), moments.size());
  for (size_t i = 0; i < moments.size(); i += 2) {
    // Turns degrees into a sign number: 359.98 gives 11 and 0.02 gives 0, and the check below
    // wraps 11 + 1 to 0 in the same way.
    const int before = static_cast<int>(longitudes[i] / 30.0) % 12;
    const int after = static_cast<int>(longitudes[i + 1] / 30.0) % 12;
    EXPECT_EQ(after, (before + 1) % 12) << moments[i].FormatWithCommaA();
  }
}

TEST_F(VoidMoonPeerTest, ExactAspectsWithinTwoMinutesOfSwetest) {
  if (std::system("/usr/bin/swetest -h >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "swetest is not installed";
  }
  std::mt19937 random(1781);
  int compared = 0;
  for (int i = 0; i < 25; ++i) {
    const int yearCode = 9780 + static_cast<int>(random() % 320);
    const VoidMoonSearch search(YearStartOfCode(yearCode));
    int64_t ingress = 0;
    int64_t previous = 0;
    ASSERT_TRUE(
        search.IngressAfter(static_cast<int64_t>(random() % (360 * 1440)), 4 * 1440, ingress));
    // Starting one minute before the found ingress makes the search look for the earlier one. The
    // two bound the Moon's stay in one sign, where the last aspect is sought.
    ASSERT_TRUE(search.IngressBefore(ingress - 1, 4 * 1440, previous));
    int64_t aspect = 0;
    // A stay without an exact aspect has nothing to compare and is left out of the count.
    if (search.LastExactAspect(previous, ingress - 1, aspect) != VoidMoonSearch::Outcome::kFound) {
      continue;
    }
    ++compared;
    // Some body's separation from the Moon passes an exact major angle within two minutes.
    const auto rows = SwetestMinutes(search.MomentAt(aspect - 2), 5);
    ASSERT_EQ(rows.size(), 5u);
    bool passes = false;
    for (int body = 0; body < 10 && !passes; ++body) {
      if (body == 1) {
        continue;
      }
      for (const AspectDef& aspect : MajorAspectTable) {
        double lowest = 1e9;
        double highest = -1e9;
        for (const auto& row : rows) {
          // Folds the difference into 0 to 180: longitudes 350 and 10 differ by 340, which is a
          // separation of 20.
          double d = std::fabs(row[1] - row[body]);
          if (d > 180.0) {
            d = 360.0 - d;
          }
          lowest = std::min(lowest, d - aspect.Angle);
          highest = std::max(highest, d - aspect.Angle);
        }
        // The five minutes must straddle the exact angle: 119.98 to 120.02 gives -0.02 and 0.02
        // for a trine. At 0 and 180 the folded separation turns back without crossing, so a sample
        // within 0.01° has to count as well.
        passes = passes || (lowest <= 0.01 && highest >= -0.01);
      }
    }
    EXPECT_TRUE(passes) << search.MomentAt(aspect).FormatWithCommaA();
  }
  // At least 21 of the 25 tries must have reached the comparison, so the test can't pass by
  // skipping them.
  EXPECT_GT(compared, 20);
}

}  // namespace
