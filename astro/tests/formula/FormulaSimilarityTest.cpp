// The similarity of two formulas over hand-built and random charts, the packed keys of the
// close-formula search, and the choice of the best hits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "astro/chart/CChart.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/FormulaKeys.h"
#include "astro/formula/FormulaSimilarity.h"
#include "astro/tests/FormulaFixture.h"

namespace {

// One body as the similarity reads it.
struct Body {
  int orbit = 0;
  int ruler = 0;
  int sign = 0;
  int dignity = 0;
  bool retrograde = false;
  bool zone = false;
};

// A chart of `type` whose bodies 0..13 all stand in the centre with ruler, sign and dignity 1,
// then `changes` applied.
CChart Chart(int type, std::initializer_list<std::pair<int, Body>> changes = {}) {
  CChart chart;
  chart.Type = type;
  for (int planet = 0; planet < 14; ++planet) {
    PlanetRec& body = chart.Planet(planet);
    body.Orbit = 0;
    body.Ruler = 1;
    body.Sign = 1;
    body.Dignity = 1;
    body.Retrograde = false;
    body.Zone = false;
  }
  for (const auto& [planet, values] : changes) {
    PlanetRec& body = chart.Planet(planet);
    body.Orbit = values.orbit;
    body.Ruler = uint8_t(values.ruler);
    body.Sign = uint8_t(values.sign);
    body.Dignity = values.dignity;
    body.Retrograde = values.retrograde;
    body.Zone = values.zone;
  }
  return chart;
}

constexpr Body kOrbit12{12, 1, 1, 1, false, false};  // on the orbit of body 12
constexpr Body kCentre{0, 1, 1, 1, false, false};
constexpr Body kOther{0, 2, 2, 2, false, false};  // centre, nothing the same

SearchHit Score(int centre, int orbit, int fict) { return {0, centre, orbit, fict, 0}; }

TEST(FormulaSimilarity, HandBuiltFormulas) {
  struct Case {
    const char* what;
    CChart a;
    CChart b;
    SearchHit score;
  } cases[] = {
      {"identical, all in the centre", Chart(6), Chart(6), Score(100, 0, 100)},
      {"identical, bodies 2 to 9 on a foreign orbit",
       Chart(6, {{2, kOrbit12}, {3, kOrbit12}, {4, kOrbit12}, {5, kOrbit12}, {6, kOrbit12},
                 {7, kOrbit12}, {8, kOrbit12}, {9, kOrbit12}}),
       Chart(6, {{2, kOrbit12}, {3, kOrbit12}, {4, kOrbit12}, {5, kOrbit12}, {6, kOrbit12},
                 {7, kOrbit12}, {8, kOrbit12}, {9, kOrbit12}}),
       Score(100, 100, 100)},
      // A: centre 0, 1 (wA 2), eight on orbits; B holds 2 and 3 in its centre too (wB 4):
      // centre 10 × 20 / 2 = 100 less 16; orbit 6 × 5 × 20 / 8.
      {"penalty below the centre score",
       Chart(6, {{2, kOrbit12}, {3, kOrbit12}, {4, kOrbit12}, {5, kOrbit12}, {6, kOrbit12},
                 {7, kOrbit12}, {8, kOrbit12}, {9, kOrbit12}}),
       Chart(6, {{4, kOrbit12}, {5, kOrbit12}, {6, kOrbit12}, {7, kOrbit12}, {8, kOrbit12},
                 {9, kOrbit12}}),
       Score(84, 75, 100)},
      // A: only body 0 in the centre, unlike B's (1 + 1 = 2, × 20 = 40); B's centre weighs 10:
      // the penalty 72 is not below 40, so 40 stays.
      {"penalty not below the centre score",
       Chart(6, {{1, kOrbit12}, {2, kOrbit12}, {3, kOrbit12}, {4, kOrbit12}, {5, kOrbit12},
                 {6, kOrbit12}, {7, kOrbit12}, {8, kOrbit12}, {9, kOrbit12}}),
       Chart(6, {{0, kOther}}), Score(40, 0, 100)},
      // Zone weights 4 (retrograde) and 2 on both sides; B's body 1 retrograde as well:
      // (5 × 4 + 4 × 2 + 8 × 5) × 20 / 14.
      {"zone weights",
       Chart(6, {{0, {0, 1, 1, 1, true, true}}, {1, {0, 1, 1, 1, false, true}}}),
       Chart(6, {{0, {0, 1, 1, 1, true, false}}, {1, {0, 1, 1, 1, true, false}}}),
       Score(97, 0, 100)},
      // Match levels: same sign 3, same dignity 2, nothing 1 (each + 1 for the same flag).
      {"match levels",
       Chart(6), Chart(6, {{0, {0, 2, 1, 1}}, {1, {0, 2, 2, 1}}, {2, {0, 2, 2, 2}}}),
       Score((7 * 5 + 4 + 3 + 2) * 20 / 10, 0, 100)},
      // Under type 7 the bodies 7 to 9 are still compared.
      {"type 7 compares bodies 7 to 9", Chart(7), Chart(7, {{8, kOther}}),
       Score((9 * 5 + 2) * 20 / 10, 0, 100)},
      // Bodies 10 to 13 only count for fict: a ruler alike 1, plus 1 for the same flag.
      {"fictitious bodies", Chart(6),
       Chart(6, {{10, {5, 1, 9, 9, true}}, {11, {0, 3, 1, 1}}, {12, {0, 1, 1, 1, false}},
                 {13, {3, 1, 1, 1, false}}}),
       Score(100, 0, 5 * 25 / 2)},
      // Under types 1 and 5 body 13 is a body of the formula.
      {"type 5 takes Chiron into the centre", Chart(5), Chart(5, {{13, kOther}}),
       Score((10 * 5 + 2) * 20 / 11, 0, 6 * 25 / 2)},
      {"type 1 likewise", Chart(1), Chart(1, {{13, kOther}}),
       Score((10 * 5 + 2) * 20 / 11, 0, 6 * 25 / 2)},
      // No centre weight in A: centre 0, nothing divided by 0.
      {"no centre in A",
       Chart(6, {{0, kOrbit12}, {1, kOrbit12}, {2, kOrbit12}, {3, kOrbit12}, {4, kOrbit12},
                 {5, kOrbit12}, {6, kOrbit12}, {7, kOrbit12}, {8, kOrbit12}, {9, kOrbit12}}),
       Chart(6), Score(0, 0, 100)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormulaSimilarity(c.a, c.b), c.score) << c.what;
    EXPECT_EQ(CloseFormulaQuery(c.a).Score(FormulaKeyOf(c.b)), c.score) << c.what;
  }
}

// A chart of random formula fields.
CChart RandomChart(std::mt19937& random) {
  std::uniform_int_distribution<int> type(0, 7), orbit(-1, 14), ruler(0, 14), sign(0, 12),
      dignity(0, 6), flag(0, 1);
  CChart chart;
  chart.Type = type(random);
  for (int planet = 0; planet < 14; ++planet) {
    PlanetRec& body = chart.Planet(planet);
    body.Orbit = orbit(random) % 4 == 0 ? 0 : orbit(random);
    const int r = ruler(random);
    body.Ruler = uint8_t(r == 14 ? 127 : r);
    const int s = sign(random);
    body.Sign = uint8_t(s == 12 ? 127 : s);
    body.Dignity = dignity(random);
    body.Retrograde = flag(random) != 0;
    body.Zone = flag(random) != 0 && flag(random) != 0;
  }
  return chart;
}

TEST(FormulaKeys, KeyScoresEqualTheSimilarityOfRandomCharts) {
  std::mt19937 random(109);
  for (int run = 0; run < 10000; ++run) {
    const CChart a = RandomChart(random);
    const CChart b = RandomChart(random);
    ASSERT_EQ(CloseFormulaQuery(a).Score(FormulaKeyOf(b)), FormulaSimilarity(a, b)) << run;
  }
}

TEST(FormulaKeys, KeyScoresEqualTheSimilarityOfChartsReadFromTheirLines) {
  std::mt19937 random(6);
  std::uniform_int_distribution<int> sign(0, 11), flag(0, 3);
  const auto built = [&](CChartDoc& doc) {
    formulatest::Signs signs{};
    for (uint8_t& s : signs) s = uint8_t(sign(random));
    formulatest::SetSigns(doc, 6, signs);
    for (int planet = 0; planet < 14; ++planet) doc.Chart.Planets[size_t(planet)].Retrograde = flag(random) == 0;
    doc.BuildFormula();
  };
  for (int run = 0; run < 500; ++run) {
    CChartDoc a, b;
    built(a);
    built(b);
    CChart read;
    read.DecodeText(b.Chart.EncodeText(true), true);
    ASSERT_EQ(CloseFormulaQuery(a.Chart).Score(FormulaKeyOf(read)),
              FormulaSimilarity(a.Chart, read)) << run;
  }
}

TEST(FormulaKeys, TheBestHitsAreTheEndOfTheInsertedArray) {
  std::mt19937 random(100);
  for (int run = 0; run < 20; ++run) {
    const CChart reference = RandomChart(random);
    std::vector<stFormulaKey> keys;
    // Few distinct charts, so that many scores are equal.
    std::vector<CChart> kinds;
    for (int kind = 0; kind < 12; ++kind) {
      kinds.push_back(kind % 3 == 0 ? reference : RandomChart(random));
    }
    std::uniform_int_distribution<size_t> pick(0, kinds.size() - 1);
    for (int index = 0; index < 3000; ++index) keys.push_back(FormulaKeyOf(kinds[pick(random)]));

    std::vector<SearchHit> inserted;
    const CloseFormulaQuery query(reference);
    for (size_t index = 0; index < keys.size(); ++index) {
      SearchHit hit = query.Score(keys[index]);
      if (hit[1] + hit[2] < kCloseFormulaThreshold) continue;
      hit[0] = int32_t(index);
      InsertByScore(inserted, hit);
    }
    std::vector<SearchHit> expected(inserted.rbegin(),
                                    inserted.rbegin() + std::ptrdiff_t(std::min<size_t>(100, inserted.size())));
    ASSERT_EQ(BestCloseFormulas(reference, keys, 100), expected) << run;
    ASSERT_GE(inserted.size(), 100u);
  }
}

}  // namespace
