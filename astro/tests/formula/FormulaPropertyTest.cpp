#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/FormulaNode.h"
#include "astro/tests/FormulaFixture.h"

namespace {

using formulatest::Signs;

constexpr int kChartsPerType = 10000;

// How often each body occurs in the tree below `node`; false when a node breaks the ruler
// links (a cycle member not under the root, another body not under its ruler).
bool TallyTree(const CChartDoc& doc, const FormulaNode& node, std::array<int, 128>& seen) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const FormulaNode& child = node.ChildAt(i);
    const uint8_t planet = child.Planet();
    if (planet >= kFormulaBodyCount) return false;
    ++seen[planet];
    const bool underRoot = node.Parent() == nullptr;
    if (doc.InCycle[planet] != underRoot) return false;
    if (!underRoot && doc.Rulers[planet] != node.Planet()) return false;
    if (!TallyTree(doc, child, seen)) return false;
  }
  return true;
}

// Every invariant of a built formula; the first broken one as text, empty when all hold.
std::string CheckFormula(const CChartDoc& doc) {
  const CChart& chart = doc.Chart;
  const int type = chart.Type;
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    const PlanetRec& body = chart.Planets[b];
    const std::string name = "body " + std::to_string(b) + ": ";
    if (!IsFormulaBody(b, type)) {
      if (body.Orbit != -1 || body.Ruler != kNoPlanet) return name + "left-out body in formula";
      continue;
    }
    // With every sign set, every body stands on exactly one orbit into a cycle.
    if (body.Orbit < 0) return name + "no orbit";
    if (body.Orbit == 0) {
      if (!doc.InCycle[b] || body.ChainEnd != b) return name + "bad cycle member";
    } else {
      const PlanetRec& ruler = chart.Planets[body.Ruler];
      if (ruler.Orbit != body.Orbit - 1) return name + "orbit not one above its ruler's";
      if (body.ChainEnd != ruler.ChainEnd) return name + "chain end differs from its ruler's";
    }
    if (body.Zone && body.OrbitCount > 0) return name + "zone with orbiting bodies";
  }
  for (const BodyList& cycle : doc.Cycles) {
    for (int k = 0; k < cycle.Size(); ++k) {
      if (doc.Rulers[cycle.At(k)] != cycle.At((k + 1) % cycle.Size())) return "cycle out of order";
    }
  }
  std::array<int, 128> inTree{};
  if (!TallyTree(doc, doc.Tree, inTree)) return "tree breaks a ruler link";
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    if (inTree[b] != (chart.Planets[b].Orbit >= 0 ? 1 : 0)) {
      return "body " + std::to_string(b) + " in the tree " + std::to_string(inTree[b]) + " times";
    }
  }
  std::array<int, 128> inGrid{};
  int highestRow = 0;
  for (int c = 0; c < CChartDoc::kGridColumns; ++c) {
    for (int r = 0; r < CChartDoc::kGridRows; ++r) {
      const uint8_t planet = CChartDoc::GridGet(doc.Grid, c, r);
      if (planet == kNoPlanet) continue;
      if (planet >= kFormulaBodyCount || chart.Planets[planet].Orbit < 0) return "stray cell";
      if (++inGrid[planet] > 1) return "body " + std::to_string(planet) + " in two cells";
      if (chart.Planets[planet].Column != c || chart.Planets[planet].Row != r) {
        return "position of body " + std::to_string(planet) + " off its cell";
      }
      if (r > 12) return "row 13 used";
      highestRow = std::max(highestRow, r);
    }
  }
  if (chart.LevelCount != highestRow + 1) return "level count";
  for (const BodyList& cycle : doc.Cycles) {
    for (int k = 0; k < cycle.Size(); ++k) {
      const PlanetRec& member = chart.Planets[cycle.At(k)];
      if (inGrid[cycle.At(k)] != 1) return "cycle member not placed";
      if (member.Row != 1 && member.Row != 2) return "cycle member off rows 1 and 2";
    }
  }
  return "";
}

std::string SignsText(const Signs& signs) {
  std::string text;
  for (uint8_t sign : signs) text += std::to_string(sign) + " ";
  return text;
}

class FormulaProperty : public testing::TestWithParam<int> {};

TEST_P(FormulaProperty, RandomSignsGiveASoundFormula) {
  const int type = GetParam();
  std::mt19937 random(20240601u + type);
  std::uniform_int_distribution<int> anySign(0, kSignCount - 1);
  CChartDoc doc;
  for (int n = 0; n < kChartsPerType; ++n) {
    Signs signs;
    for (uint8_t& sign : signs) sign = uint8_t(anySign(random));
    formulatest::BuildWithSigns(doc, type, signs);
    const std::string fault = CheckFormula(doc);
    ASSERT_EQ(fault, "") << "type " << type << ", signs " << SignsText(signs);
    // Rows 3..12 hold orbits up to 10; every body up to there is placed.
    for (int b = 0; b < kFormulaBodyCount; ++b) {
      const PlanetRec& body = doc.Chart.Planets[b];
      const bool placed = body.Orbit >= 0 && body.Row >= 0 &&
                          CChartDoc::GridGet(doc.Grid, body.Column, body.Row) == b;
      ASSERT_EQ(placed, body.Orbit >= 0 && body.Orbit <= 10)
          << "body " << b << ", type " << type << ", signs " << SignsText(signs);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, FormulaProperty, testing::Values(0, 1, 5, 6, 7));

}  // namespace
