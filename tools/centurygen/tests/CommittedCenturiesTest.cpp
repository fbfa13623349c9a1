// Every century file committed under data/QFC: size, code, capacity, and agreement of the table
// with the engine at random minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/ephemeris/SkyComputation.h"
#include "platform/KnownFolders.h"
#include "tools/centurygen/CenturyGenerator.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_SOURCE_DIR) / "data";

std::vector<fs::path> CommittedFiles() {
  std::vector<fs::path> files;
  if (fs::is_directory(kData / "QFC")) {
    for (const auto& item : fs::directory_iterator(kData / "QFC")) {
      if (item.path().extension() == ".qfc") {
        files.push_back(item.path());
      }
    }
  }
  return files;
}

class CommittedCenturiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CommittedFiles().empty()) {
      GTEST_SKIP() << "no century files under " << kData;
    }
    previous_ = platform::ProgramFolder();
    platform::SetProgramFolder(kData.u16string() + u"/");
    SkyCenturies() = SkyCenturyIndex{};
  }
  void TearDown() override {
    SkyCenturies() = SkyCenturyIndex{};
    if (!previous_.empty()) {
      platform::SetProgramFolder(previous_);
    }
  }
  std::u16string previous_;
};

TEST_F(CommittedCenturiesTest, EveryFileIsWholeAndExpandsWithinItsCapacity) {
  for (const fs::path& file : CommittedFiles()) {
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(kCenturyFileSize)) << file;
    std::ifstream in(file, std::ios::binary);
    const int low = in.get();
    const int high = in.get();
    EXPECT_EQ(std::to_string(low | (high << 8)), file.stem().string()) << file;
  }
  ASSERT_TRUE(LoadSkyCenturies());
  ASSERT_EQ(SkyCenturies().centuries.size(), CommittedFiles().size());
  for (stCenturyYears& century : SkyCenturies().centuries) {
    for (int y = 0; y < 100; ++y) {
      const int capacity = century.years[y]->EventCount();
      const auto& packed = static_cast<const CAstroYearClose&>(*century.years[y]);
      EXPECT_EQ(packed.Data()[9], 0xCC) << century.code + y;
      ExpandCenturyYear(century, y);
      const int count = century.years[y]->EventCount();
      EXPECT_GT(count, 0) << century.code + y;
      EXPECT_LE(count, capacity) << century.code + y;
    }
  }
}

TEST_F(CommittedCenturiesTest, TablesAgreeWithTheEngine) {
  if (!fs::exists("/usr/share/libswe/ephe/sepl_18.se1")) {
    GTEST_SKIP() << "no ephemeris files";
  }
  UseEphemerisFolder("/usr/share/libswe/ephe");
  ASSERT_TRUE(LoadSkyCenturies());
  std::mt19937 random(61);
  for (stCenturyYears& century : SkyCenturies().centuries) {
    for (int i = 0; i < 200; ++i) {
      const int y = static_cast<int>(random() % 100);
      const CDateTime yearStart = YearStartOfCode(century.code + y);
      const uint32_t minute = random() % (365 * 1440);
      const CDateTime moment = AddDaysToDateTime(yearStart, minute / 1440.0);
      SkyState table;
      CDateTime start(0);
      CDateTime end(0);
      const int index = CenturySkyStateAt(moment, table, start, end);
      ASSERT_GE(index, 0) << century.code + y;
      const auto& open = static_cast<const CAstroYearOpen&>(*century.years[y]);
      if (index == 0 && minute <= open.Minute(0)) {
        continue;  // the first event's minute reports the start state
      }
      SkyState engine;
      ComputeSkyStateAt(engine, moment);
      EXPECT_TRUE(table.Equals(engine)) << century.code + y << " minute " << minute;
    }
  }
}

CDateTime Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, true, false);
  return value;
}

// Before a year's first event its start state holds: the Moon's stay in its sign at the first
// minute of 2020..2030 runs from its entry in the year before to its next change, as
// python3-ephem (PyEphem 4.1) gives them in UT.
TEST_F(CommittedCenturiesTest, TheStayBeforeTheFirstEventEndsAtIt) {
  ASSERT_TRUE(LoadSkyCenturies());
  struct Stay {
    int year;
    int sign;
    CDateTime entered;
    CDateTime left;
  };
  const Stay stays[] = {
      {2020, 11, Utc(2019, 12, 30, 15, 41), Utc(2020, 1, 2, 4, 0)},
      {2021, 4, Utc(2020, 12, 31, 18, 58), Utc(2021, 1, 3, 1, 12)},
      {2022, 8, Utc(2021, 12, 30, 23, 8), Utc(2022, 1, 1, 23, 2)},
      {2023, 1, Utc(2022, 12, 31, 17, 8), Utc(2023, 1, 3, 2, 44)},
      {2024, 5, Utc(2023, 12, 31, 11, 53), Utc(2024, 1, 3, 0, 47)},
      {2025, 9, Utc(2024, 12, 30, 4, 37), Utc(2025, 1, 1, 10, 50)},
      {2026, 2, Utc(2025, 12, 31, 13, 13), Utc(2026, 1, 2, 13, 9)},
      {2027, 6, Utc(2026, 12, 30, 2, 27), Utc(2027, 1, 1, 10, 16)},
      {2028, 10, Utc(2027, 12, 29, 20, 4), Utc(2028, 1, 1, 8, 53)},
      {2029, 3, Utc(2028, 12, 30, 22, 7), Utc(2029, 1, 2, 2, 35)},
      {2030, 7, Utc(2029, 12, 30, 0, 55), Utc(2030, 1, 1, 2, 36)},
  };
  constexpr double kMinutes = 3.0 / 1440;  // the tables keep whole minutes
  for (const Stay& stay : stays) {
    SCOPED_TRACE(stay.year);
    const CDateTime moment = Utc(stay.year, 1, 1, 0, 0);
    SkyState state;
    CDateTime from(0);
    CDateTime to(0);
    ASSERT_EQ(CenturySkyStateAt(moment, state, from, to), 0);
    EXPECT_EQ(state.Sign(1), stay.sign);
    CDateTime start(0);
    CDateTime end(0);
    BodyChangesAround(moment, 1, 0, start, end);
    EXPECT_NEAR(start.DaysSince(stay.entered), 0.0, kMinutes);
    EXPECT_NEAR(end.DaysSince(stay.left), 0.0, kMinutes);
  }
}

// The same first minutes for every body's sign and direction, against the engine: the state at
// the bounds' inner minutes is that of the moment, the one outside them differs.
TEST_F(CommittedCenturiesTest, EveryStayBeforeTheFirstEventAgreesWithTheEngine) {
  if (!fs::exists("/usr/share/libswe/ephe/sepl_18.se1")) {
    GTEST_SKIP() << "no ephemeris files";
  }
  UseEphemerisFolder("/usr/share/libswe/ephe");
  ASSERT_TRUE(LoadSkyCenturies());
  constexpr double kMinute = 1.0 / 1440;
  auto value = [](const SkyState& state, int body, int which) {
    return which == 0 ? state.Sign(body) : (state.IsRetrograde(body) ? 1 : 0);
  };
  for (int year = 2020; year <= 2030; ++year) {
    const CDateTime moment = Utc(year, 1, 1, 0, 0);
    SkyState now;
    ComputeSkyStateAt(now, moment);
    for (int body = 0; body < SkyState::kBodies; ++body) {
      for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(testing::Message() << year << " body " << body << " which " << which);
        CDateTime start(0);
        CDateTime end(0);
        BodyChangesAround(moment, body, which, start, end);
        if (end == CDateTime(0)) continue;  // no change within the tables (the Sun's direction)
        ASSERT_NE(start, CDateTime(0));
        SkyState engine;
        ComputeSkyStateAt(engine, end);
        EXPECT_NE(value(engine, body, which), value(now, body, which));
        ComputeSkyStateAt(engine, end.MinusDays(kMinute));
        EXPECT_EQ(value(engine, body, which), value(now, body, which));
        ComputeSkyStateAt(engine, start);
        EXPECT_EQ(value(engine, body, which), value(now, body, which));
        ComputeSkyStateAt(engine, start.MinusDays(kMinute));
        EXPECT_NE(value(engine, body, which), value(now, body, which));
      }
    }
  }
}

// Years whose last minute holds a change that shows only in the next year's start state.
constexpr int kLastMinuteYears[] = {5383, 5576, 7267, 9664};

// The state in the last minute of the year before the year of `code` and in its first minute,
// with their periods, through the lookups.
struct Boundary {
  CDateTime moment{0};
  int beforeIndex = 0;  // event index of the state before
  SkyState before, after;
  CDateTime beforeStart{0}, beforeEnd{0}, afterStart{0}, afterEnd{0};
};

Boundary BoundaryOf(int code) {
  Boundary b;
  b.moment = YearStartOfCode(code);
  b.beforeIndex = CenturySkyStateAt(b.moment.MinusDays(1.0 / 1440.0), b.before, b.beforeStart,
                                    b.beforeEnd);
  CenturySkyStateAt(b.moment, b.after, b.afterStart, b.afterEnd);
  return b;
}

// The expanded year of `code` of the loaded centuries.
const CAstroYearOpen& OpenYearOf(int code) {
  for (stCenturyYears& century : SkyCenturies().centuries) {
    if (century.code == code - code % 100) {
      ExpandCenturyYear(century, code % 100);
      return static_cast<const CAstroYearOpen&>(*century.years[code % 100]);
    }
  }
  throw std::invalid_argument("year not loaded");
}

// A change in the last minute of a year shows only in the next year's start state: the lookups
// end the old state and start the new one at the boundary.
TEST_F(CommittedCenturiesTest, EveryYearBoundaryKeepsItsChange) {
  ASSERT_TRUE(LoadSkyCenturies());
  std::vector<int> changed;
  for (const stCenturyYears& century : SkyCenturies().centuries) {
    for (int y = 0; y < 100; ++y) {
      const int code = century.code + y;
      if (code == SkyCenturies().lowest) {
        continue;
      }
      SCOPED_TRACE(code);
      const Boundary b = BoundaryOf(code);
      if (b.before.Equals(b.after)) {
        EXPECT_EQ(b.beforeStart, b.afterStart);
        EXPECT_EQ(b.beforeEnd, b.afterEnd);
        EXPECT_LT(b.beforeStart.DaysSince(b.moment), 0.0);
        EXPECT_GT(b.beforeEnd.DaysSince(b.moment), 0.0);
      } else {
        changed.push_back(code);
        EXPECT_EQ(b.beforeEnd, b.moment);
        EXPECT_EQ(b.afterStart, b.moment);
        EXPECT_LT(b.beforeStart.DaysSince(b.moment), 0.0);
        EXPECT_GT(b.afterEnd.DaysSince(b.moment), 0.0);
      }
    }
  }
  for (const int code : kLastMinuteYears) {
    EXPECT_NE(std::find(changed.begin(), changed.end(), code + 1), changed.end()) << code;
  }
}

// The years whose last minute holds a change, against the engine.
TEST_F(CommittedCenturiesTest, LastMinuteChangesAgreeWithTheEngine) {
  if (!fs::exists("/usr/share/libswe/ephe/sepl_18.se1")) {
    GTEST_SKIP() << "no ephemeris files";
  }
  UseEphemerisFolder("/usr/share/libswe/ephe");
  ASSERT_TRUE(LoadSkyCenturies());
  for (const int code : kLastMinuteYears) {
    SCOPED_TRACE(code);
    const Boundary b = BoundaryOf(code + 1);
    EXPECT_FALSE(b.before.Equals(b.after));
    EXPECT_EQ(b.beforeEnd, b.moment);
    EXPECT_EQ(b.afterStart, b.moment);
    SkyState engine;
    ComputeSkyStateAt(engine, b.moment.MinusDays(1.0 / 1440.0));
    EXPECT_TRUE(engine.Equals(b.before));
    ComputeSkyStateAt(engine, b.moment);
    EXPECT_TRUE(engine.Equals(b.after));
    for (int body = 0; body < SkyState::kBodies; ++body) {
      if (b.before.Sign(body) == b.after.Sign(body)) continue;
      CDateTime start(0);
      CDateTime end(0);
      NextBodyChange(code, b.beforeIndex, body, 0, start, end);
      EXPECT_EQ(end, b.moment) << body;
      // From the next year's first event: the boundary, unless that event moves the body again.
      const CAstroYearOpen& next = OpenYearOf(code + 1);
      NextBodyChange(code + 1, 0, body, 0, start, end);
      EXPECT_EQ(start, next.StateAfter(0).Sign(body) == b.after.Sign(body) ? b.moment
                                                                            : next.EventMoment(0))
          << body;
    }
  }
  // The Moon enters Gemini as 7268 begins.
  const Boundary b = BoundaryOf(7268);
  EXPECT_EQ(b.before.Sign(1), 1);
  EXPECT_EQ(b.after.Sign(1), 2);
}

}  // namespace
