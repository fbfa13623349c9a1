// Every void-of-course file committed under data/MDC against its century file, and the table
// path against the computed path on the committed tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearOpen.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonCursor.h"
#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/aspects/VoidMoonQueries.h"
#include "astro/aspects/VoidMoonSearch.h"
#include "platform/KnownFolders.h"
#include "tools/centurygen/CenturyGenerator.h"
#include "tools/voidmoongen/VoidMoonGenerator.h"
#include "tools/voidmoongen/tests/GeneratorFixture.h"

namespace {

namespace fs = std::filesystem;

using voidmoontest::kData;
using voidmoontest::kEpheDir;
using voidmoontest::ReadFile;

// Reads two bytes, low byte first, as the generator writes them. The caller checks that both
// exist.
int Word(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8;
}

// Points the program folder at the committed data and empties the shared table store around each
// test, so that a test loads its own tables and leaves none behind. Without the data or the
// ephemeris the tests are skipped.
class CommittedVoidMoonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kData / "MDC")) {
      GTEST_SKIP() << "no void-of-course files under " << kData;
    }
    if (!voidmoontest::HasEphemeris()) {
      GTEST_SKIP() << "no ephemeris files in " << kEpheDir;
    }
    UseEphemerisFolder(kEpheDir);
    previous_ = platform::ProgramFolder();
    platform::SetProgramFolder(kData.u16string() + u"/");
    LoadedVoidMoonCenturies() = VoidMoonCenturies{};
  }
  // This runs after a skip as well. previous_ is then still empty, and the program folder, which
  // was not changed, is left alone.
  void TearDown() override {
    LoadedVoidMoonCenturies() = VoidMoonCenturies{};
    if (!previous_.empty()) {
      platform::SetProgramFolder(previous_);
    }
  }
  std::u16string previous_;
};

TEST_F(CommittedVoidMoonTest, EveryFileMatchesItsCenturyFile) {
  // From 5000 to 11000 in steps of 100 there are 61 centuries.
  ASSERT_EQ(LoadVoidMoonCenturies(), 61);
  const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
  EXPECT_EQ(tables.lowest, 5000);
  EXPECT_EQ(tables.highest, 11000);
  // Kept across years and files, so the order is also checked where one century's file meets the
  // next.
  CDateTime previousEnd(0);
  for (int century = 0; century < 61; ++century) {
    const int code = 5000 + 100 * century;
    const fs::path file = kData / "MDC" / (std::to_string(code) + ".mdc");
    ASSERT_EQ(fs::file_size(file), static_cast<uintmax_t>(kVoidMoonFileSize)) << file;
    const std::vector<uint8_t> bytes = ReadFile(file);
    // The file's own header is compared as well as the loaded tables, so a file stored under the
    // wrong name shows up.
    ASSERT_EQ(Word(bytes, 0), code) << file;
    EXPECT_EQ(Word(bytes, 2), 0) << file;
    ASSERT_EQ(tables.Code(century), code);

    CenturyIngresses ingresses;
    std::string error;
    ASSERT_TRUE(ReadMoonIngresses(code, ReadFile(kData / "QFC" / (std::to_string(code) + ".qfc")),
                                  ingresses, error))
        << error;
    for (int y = 0; y < 100; ++y) {
      const size_t offset = 4 + static_cast<size_t>(kVoidMoonYearSize) * y;
      ASSERT_EQ(Word(bytes, offset), code + y);
      const int count = Word(bytes, offset + 2);
      ASSERT_LE(count, kVoidMoonMaxPeriods) << code + y;
      ASSERT_EQ(count, tables.PeriodCount(century, y));
      // One period for each ingress (only the very first may have none, at length 0).
      const std::vector<int64_t>& ends = ingresses[y];
      // The subtraction is unsigned: if a year held more periods than ingresses, it would wrap to
      // a huge number and the next line would fail.
      const size_t skipped = ends.size() - static_cast<size_t>(count);
      ASSERT_TRUE(skipped == 0 || (skipped == 1 && code == 5000 && y == 0)) << code + y;
      const CDateTime yearStart = YearStartOfCode(code + y);
      for (int j = 0; j < count; ++j) {
        const VoidMoonPeriod period = VoidMoonPeriod::Unpack(tables.Period(century, y, j));
        ASSERT_GE(period.month, 1);
        ASSERT_LE(period.month, 12);
        ASSERT_LT(period.start, 1440);
        ASSERT_GT(period.length, 0);
        CDateTime start(0);
        CDateTime end(0);
        ASSERT_TRUE(VoidMoonCursor(century, y, j).PeriodBounds(start, end));
        // In time order, inside its bounds: from the ingress before to its own ingress.
        ASSERT_TRUE(previousEnd <= start) << code + y << " period " << j;
        // With one ingress skipped, period j ends at ingress j + 1. The minutes are divided by
        // 1440 because the date function adds days.
        ASSERT_EQ(end, AddDaysToDateTime(yearStart, ends[j + skipped] / 1440.0))
            << code + y << " period " << j;
        previousEnd = end;
      }
    }
  }
}

TEST_F(CommittedVoidMoonTest, TablePathAgreesWithTheComputedPath) {
  ASSERT_EQ(LoadVoidMoonCenturies(), 61);
  // The fixed seed gives the same moments on each run. Each of the two years adds 60 random ones
  // and 15 periods * 2 bounds * 5 offsets = 150, so 420 are compared.
  std::mt19937 random(2000);
  std::vector<CDateTime> moments;
  // Random moments of 2000 and 1700, and moments at and around random period bounds.
  for (int yearCode : {10000, 9700}) {
    const CDateTime yearStart = YearStartOfCode(yearCode);
    for (int i = 0; i < 60; ++i) {
      // A whole second within the first 365 days of the year.
      moments.push_back(AddDaysToDateTime(yearStart, (random() % (365 * 86400)) / 86400.0));
    }
    const VoidMoonCenturies& tables = LoadedVoidMoonCenturies();
    // The century is looked up by its code, and the remainder, 0 for both years here, is the
    // year's index in it.
    const int century = tables.FindCentury(yearCode - yearCode % 100);
    for (int i = 0; i < 15; ++i) {
      const int period = static_cast<int>(random() % tables.PeriodCount(century, yearCode % 100));
      CDateTime start(0);
      CDateTime end(0);
      ASSERT_TRUE(VoidMoonCursor(century, yearCode % 100, period).PeriodBounds(start, end));
      for (const CDateTime& bound : {start, end}) {
        // One minute and one second before the bound, the bound itself, and half a minute and a
        // minute after it, to show on which side the bound counts.
        for (double seconds : {-60.0, -1.0, 0.0, 30.0, 60.0}) {
          moments.push_back(AddDaysToDateTime(bound, seconds / 86400.0));
        }
      }
    }
  }
  for (const CDateTime& moment : moments) {
    CDateTime tableStart(0);
    CDateTime tableEnd(0);
    CDateTime start(0);
    CDateTime end(0);
    // The bounds are compared even when both paths answer false, so they must also agree on what
    // they write outside a period.
    const bool inTables = FindVoidPeriod(moment, tableStart, tableEnd);
    EXPECT_EQ(ComputeVoidMoonPeriod(moment, start, end), inTables) << moment.FormatWithCommaA();
    EXPECT_EQ(start, tableStart) << moment.FormatWithCommaA() << ": " << start.FormatWithCommaA()
                                 << " / " << tableStart.FormatWithCommaA();
    EXPECT_EQ(end, tableEnd) << moment.FormatWithCommaA() << ": " << end.FormatWithCommaA() << " / "
                             << tableEnd.FormatWithCommaA();
  }
}

// Looks in the build's manifest for the exact entry of each of the 61 files: the method, the name
// with a backslash and the source path, parted by tabs. The line end belongs to the search text,
// so a longer path that merely begins the same way does not match.
TEST(VoidMoonManifestTest, ShipsEveryCenturyCompressed) {
  const std::vector<uint8_t> bytes =
      ReadFile(fs::path(VELMORA_BINARY_DIR) / "archive" / "velmora.manifest");
  const std::string manifest(bytes.begin(), bytes.end());
  ASSERT_FALSE(manifest.empty());
  for (int code = 5000; code <= 11000; code += 100) {
    const std::string name = std::to_string(code) + ".mdc";
    const std::string line = "gzip\tMDC\\" + name + "\t" + (kData / "MDC" / name).string() + "\n";
    EXPECT_NE(manifest.find(line), std::string::npos) << line;
  }
}

TEST(ComputedVoidMoonTest, NeverLooksBackPastThePreviousIngress) {
  if (!voidmoontest::HasEphemeris()) {
    GTEST_SKIP() << "no ephemeris files in " << kEpheDir;
  }
  UseEphemerisFolder(kEpheDir);
  const VoidMoonSearch search(YearStartOfCode(10000));
  int64_t ingress = 0;
  // The search starts 20 days into the year and may run for 4 days, longer than the Moon stays in
  // a sign.
  ASSERT_TRUE(search.IngressAfter(20 * 1440, 4 * 1440, ingress));
  int64_t previous = 0;
  ASSERT_TRUE(search.IngressBefore(ingress - 1, 4 * 1440, previous));
  int64_t aspect = 0;
  // The range ends one minute before the ingress, as the ingress minute is the period's end and
  // not a possible start.
  ASSERT_EQ(search.LastExactAspect(previous, ingress - 1, aspect), VoidMoonSearch::Outcome::kFound);
  int64_t start = 0;
  ASSERT_TRUE(search.PeriodStart(previous, ingress, start));
  EXPECT_EQ(start, aspect);
  // With the ingress before placed after the aspect, the period starts there.
  ASSERT_TRUE(search.PeriodStart(aspect + 1, ingress, start));
  EXPECT_EQ(start, aspect + 1);
  // One minute past the last aspect nothing is left to find, which shows that the period above
  // began at its lower limit and not at another aspect.
  EXPECT_EQ(search.LastExactAspect(aspect + 1, ingress - 1, start), VoidMoonSearch::Outcome::kNone);
  // A range of a single minute still finds its aspect, so both ends belong to the range.
  EXPECT_EQ(search.LastExactAspect(aspect, aspect, start), VoidMoonSearch::Outcome::kFound);
  EXPECT_EQ(start, aspect);
}

// Does not skip when the ephemeris files are absent, as its result must not depend on them. Both
// the computed and the table path have to answer false and set the two bounds to the moment asked
// for.
TEST(ComputedVoidMoonTest, WithoutEphemerisItIsNotVoidAtTheMoment) {
  UseEphemerisFolder(kEpheDir);
  CDateTime moment(0);
  moment.Set(7000, 5, 17, 13, 45, 20, true, false);
  // The bounds begin with a value other than the moment, so the checks below prove that the call
  // wrote them.
  CDateTime start(1);
  CDateTime end(1);
  EXPECT_FALSE(ComputeVoidMoonPeriod(moment, start, end));
  EXPECT_EQ(start, moment);
  EXPECT_EQ(end, moment);
  EXPECT_FALSE(FindVoidPeriod(moment, start, end));
  EXPECT_EQ(start, moment);
  EXPECT_EQ(end, moment);
}

}  // namespace
