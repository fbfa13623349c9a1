#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroOptions.h"
#include "astro/viewdata/CommonGroups.h"

namespace {

// A row whose every body stands on a place no other row made by this helper has: bodies 0..9
// on the foreign orbit 10 + `record`, bodies 10..13 under ruler 20 + `record`.
CCommonRow UniqueRow(int record) {
  CCommonRow row;
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    PlanetRec& body = row.Chart.Planet(planet);
    body.Orbit = 10 + record;
    body.Ruler = uint8_t(20 + record);
  }
  return row;
}

// Rows sharing only the Sun on the orbit 5 and the Moon in the centre.
std::vector<CCommonRow> SunAndMoonRows(int count) {
  std::vector<CCommonRow> rows;
  for (int record = 0; record < count; ++record) {
    CCommonRow row = UniqueRow(record);
    row.Chart.Planet(kSun).Orbit = 5;
    row.Chart.Planet(kMoon).Orbit = 0;
    rows.push_back(row);
  }
  return rows;
}

TEST(CommonGroupsTest, ARecordStandsInAGroupForEachSharedPlace) {
  const std::vector<CCommonRow> rows = SunAndMoonRows(3);
  CPlanetTally tally;
  const std::vector<CommonGroup> groups = GroupCommonRows(rows, tally, false);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].KeyBody, kSun);
  EXPECT_EQ(groups[0].KeyPlacement.Orbit, 5);
  EXPECT_EQ(groups[1].KeyBody, kMoon);
  EXPECT_EQ(groups[1].KeyPlacement.Orbit, 0);
  for (const CommonGroup& group : groups) EXPECT_EQ(group.Rows, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(tally.Contains(kSun, rows[0].Chart.Planet(kSun)));
  EXPECT_FALSE(tally.Contains(kMercury, rows[0].Chart.Planet(kMercury)));
}

TEST(CommonGroupsTest, ARecordWithoutRepeatsStandsOnlyInTheLastGroup) {
  std::vector<CCommonRow> rows = SunAndMoonRows(3);
  rows.insert(rows.begin() + 1, UniqueRow(7));
  CPlanetTally tally;
  const std::vector<CommonGroup> groups = GroupCommonRows(rows, tally, false);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].Rows, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(groups[1].Rows, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(groups[2].KeyBody, CommonGroup::kNoKey);
  EXPECT_EQ(groups[2].Rows, (std::vector<int>{1}));
}

TEST(CommonGroupsTest, NoRowsGiveNoGroups) {
  CPlanetTally tally;
  EXPECT_TRUE(GroupCommonRows({}, tally, false).empty());
  EXPECT_TRUE(tally.Entries().empty());
}

TEST(CommonGroupsTest, TheSeptenerNeverGroupsUranusToPluto) {
  for (int planet = kUranus; planet <= kPluto; ++planet) {
    std::vector<CCommonRow> rows = {UniqueRow(0), UniqueRow(1)};
    for (CCommonRow& row : rows) row.Chart.Planet(planet).Orbit = 3;
    CPlanetTally tally;
    const std::vector<CommonGroup> plain = GroupCommonRows(rows, tally, false);
    ASSERT_EQ(plain.size(), 1u) << planet;
    EXPECT_EQ(plain[0].KeyBody, planet);
    const std::vector<CommonGroup> septener = GroupCommonRows(rows, tally, true);
    ASSERT_EQ(septener.size(), 1u) << planet;
    EXPECT_EQ(septener[0].KeyBody, CommonGroup::kNoKey);
    EXPECT_EQ(septener[0].Rows, (std::vector<int>{0, 1}));
    for (const PlanetTallyEntry& entry : tally.Entries()) EXPECT_NE(entry.Planet, planet);
  }
}

TEST(CommonGroupsTest, AGroupIsOrderedByItsOtherSharedPlaces) {
  // All four share the Sun; rows 1 and 3 also share Venus: they move to the front.
  std::vector<CCommonRow> rows;
  for (int record = 0; record < 4; ++record) {
    rows.push_back(UniqueRow(record));
    rows.back().Chart.Planet(kSun).Orbit = 5;
  }
  rows[1].Chart.Planet(kVenus).Orbit = 4;
  rows[3].Chart.Planet(kVenus).Orbit = 4;
  CPlanetTally tally;
  const std::vector<CommonGroup> groups = GroupCommonRows(rows, tally, false);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].KeyBody, kSun);
  EXPECT_EQ(groups[0].Rows, (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(groups[1].KeyBody, kVenus);
  EXPECT_EQ(groups[1].Rows, (std::vector<int>{1, 3}));
}

TEST(CommonGroupsTest, TheTallyLeavesOutTheExcludedBodyAndTheReferencePlace) {
  std::vector<CCommonRow> rows = SunAndMoonRows(2);
  std::vector<int> members = {0, 1};
  CPlanetTally tally;
  TallyPlacements(rows, members, tally, kSun, nullptr, false, false);
  for (const PlanetTallyEntry& entry : tally.Entries()) EXPECT_NE(entry.Planet, kSun);
  EXPECT_EQ(tally.Entries().size(), 1u + 12u * 2u);  // the shared Moon, the rest single
  // By the Moon's rule the Sun's orbit 5 equals the reference: the Sun is left out too.
  const PlanetRec orbit = rows[0].Chart.Planet(kSun);
  TallyPlacements(rows, members, tally, kMoon, &orbit, false, false);
  EXPECT_EQ(tally.Entries().size(), 12u * 2u);
  for (const PlanetTallyEntry& entry : tally.Entries()) EXPECT_GT(entry.Planet, kMoon);
}

TEST(CommonGroupsTest, TheQuicksortOrdersAscending) {
  struct Case {
    std::vector<int> items;
  };
  for (const Case& c : {Case{{}}, Case{{1}}, Case{{3, 1, 2}}, Case{{5, 5, 1, 5, 0, 9, 2}},
                        Case{{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}}) {
    std::vector<int> items = c.items;
    QuickSortRows(items, 0, int(items.size()) - 1, [](int a, int b) { return a < b; });
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    EXPECT_EQ(items.size(), c.items.size());
  }
}

}  // namespace
