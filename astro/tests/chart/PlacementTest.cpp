/*
 * Covers how a body's place in the formula is labelled, ordered and matched, and how CPlanetTally
 * counts equal places. Up to Pluto a place is the orbit, with the body's own orbit counted as the
 * centre; past Pluto it is the ruler of the sign. The tally builds on the same matching and
 * ordering rules, so a change to them alters which entries merge and how they sort. The concise
 * table option is shared state that changes the matching, so tests that depend on it set it
 * through ScopedConcise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroOptions.h"
#include "astro/chart/CChart.h"
#include "astro/viewdata/CPlanetTally.h"
#include "astro/chart/PlanetRec.h"

namespace {

// Makes a record with just the fields that decide a place. Bodies up to Pluto need the orbit, and
// later ones need the ruler.
PlanetRec Body(int orbit, int ruler = kNoPlanet, bool zone = false) {
  PlanetRec body;
  body.Orbit = orbit;
  body.Ruler = static_cast<uint8_t>(ruler);
  body.Zone = zone;
  return body;
}

// Sets the "Consize Table" option for the lifetime of the object.
class ScopedConcise {
 public:
  // EngineOptions hands out the shared options by reference, so the old value has to be saved
  // before it is overwritten.
  explicit ScopedConcise(bool on) : previous_(EngineOptions().ConciseTable) {
    EngineOptions().ConciseTable = on;
  }
  // Restoring in the destructor also works when an ASSERT leaves the test early, so later tests
  // see the option as it was.
  ~ScopedConcise() { EngineOptions().ConciseTable = previous_; }

 private:
  bool previous_;
};

struct MarkCase {
  int planet;
  int orbit;
  bool zone;
  std::u16string mark;
};

class MarkTextTable : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkTextTable, MarksThePlace) {
  const MarkCase& c = GetParam();
  // The zone flag matters only at the centre: Mercury on 0 with the flag gets "ЗО" and not "Ц",
  // while Venus on 1 with it still gets "1". The own orbit has its own letter, so Mercury on 1 and
  // Venus on 2 show no number.
  EXPECT_EQ(Body(c.orbit, kNoPlanet, c.zone).MarkText(c.planet), c.mark);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarkTextTable,
    testing::Values(MarkCase{kMercury, 1, false, u"С"}, MarkCase{kMercury, 3, false, u"3"},
                    MarkCase{kMercury, 0, false, u"Ц"}, MarkCase{kMercury, 0, true, u"ЗО"},
                    MarkCase{kVenus, 2, false, u"С"}, MarkCase{kVenus, 1, true, u"1"},
                    MarkCase{kSun, 2, false, u"2"}, MarkCase{kPluto, 8, false, u"С"},
                    MarkCase{kPluto, 9, false, u"9"}));

TEST(OrbitOwner, IsTheOrbitOffTheCentreAndOffTheOwnOrbit) {
  struct Case {
    int planet;
    int orbit;
    int owner;
  };
  // The own orbit of Mercury to Pluto is the body id less one: Mars has id 4 and orbit 3, Pluto id
  // 9 and orbit 8. Both the own orbit and the centre give 0, so Mars on 3 gives 0 but Mars on 1
  // gives 1.
  for (const Case& c : {Case{kMars, 0, 0}, Case{kMars, 3, 0}, Case{kMars, 1, 1},
                        Case{kSun, 2, 2}, Case{kMoon, 0, 0}, Case{kPluto, 8, 0},
                        Case{kPluto, 9, 9}}) {
    EXPECT_EQ(Body(c.orbit).OrbitOwner(c.planet), c.owner) << c.planet << " on " << c.orbit;
  }
}

struct PlaceCase {
  int planet;
  PlanetRec a;
  PlanetRec b;
  // The order is strict, so a pair that shares a place has false in both directions, as a sort
  // requires. In every row "same" is true exactly when neither side comes first.
  bool aBeforeB;
  bool bBeforeA;
  bool same;  // a.SamePlacement(b)
};

class PlacementTable : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementTable, OrdersAndMatches) {
  const PlaceCase& c = GetParam();
  // The rows past Pluto that expect a match hold only with the option off.
  ScopedConcise concise(false);
  // The body is passed in because the record does not decide by itself: orbit 1 is the centre for
  // Mercury but an ordinary orbit for Jupiter. Jupiter on 4 therefore comes before Jupiter on 1.
  EXPECT_EQ(c.a.PlacementOrder(c.b, c.planet), c.aBeforeB);
  EXPECT_EQ(c.b.PlacementOrder(c.a, c.planet), c.bBeforeA);
  EXPECT_EQ(c.a.SamePlacement(c.b, c.planet), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementTable,
    testing::Values(
        // Mercury: own orbit is level 1, counted as the centre.
        PlaceCase{kMercury, Body(1), Body(0), false, false, true},
        PlaceCase{kMercury, Body(0), Body(1), false, false, true},
        PlaceCase{kMercury, Body(1), Body(2), true, false, false},
        PlaceCase{kMercury, Body(3), Body(2), false, true, false},
        PlaceCase{kMercury, Body(3), Body(3), false, false, true},
        PlaceCase{kMercury, Body(0), Body(3), true, false, false},
        PlaceCase{kMercury, Body(2), Body(0), false, true, false},
        PlaceCase{kJupiter, Body(4), Body(1), true, false, false},
        PlaceCase{kJupiter, Body(4), Body(4), false, false, true},
        // Bodies past Pluto go by the ruler of their sign; the orbit does not count.
        PlaceCase{kLilith, Body(3, kVenus), Body(1, kMars), true, false, false},
        PlaceCase{kLilith, Body(3, kMars), Body(1, kMars), false, false, true},
        PlaceCase{kLunarNode, Body(0, kSaturn), Body(0, kMoon), false, true, false},
        PlaceCase{kChiron, Body(2, kSun), Body(5, kSun), false, false, true}));

TEST(SamePlacement, ConciseTableNeverMatchesBodiesPastPluto) {
  ScopedConcise concise(true);
  for (int planet : {kLunarNode, kLilith, kSelene, kChiron}) {
    EXPECT_FALSE(Body(0, kMars).SamePlacement(Body(0, kMars), planet)) << planet;
  }
  // The option affects only bodies past Pluto; Mercury is still matched by orbit.
  EXPECT_TRUE(Body(3).SamePlacement(Body(3), kMercury));
}

TEST(SamePlacementAt, UsesTheIndexAsTheBody) {
  CChart chart;
  // The stored orbit is 0 and the one asked about is 5. They match because the lunar node goes by
  // its ruler, which is Jupiter in both.
  chart.Planet(kLunarNode) = Body(0, kJupiter);
  chart.Planet(kMercury) = Body(1);
  {
    // The inner block ends this guard before the next one is created, so the second starts from
    // the original option value.
    ScopedConcise concise(false);
    EXPECT_TRUE(chart.SamePlacementAt(kLunarNode, Body(5, kJupiter)));
    EXPECT_TRUE(chart.SamePlacementAt(kMercury, Body(0)));
    EXPECT_FALSE(chart.SamePlacementAt(kMercury, Body(2)));
  }
  ScopedConcise concise(true);
  EXPECT_FALSE(chart.SamePlacementAt(kLunarNode, Body(5, kJupiter)));
}

TEST(CPlanetTally, AddCountsFurtherOccurrences) {
  ScopedConcise concise(false);
  CPlanetTally tally;
  tally.Add(kMercury, Body(3));
  // Contains asks for a repeated place, so a single Add is not enough to make it true.
  EXPECT_FALSE(tally.Contains(kMercury, Body(3)));
  tally.Add(kMercury, Body(3));
  tally.Add(kMercury, Body(3));
  tally.Add(kVenus, Body(3));
  ASSERT_EQ(tally.Entries().size(), 2u);
  // Count leaves out the first occurrence: three equal adds give 0, then 1, then 2.
  EXPECT_EQ(tally.Entries()[0].Count, 2);
  EXPECT_EQ(tally.Entries()[0].Planet, kMercury);
  EXPECT_EQ(tally.Entries()[0].Placement.Orbit, 3);
  EXPECT_EQ(tally.Entries()[1].Count, 0);
  EXPECT_TRUE(tally.Contains(kMercury, Body(3)));
  // Venus on orbit 3 has an entry, but its count is 0. The body is part of the key, so Mercury's
  // count for the same orbit does not help.
  EXPECT_FALSE(tally.Contains(kVenus, Body(3)));
  EXPECT_FALSE(tally.Contains(kMercury, Body(2)));
  // The own orbit and the centre are one place.
  tally.Add(kMercury, Body(0));
  tally.Add(kMercury, Body(1));
  // The adds with orbits 0 and 1 met in one entry and raised its count to 1. Had they stayed
  // apart, both counts would be 0 and there would be four entries.
  EXPECT_TRUE(tally.Contains(kMercury, Body(1)));
  EXPECT_EQ(tally.Entries().size(), 3u);
}

TEST(CPlanetTally, ConciseTableKeepsEveryLilithApart) {
  ScopedConcise concise(true);
  CPlanetTally tally;
  tally.Add(kLilith, Body(0, kMars));
  tally.Add(kLilith, Body(0, kMars));
  // With the option on, a place past Pluto does not match even an identical one, so each add makes
  // a new entry and no count ever rises.
  EXPECT_EQ(tally.Entries().size(), 2u);
  EXPECT_FALSE(tally.Contains(kLilith, Body(0, kMars)));
}

// Sorting gives one order whatever order the places were added in.
TEST(CPlanetTally, SortOrdersByCountThenBodyThenPlace) {
  ScopedConcise concise(false);
  struct Group {
    int planet;
    int orbit;
    int ruler;
    // This is the number of adds, one more than the count expected in the sorted rows: three adds
    // of the Sun give count 2.
    int occurrences;
  };
  const std::array<Group, 6> groups = {{{kVenus, 5, kNoPlanet, 2},
                                        {kMercury, 3, kNoPlanet, 2},
                                        {kMercury, 2, kNoPlanet, 2},
                                        {kSun, 4, kNoPlanet, 3},
                                        {kLilith, 0, kSaturn, 1},
                                        {kLilith, 0, kMars, 1}}};
  using Row = std::tuple<int, int, int, int>;  // count, planet, orbit, ruler
  // Higher counts come first, then lower body ids, then the order of places. That puts Mercury on
  // 2 before Mercury on 3, and Lilith under Mars (4) before Lilith under Saturn (6).
  const std::vector<Row> expected = {{2, kSun, 4, kNoPlanet},     {1, kMercury, 2, kNoPlanet},
                                     {1, kMercury, 3, kNoPlanet}, {1, kVenus, 5, kNoPlanet},
                                     {0, kLilith, 0, kMars},      {0, kLilith, 0, kSaturn}};
  // The order must start ascending, because next_permutation stops after the last arrangement and
  // would skip any that come before the starting one.
  std::array<int, 6> order = {0, 1, 2, 3, 4, 5};
  int runs = 0;
  do {
    // A fresh tally for each arrangement keeps counts from one run out of the next.
    CPlanetTally tally;
    for (int index : order) {
      const Group& g = groups[index];
      for (int i = 0; i < g.occurrences; ++i) tally.Add(g.planet, Body(g.orbit, g.ruler));
    }
    tally.Sort();
    std::vector<Row> rows;
    for (const PlanetTallyEntry& e : tally.Entries()) {
      rows.emplace_back(e.Count, e.Planet, e.Placement.Orbit, e.Placement.Ruler);
    }
    // ASSERT stops at the first wrong arrangement, which avoids up to 720 similar failures; the
    // run number tells which one it was.
    ASSERT_EQ(rows, expected) << "run " << runs;
    ++runs;
  } while (std::next_permutation(order.begin(), order.end()));
  // Six groups have 6! = 720 arrangements, so this confirms that the loop visited them all.
  EXPECT_EQ(runs, 720);
}

}  // namespace
