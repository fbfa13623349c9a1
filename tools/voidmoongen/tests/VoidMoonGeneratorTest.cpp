/*
 * Tests the generator's steps against independent sources: a search that steps minute by minute,
 * the Moon's sign from the ephemeris, a hand-made century file and a committed result. Most tests
 * read the ingresses of a real century file first and pass one year or month of them to
 * GenerateYearPeriods, together with the ingress before. That value must be in minutes of the same
 * year, so a test that starts at a year boundary shifts it itself. The fixture skips them all when
 * the ephemeris files are absent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "astro/aspects/AspectExact.h"
#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/aspects/VoidMoonPeriod.h"
#include "astro/aspects/VoidMoonSearch.h"
#include "tools/centurygen/CenturyGenerator.h"
#include "tools/voidmoongen/VoidMoonGenerator.h"
#include "tools/voidmoongen/tests/GeneratorFixture.h"

namespace {

namespace fs = std::filesystem;

using voidmoontest::kData;
using voidmoontest::kEpheDir;
using voidmoontest::ReadFile;

// The ephemeris folder is set before each test, because the searches and the sign at a century's
// start depend on it.
class VoidMoonGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!voidmoontest::HasEphemeris()) {
      GTEST_SKIP() << "no ephemeris files in " << kEpheDir;
    }
    UseEphemerisFolder(kEpheDir);
  }

  // The ingresses of the committed century file of `code`.
  static bool Ingresses(int code, CenturyIngresses& ingresses) {
    const std::vector<uint8_t> qfc = ReadFile(kData / "QFC" / (std::to_string(code) + ".qfc"));
    std::string error;
    return ReadMoonIngresses(code, qfc, ingresses, error);
  }
};

// The start of the period ending at `ingress`, stepping back one minute at a time.
int64_t BruteForceStart(const VoidMoonSearch& search, int64_t previous, int64_t ingress) {
  // Starts one minute before the ingress and includes `previous`, the same range the real search
  // covers. With no aspect in it the period starts at `previous`.
  for (int64_t m = ingress - 1; m >= previous; --m) {
    if (MoonExactAspectNow(search.MomentAt(m))) {
      return m;
    }
  }
  return previous;
}

// Compares the fast search with the slow one for one month in each of three centuries. A month
// keeps the run short, as the slow search tests the minutes one at a time.
TEST_F(VoidMoonGeneratorTest, MonthAgreesWithMinuteSteps) {
  struct Case {
    int century;
    int year;  // index in the century
    int month;
  };
  // 2000 (after 1780), 1500 (the equation of time counted) and 2998 BCE.
  const Case cases[] = {{10000, 0, 3}, {9500, 0, 7}, {5000, 3, 11}};
  for (const Case& c : cases) {
    CenturyIngresses ingresses;
    ASSERT_TRUE(Ingresses(c.century, ingresses)) << c.century;
    const int yearCode = c.century + c.year;
    const std::vector<int64_t>& all = ingresses[c.year];
    ASSERT_GT(all.size(), 150u);
    const VoidMoonSearch search(YearStartOfCode(yearCode));
    // The ingresses of the month with the one before the first.
    std::vector<int64_t> month;
    int64_t previous = -1;
    // Starts at 1 so that an ingress before it exists to serve as `previous`.
    for (size_t i = 1; i < all.size(); ++i) {
      int code = 0, m = 0, day = 0, hour = 0, minute = 0, second = 0;
      search.MomentAt(all[i]).GetCode(code, m, day, hour, minute, second);
      if (m == c.month) {
        if (month.empty()) {
          previous = all[i - 1];
        }
        month.push_back(all[i]);
      }
    }
    ASSERT_GE(month.size(), 12u);
    std::vector<uint32_t> periods;
    std::string error;
    ASSERT_TRUE(GenerateYearPeriods(yearCode, previous, month, periods, error)) << error;
    // Equal counts mean no period of length 0 was left out, so index i is the same ingress in both
    // lists.
    ASSERT_EQ(periods.size(), month.size());
    for (size_t i = 0; i < month.size(); ++i) {
      const int64_t before = i == 0 ? previous : month[i - 1];
      const int64_t start = BruteForceStart(search, before, month[i]);
      uint32_t expected = 0;
      // Both sides are packed by the same function, so a difference can only come from the start
      // that was found.
      ASSERT_TRUE(PackVoidPeriod(search.MomentAt(start), month[i] - start, expected, error));
      EXPECT_EQ(periods[i], expected) << yearCode << " ingress at minute " << month[i];
    }
  }
}

TEST_F(VoidMoonGeneratorTest, IngressesAreTheMoonsSignChanges) {
  CenturyIngresses ingresses;
  ASSERT_TRUE(Ingresses(10000, ingresses));
  const VoidMoonSearch search(YearStartOfCode(10000));
  const std::vector<int64_t>& year = ingresses[0];
  ASSERT_GT(year.size(), 155u);
  ASSERT_LT(year.size(), 170u);
  // Every tenth ingress is enough of a sample: with 156 to 169 of them, 16 or 17 are checked.
  for (size_t i = 0; i < year.size(); i += 10) {
    int before = 0;
    int after = 0;
    ASSERT_TRUE(search.MoonSign(year[i] - 1, before));
    ASSERT_TRUE(search.MoonSign(year[i], after));
    // The Moon moves on by one sign, and from sign 11 it goes to 0.
    EXPECT_EQ(after, (before + 1) % 12) << year[i];
    int64_t found = 0;
    // Approached from 100 minutes before and from 100 minutes after, the search must land on the
    // very minute the century file holds.
    ASSERT_TRUE(search.IngressAfter(year[i] - 100, 1440, found));
    EXPECT_EQ(found, year[i]);
    ASSERT_TRUE(search.IngressBefore(year[i] + 100, 1440, found));
    EXPECT_EQ(found, year[i]);
  }
}

TEST_F(VoidMoonGeneratorTest, IngressAtTheYearStartCounts) {
  // A century file whose year 1 starts with the Moon one sign on from the end of year 0, and
  // whose year 2 moves it on by an event.
  std::vector<uint8_t> qfc(kCenturyFileSize, 0);
  // The file begins with its code in two bytes, low byte first. The 100 packed years follow from
  // offset 2.
  qfc[0] = 10000 & 0xFF;
  qfc[1] = 10000 >> 8;
  int sign = 0;
  ASSERT_TRUE(VoidMoonSearch(YearStartOfCode(10000)).MoonSign(-1, sign));
  for (int y = 0; y < 100; ++y) {
    CAstroYearClose year;
    SkyState start;
    // Year 0 starts with the sign found before the century, years 1 and 2 one sign on, and the
    // rest two signs on.
    start.SetSign(1, (sign + (y == 0 ? 0 : y < 3 ? 1 : 2)) % 12);
    year.SetStartState(start);
    if (y == 2) {
      // This event takes year 2 to the sign year 3 starts with, so year 3 has no ingress of its
      // own.
      year.WriteEvent(0, 4000, 1, 1);
    }
    std::memcpy(qfc.data() + 2 + CAstroYearClose::kSize * y, year.Data(), CAstroYearClose::kSize);
  }
  CenturyIngresses ingresses;
  std::string error;
  ASSERT_TRUE(ReadMoonIngresses(10000, qfc, ingresses, error)) << error;
  EXPECT_TRUE(ingresses[0].empty());
  EXPECT_EQ(ingresses[1], std::vector<int64_t>{0});
  EXPECT_EQ(ingresses[2], std::vector<int64_t>{4000});
  EXPECT_TRUE(ingresses[3].empty());
  // One byte short of a full file is enough to be refused.
  qfc.pop_back();
  EXPECT_FALSE(ReadMoonIngresses(10000, qfc, ingresses, error));
}

// Each limit is tried at its last allowed value and beyond it, and the messages must name the
// number or year at fault.
TEST_F(VoidMoonGeneratorTest, FailsLoudlyOnTheLimits) {
  std::string error;
  uint32_t period = 0;
  const CDateTime start = YearStartOfCode(10024);
  // 4095 minutes is the longest period that can be packed, and it must come back unchanged.
  EXPECT_TRUE(PackVoidPeriod(start, 4095, period, error));
  EXPECT_EQ(VoidMoonPeriod::Unpack(period).length, 4095);
  EXPECT_FALSE(PackVoidPeriod(start, 4096, period, error));
  EXPECT_NE(error.find("4096"), std::string::npos) << error;

  // 170 ingresses an hour apart: each makes a period, more than a year may hold.
  std::vector<int64_t> ingresses;
  for (int i = 1; i <= 170; ++i) {
    ingresses.push_back(60 * i);
  }
  std::vector<uint32_t> periods;
  EXPECT_FALSE(GenerateYearPeriods(10024, 0, ingresses, periods, error));
  EXPECT_NE(error.find("170 periods"), std::string::npos) << error;
  EXPECT_NE(error.find("10024"), std::string::npos) << error;
  // Cut to the first 163 ingresses, the same list fits exactly.
  ingresses.resize(163);
  EXPECT_TRUE(GenerateYearPeriods(10024, 0, ingresses, periods, error)) << error;
  EXPECT_EQ(periods.size(), 163u);
}

TEST_F(VoidMoonGeneratorTest, TwoRunsGiveTheSameYear) {
  CenturyIngresses ingresses;
  ASSERT_TRUE(Ingresses(10000, ingresses));
  std::vector<uint32_t> first;
  std::vector<uint32_t> second;
  std::string error;
  // Index 4 is 2004, a leap year, so its last ingress moves back by 366 * 1440 = 527040 minutes to
  // count from the start of 2005.
  const int64_t previous = ingresses[4].back() - 366 * 1440;
  ASSERT_TRUE(GenerateYearPeriods(10005, previous, ingresses[5], first, error)) << error;
  ASSERT_TRUE(GenerateYearPeriods(10005, previous, ingresses[5], second, error)) << error;
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), ingresses[5].size());
}

// The first years of a century made on several threads at once are the bytes one thread makes,
// and those of the committed file.
TEST_F(VoidMoonGeneratorTest, ThreadsMakeTheSameYearsAsOneThread) {
  constexpr int kYears = 3;
  CenturyIngresses ingresses;
  ASSERT_TRUE(Ingresses(10000, ingresses));
  const std::vector<uint8_t> committed = ReadFile(kData / "MDC" / "10000.mdc");
  ASSERT_EQ(committed.size(), static_cast<size_t>(kVoidMoonFileSize));
  std::vector<std::vector<uint32_t>> serial;
  std::vector<std::vector<uint32_t>> parallel;
  std::string error;
  // The run on one thread gets no set-up function, as the fixture has already set up the library
  // of the calling thread.
  ASSERT_TRUE(GenerateCenturyPeriods(10000, ingresses, kYears, serial, error, 1)) << error;
  ASSERT_TRUE(GenerateCenturyPeriods(10000, ingresses, kYears, parallel, error, 3,
                                     [] { UseEphemerisFolder(kEpheDir); }))
      << error;
  EXPECT_EQ(serial, parallel);
  ASSERT_EQ(serial.size(), static_cast<size_t>(kYears));
  for (int y = 0; y < kYears; ++y) {
    const size_t offset = 4 + static_cast<size_t>(kVoidMoonYearSize) * y;
    // The count stands after the year's two-byte code, and the periods start 4 bytes into the
    // block.
    ASSERT_EQ(committed[offset + 2] | (committed[offset + 3] << 8),
              static_cast<int>(serial[y].size()))
        << y;
    for (size_t j = 0; j < serial[y].size(); ++j) {
      const uint8_t* word = committed.data() + offset + 4 + 4 * j;
      // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach
      // the sign bit.
      const uint32_t stored = word[0] | (word[1] << 8) | (word[2] << 16) | (uint32_t{word[3]} << 24);
      EXPECT_EQ(stored, serial[y][j]) << y << " period " << j;
    }
  }
}

}  // namespace
