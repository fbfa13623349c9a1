/*
 * Checks which offset from universal time applies to a place at a given moment, from the
 * daylight-saving rules up to a chart's effective offset. Offsets are fractions of a day. The
 * result depends on the zone mode, the stored offset, the longitude, the shared zone groups and
 * the global SolarTime option. The fixture therefore resets the option and the groups around a
 * test, and tests add the groups they need.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "astro/chart/AstroOptions.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/chart/CChart.h"
#include "astro/atlas/ZoneRules.h"

namespace {

constexpr double kHour = 1.0 / 24.0;
constexpr double kMinute = kHour / 60.0;

// Passing false for `ad` gives a year before our era.
CDateTime At(int year, int month, int day, int hour = 12, int minute = 0, bool ad = true) {
  CDateTime moment(0);
  moment.Set(year, month, day, hour, minute, 0, ad, false);
  return moment;
}

// Day of the month of the last Sunday of `month`, by the standard library's calendar.
int LastSunday(int year, unsigned month) {
  using namespace std::chrono;
  const year_month_weekday_last last{std::chrono::year(year), std::chrono::month(month),
                                     weekday_last{Sunday}};
  // A chrono day converts explicitly only to unsigned, hence the two casts.
  return static_cast<int>(static_cast<unsigned>(year_month_day(sys_days(last)).day()));
}

class ZoneRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions().SolarTime = false;
    AtlasZoneGroups().clear();
  }
  void TearDown() override {
    EngineOptions().SolarTime = false;
    AtlasZoneGroups().clear();
  }
  // Adds to the end of the shared list. The id is independent of the position, but the order
  // matters: the first group added serves as the fallback for an unknown id.
  static void AddGroup(uint32_t id, std::vector<stZoneCorr> entries) {
    CZoneCorrGroup group;
    group.Id = id;
    group.Entries = std::move(entries);
    AtlasZoneGroups().push_back(std::move(group));
  }
  static stZoneCorr Entry(const CDateTime& start, double offset, int32_t rule) {
    stZoneCorr entry;
    entry.Start = start;
    entry.Offset = offset;
    entry.DstRule = rule;
    return entry;
  }
};

// Both ends of a daylight-saving period belong to it, to the minute. Rule 1 runs from 1 April 0:00
// to 1 October 0:00. Rule 2 starts on the last Sunday of March at 2:00 and ends on the last Sunday
// of September at 3:00; rule 3 ends on the last Sunday of October instead. Rule 0 gives no summer
// time in July, and rule 4 holds even in January and before our era.
TEST_F(ZoneRulesTest, RuleBoundsAreIncluded) {
  struct Case {
    int rule;
    CDateTime moment;
    bool dst;
  };
  const Case cases[] = {
      {1, At(2000, 4, 1, 0, 0), true},
      {1, At(2000, 3, 31, 23, 59), false},
      {1, At(2000, 10, 1, 0, 0), true},
      {1, At(2000, 10, 1, 0, 1), false},
      {2, At(1990, 3, 25, 2, 0), true},
      {2, At(1990, 3, 25, 1, 59), false},
      {2, At(1990, 9, 30, 3, 0), true},
      {2, At(1990, 9, 30, 3, 1), false},
      {3, At(2024, 3, 31, 2, 0), true},
      {3, At(2024, 3, 31, 1, 59), false},
      {3, At(2024, 10, 27, 3, 0), true},
      {3, At(2024, 10, 27, 3, 1), false},
      {0, At(2024, 7, 1), false},
      {4, At(2024, 1, 1), true},
      {4, At(1500, 1, 1, 0, 0, false), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DstRuleHolds(c.rule, c.moment), c.dst)
        << "rule " << c.rule << " at " << c.moment.GetRaw();
  }
}

TEST_F(ZoneRulesTest, RulesFollowTheLastSundayCalendar) {
  // Fifty years move the last Sunday across its possible dates, with the standard library's
  // calendar as an independent reference.
  for (int year = 1981; year <= 2030; ++year) {
    const int march = LastSunday(year, 3);
    struct Span {
      int rule;
      CDateTime from, until;
    };
    const Span spans[] = {
        {1, At(year, 4, 1, 0, 0), At(year, 10, 1, 0, 0)},
        {2, At(year, 3, march, 2, 0), At(year, 9, LastSunday(year, 9), 3, 0)},
        {3, At(year, 3, march, 2, 0), At(year, 10, LastSunday(year, 10), 3, 0)},
    };
    for (const Span& s : spans) {
      SCOPED_TRACE(testing::Message() << "rule " << s.rule << " year " << year);
      stZoneCorr entry = Entry(At(1900, 1, 1), 3 * kHour, s.rule);
      EXPECT_TRUE(entry.IsDst(s.from));
      EXPECT_TRUE(entry.IsDst(s.until));
      EXPECT_TRUE(entry.IsDst(At(year, 7, 15)));
      // One minute outside either end is enough to leave the period.
      EXPECT_FALSE(entry.IsDst(s.from.MinusDays(kMinute)));
      EXPECT_FALSE(entry.IsDst(AddDaysToDateTime(s.until, kMinute)));
      EXPECT_FALSE(entry.IsDst(At(year, 1, 15)));
      EXPECT_FALSE(entry.IsDst(At(year, 12, 15)));
      // Summer time adds one hour to the entry's own offset: 3 + 1 = 4.
      EXPECT_NEAR(entry.OffsetAt(At(year, 7, 15)), 4 * kHour, 1e-12);
      EXPECT_NEAR(entry.OffsetAt(At(year, 1, 15)), 3 * kHour, 1e-12);
    }
  }
}

// Mode 0 takes the stored offset as it is, and solar time does not alter it. Mode -1 adds the
// default summer rule. A positive mode names a group, where the latest entry begun by that moment
// decides; before the first entry local mean time applies, without a summer hour.
TEST_F(ZoneRulesTest, EffectiveOffsetByMode) {
  AddGroup(7, {Entry(At(1919, 7, 1, 0, 0), 2 * kHour, 0), Entry(At(1981, 4, 1), 3 * kHour, 1)});
  AddGroup(9, {Entry(At(1930, 6, 21), 3 * kHour, 4)});
  struct Case {
    const char* what;
    int32_t mode;
    double stored;
    double longitude;
    CDateTime moment;
    bool solar;
    double expected;
  };
  // Local mean time is the longitude as a share of the full circle: 37.5 degrees are 2 hours 30
  // minutes.
  const double lmt = 37.5 / 360.0;
  // Solar time replaces the offset by local mean time but keeps the summer hour. Longitude 0
  // switches this off, so the stored 3 hours plus one remain. Unknown group 42 ignores the stored
  // 5 hours and uses the first group in the list: group 7 gives 2 hours in 1950, where group 9
  // would give 4.
  const Case cases[] = {
      {"mode 0", 0, 3 * kHour, 37.5, At(2024, 7, 15), false, 3 * kHour},
      {"mode 0 solar", 0, 3 * kHour, 37.5, At(2024, 7, 15), true, 3 * kHour},
      {"-1 July", -1, 3 * kHour, 0, At(2024, 7, 15), false, 4 * kHour},
      {"-1 November", -1, 3 * kHour, 0, At(2024, 11, 15), false, 3 * kHour},
      {"-1 1 October", -1, 3 * kHour, 0, At(2024, 10, 1, 0, 0), false, 4 * kHour},
      {"-1 solar winter", -1, 3 * kHour, 37.5, At(2024, 1, 15), true, lmt},
      {"-1 solar summer", -1, 3 * kHour, 37.5, At(2024, 7, 15), true, lmt + kHour},
      {"-1 solar at 0", -1, 3 * kHour, 0, At(2024, 7, 15), true, 4 * kHour},
      {"group before first", 7, 0, 37.5, At(1900, 7, 15), false, lmt},
      {"group 1700", 9, 0, 37.5, At(1700, 7, 15), false, lmt},
      {"group 1749", 9, 0, 37.5, At(1749, 12, 31), false, lmt},
      {"group before era", 9, 0, 37.5, At(100, 7, 15, 12, 0, false), false, lmt},
      {"group first entry", 7, 0, 37.5, At(1950, 7, 15), false, 2 * kHour},
      {"group own rule", 7, 0, 37.5, At(1990, 7, 15), false, 4 * kHour},
      {"group lmt with dst", 9, 0, 37.5, At(1990, 1, 15), true, lmt + kHour},
      {"group lmt without dst", 7, 0, 37.5, At(1990, 1, 15), true, lmt},
      {"group lmt no entry", 9, 0, 37.5, At(1900, 1, 15), true, lmt},
      {"missing group", 42, 5 * kHour, 37.5, At(1950, 7, 15), false, 2 * kHour},
  };
  for (const Case& c : cases) {
    EngineOptions().SolarTime = c.solar;
    EXPECT_NEAR(EffectiveZoneOffsetFor(c.mode, c.stored, c.longitude, c.moment), c.expected, 1e-12)
        << c.what;
  }
}

TEST_F(ZoneRulesTest, NoGroupsFallsBackToStoredOffset) {
  for (bool solar : {false, true}) {
    EngineOptions().SolarTime = solar;
    // With no groups at all, even July and solar time leave the stored offset untouched.
    EXPECT_DOUBLE_EQ(EffectiveZoneOffsetFor(3, 5 * kHour, 37.5, At(2000, 7, 1)), 5 * kHour);
  }
  EXPECT_EQ(FindZoneGroup(3), nullptr);
}

TEST_F(ZoneRulesTest, ChartAndTownUseTheGroup) {
  AddGroup(4, {Entry(At(1930, 6, 21), 3 * kHour, 0)});
  CAtlasTown town;
  town.ZoneMode = 4;
  // Differs from the group's 3 hours, so the check shows that the group and not the stored value
  // was used.
  town.ZoneOffset = 0.0;
  town.Longitude = 37.62;
  CChart chart;
  chart.ZoneMode = town.ZoneMode;
  chart.ZoneOffset = town.ZoneOffset;
  chart.Longitude = town.Longitude;
  chart.LocalMoment = At(2000, 7, 1);
  EXPECT_DOUBLE_EQ(chart.EffectiveZoneOffset(), 3 * kHour);
  ASSERT_NE(FindZoneGroup(4), nullptr);
  EXPECT_EQ(FindZoneGroup(4)->Id, 4u);
}

TEST_F(ZoneRulesTest, DefaultRuleOperations) {
  EXPECT_TRUE(DefaultDstAt(At(2000, 6, 1)));
  EXPECT_FALSE(DefaultDstAt(At(2000, 2, 1)));
  EXPECT_DOUBLE_EQ(OffsetWithDefaultDst(kHour, At(2000, 6, 1)), 2 * kHour);
  // West is negative: -90 / 360 is a quarter of a day, six hours behind, and February adds no
  // summer hour.
  EXPECT_DOUBLE_EQ(LmtWithDefaultDst(-90.0, At(2000, 2, 1)), -0.25);
}

TEST_F(ZoneRulesTest, ZoneText) {
  struct Case {
    double hours;
    const char16_t* text;
  };
  // Rounded to the nearest minute, halves away from zero: half a minute gives 0:01 with either
  // sign. The carry reaches the hours, so 2:59.97 becomes 3:00. The sign is shown even when the
  // hour is 0, and zero itself gets a plus.
  const Case cases[] = {
      {3, u"+3:00"},
      {-5.5, u"-5:30"},
      {-0.5, u"-0:30"},
      {5.75, u"+5:45"},
      {12, u"+12:00"},
      {0, u"+0:00"},
      {2 + 59.97 / 60, u"+3:00"},
      {-(2 + 59.97 / 60), u"-3:00"},
      {0.5 / 60, u"+0:01"},
      {-0.5 / 60, u"-0:01"},
      {-14, u"-14:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatZoneText(c.hours * kHour), c.text) << c.hours;
  }
}

}  // namespace
