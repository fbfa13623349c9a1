#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/chart/BodyList.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/ColumnBlock.h"
#include "astro/formula/FormulaNode.h"
#include "astro/tests/FormulaFixture.h"

namespace {

using formulatest::Art;
using formulatest::BodyChar;
using formulatest::GridArt;
using formulatest::ListsText;
using formulatest::ListText;
using formulatest::SetSigns;
using formulatest::Signs;

constexpr uint8_t kNone = kNoSign;

// One line per depth of a block, slots 0 .. `slots`-1.
std::string BlockArt(const ColumnBlock& block, int slots) {
  std::string art;
  for (int depth = 0; depth < block.Width(); ++depth) {
    for (int slot = 0; slot < slots; ++slot) art += BodyChar(block.BlockGet(slot, depth));
    art += '\n';
  }
  return art;
}

BodyList ListOf(std::initializer_list<uint8_t> bodies) {
  BodyList list;
  for (uint8_t body : bodies) list.PushBack(body);
  return list;
}

TEST(FormulaGrid, IndexSetGetAndClamp) {
  EXPECT_EQ(CChartDoc::GridColumns(), 30);
  EXPECT_EQ(CChartDoc::GridRows(), 14);
  EXPECT_EQ(CChartDoc::GridIndex(3, 5), 47);
  EXPECT_EQ(CChartDoc::GridIndex(-4, 2), 2);
  EXPECT_EQ(CChartDoc::GridIndex(35, 13), 419);
  EXPECT_THROW(CChartDoc::GridIndex(0, 14), std::invalid_argument);
  EXPECT_THROW(CChartDoc::GridIndex(0, -1), std::invalid_argument);
  CChartDoc::LayoutGrid grid;
  grid.fill(kSun);
  CChartDoc::GridFill(grid);
  for (uint8_t cell : grid) EXPECT_EQ(cell, kNoPlanet);
  CChartDoc::GridSet(grid, 31, 4, kMoon);
  EXPECT_EQ(CChartDoc::GridGet(grid, 29, 4), kMoon);
  EXPECT_EQ(grid[29 * 14 + 4], kMoon);
}

TEST(FormulaGrid, ShiftRightMovesRowsZeroToTwelve) {
  CChartDoc::LayoutGrid grid;
  CChartDoc::GridFill(grid);
  CChartDoc::GridSet(grid, 0, 0, kSun);
  CChartDoc::GridSet(grid, 28, 12, kMoon);
  CChartDoc::GridSet(grid, 29, 5, kMercury);
  CChartDoc::GridSet(grid, 3, 13, kVenus);
  CChartDoc::GridShiftRight(grid);
  EXPECT_EQ(CChartDoc::GridGet(grid, 1, 0), kSun);
  EXPECT_EQ(CChartDoc::GridGet(grid, 29, 12), kMoon);
  EXPECT_EQ(CChartDoc::GridGet(grid, 3, 13), kVenus);
  EXPECT_EQ(CChartDoc::GridGet(grid, 4, 13), kNoPlanet);
  int bodies = 0;
  for (uint8_t cell : grid) bodies += cell != kNoPlanet;
  EXPECT_EQ(bodies, 3);  // Mercury fell off the right edge
  for (int r = 0; r < 13; ++r) EXPECT_EQ(CChartDoc::GridGet(grid, 0, r), kNoPlanet);
}

TEST(BodyList, Rotations) {
  BodyList list = ListOf({0, 1, 2, 3});
  list.RotateLeft(1);
  EXPECT_EQ(ListText(list), "1230");
  list.RotateLeft(5);
  EXPECT_EQ(ListText(list), "2301");
  list.RotateRight(3);
  EXPECT_EQ(ListText(list), "3012");
  list.RotateRight(0);
  list.RotateLeft(-2);
  EXPECT_EQ(ListText(list), "3012");
  BodyList empty;
  empty.RotateLeft(2);
  empty.RotateRight(2);
  EXPECT_TRUE(empty.Empty());
}

TEST(ColumnBlock, BoundsAndWidth) {
  ColumnBlock block;
  EXPECT_EQ(block.Width(), 10);
  EXPECT_EQ(block.Height(), 4);
  EXPECT_EQ(block.Planet, kNoPlanet);
  struct Case {
    int slot;
    int depth;
    int index;
  } defaults[] = {{0, 0, 0}, {4, 9, 49}, {5, 0, -1}, {0, 10, -1}, {-1, 0, -1}, {0, -1, -1}};
  for (const Case& c : defaults) EXPECT_EQ(block.BlockIndex(c.slot, c.depth), c.index);
  for (auto [asked, width] : {std::pair{0, 1}, std::pair{11, 10}, std::pair{3, 3}}) {
    block.BlockSetWidth(asked);
    EXPECT_EQ(block.Width(), width);
    EXPECT_EQ(block.Height(), 14 - width);
  }
  EXPECT_EQ(block.BlockIndex(11, 2), 35);  // the last slot is Height()
  EXPECT_EQ(block.BlockIndex(12, 0), -1);
  block.BlockSet(12, 0, kSun);
  block.BlockSet(0, 3, kSun);
  EXPECT_EQ(block.BlockGet(12, 0), kNoPlanet);
  EXPECT_EQ(block.UsedSlots(), 0);
}

TEST(ColumnBlock, SlotMeasuresAndFind) {
  ColumnBlock block;
  EXPECT_EQ(block.FirstUsedSlot(), 4);
  EXPECT_EQ(block.LastUsedSlot(), 0);
  EXPECT_FALSE(block.FindInBlock(kSun));
  block.BlockSetWidth(3);
  block.BlockSet(2, 1, kMoon);
  block.BlockSet(5, 0, kMars);
  block.BlockSet(5, 2, kVenus);
  block.BlockSet(11, 2, kSaturn);
  EXPECT_EQ(block.UsedSlots(), 3);
  EXPECT_EQ(block.FirstUsedSlot(), 2);
  EXPECT_EQ(block.LastUsedSlot(), 11);
  EXPECT_EQ(block.FindInBlock(kVenus), (ColumnBlock::Cell{5, 2}));
  EXPECT_EQ(block.FindInBlock(kSaturn), (ColumnBlock::Cell{11, 2}));
  EXPECT_FALSE(block.FindInBlock(kJupiter));
  EXPECT_FALSE(block.FindInBlock(kNoPlanet));
}

TEST(ColumnBlock, PlaceSubtree) {
  struct Case {
    const char* name;
    void (*grow)(FormulaNode&);
    int width;
    std::string art;
    int usedSlots;
  } cases[] = {
      // A broad child is centred over its children; the leaf after it moves back one slot.
      {"centred",
       [](FormulaNode& sun) {
         sun.AddChild(kMoon);
         FormulaNode& mars = sun.AddChild(kMars);
         mars.AddChild(kVenus);
         mars.AddChild(kJupiter);
         mars.AddChild(kSaturn);
         sun.AddChild(kMercury);
       },
       2, Art({"1.42", ".356"}), 4},
      // A child over a single broad child shifts left with it; the next leaf follows.
      {"shifted left",
       [](FormulaNode& sun) {
         FormulaNode& jupiter = sun.AddChild(kMars).AddChild(kJupiter);
         jupiter.AddChild(kVenus);
         jupiter.AddChild(kSaturn);
         jupiter.AddChild(kMoon);
         sun.AddChild(kMercury);
       },
       3, Art({"42..", "5...", "361."}), 3},
      // The children of a fictitious body are not placed.
      {"fictitious",
       [](FormulaNode& sun) {
         sun.AddChild(kLunarNode).AddChild(kMoon);
         sun.AddChild(kMars).AddChild(kVenus);
       },
       2, Art({"a4..", ".3.."}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormulaNode sun(kSun);
    c.grow(sun);
    ColumnBlock block;
    block.BlockSetWidth(sun.Depth());
    ASSERT_EQ(block.Width(), c.width);
    block.PlaceSubtree(sun, kFormulaOwnership);
    EXPECT_EQ(BlockArt(block, 4), c.art);
    EXPECT_EQ(block.UsedSlots(), c.usedSlots);
  }
}

TEST(ColumnBlock, PlaceRow) {
  FormulaNode sun(kSun);
  FormulaNode& moon = sun.AddChild(kMoon);
  moon.AddChild(kLunarNode);
  moon.AddChild(kLilith);
  sun.AddChild(kMercury);
  sun.AddChild(kVenus).AddChild(kSelene);
  ColumnBlock block;
  block.BlockSetWidth(sun.Depth());
  block.PlaceRow(sun);
  EXPECT_EQ(BlockArt(block, 7), Art({"a1b23c.", "......."}));
  EXPECT_EQ(block.UsedSlots(), 6);
}

TEST(ColumnBlock, ShiftLeft) {
  FormulaNode mars(kMars);
  FormulaNode& venus = mars.AddChild(kVenus);
  ColumnBlock block;
  block.BlockSetWidth(2);
  block.BlockSet(3, 0, kMars);
  block.BlockSet(2, 1, kVenus);
  EXPECT_TRUE(block.CanShiftLeft(mars));
  EXPECT_FALSE(block.CanShiftLeft(venus));  // no children
  // The only child stops at the slot counter; the node moves.
  block.ShiftLeft(mars, 2);
  EXPECT_EQ(BlockArt(block, 4), Art({"..4.", "..3."}));
  // The node itself stops at the slot counter.
  block.ShiftLeft(mars, 2);
  EXPECT_EQ(BlockArt(block, 4), Art({"..4.", "..3."}));
  block.ShiftLeft(mars, -1);
  block.ShiftLeft(mars, -1);
  EXPECT_EQ(BlockArt(block, 4), Art({"4...", "3..."}));
  EXPECT_FALSE(block.CanShiftLeft(mars));  // slot 0
  block.ShiftLeft(mars, -1);
  EXPECT_EQ(BlockArt(block, 4), Art({"4...", "3..."}));

  // With two children each child shifts on its own, as far as the cells allow.
  FormulaNode sun(kSun);
  sun.AddChild(kMoon);
  sun.AddChild(kMercury);
  ColumnBlock pair;
  pair.BlockSetWidth(2);
  pair.BlockSet(3, 0, kSun);
  pair.BlockSet(2, 1, kMoon);
  pair.BlockSet(3, 1, kMercury);
  EXPECT_FALSE(pair.CanShiftLeft(sun));  // its first child is a leaf
  pair.ShiftLeft(sun, 2);
  EXPECT_EQ(BlockArt(pair, 4), Art({"..0.", ".12."}));
  pair.BlockSet(1, 0, kVenus);
  pair.ShiftLeft(sun, -1);  // the cell to the left is taken
  EXPECT_EQ(BlockArt(pair, 4), Art({".30.", ".12."}));

  // Not in the block yet, with children: can shift.
  ColumnBlock empty;
  EXPECT_TRUE(empty.CanShiftLeft(sun));
  // Several children: it depends on the first child.
  FormulaNode jupiter(kJupiter);
  jupiter.AddChild(kSaturn).AddChild(kUranus);
  jupiter.AddChild(kNeptune);
  ColumnBlock deep;
  deep.BlockSetWidth(3);
  deep.BlockSet(2, 0, kJupiter);
  deep.BlockSet(2, 1, kSaturn);
  deep.BlockSet(2, 2, kUranus);
  deep.BlockSet(3, 1, kNeptune);
  EXPECT_TRUE(deep.CanShiftLeft(jupiter));
  deep.BlockSet(1, 1, kPluto);
  EXPECT_FALSE(deep.CanShiftLeft(jupiter));
}

// The hand-drawn formulas of the layout: signs in, cycles (as rotated) and grid out.
TEST(FormulaLayout, SmallFormulas) {
  struct Case {
    const char* name;
    int type;
    Signs signs;
    const char* cycles;
    std::string art;
  } cases[] = {
      {"one member: the Sun in Leo", 6, formulatest::kSunInLeo, "(0)",
       Art({"..", "..", "0.", "21", "3."})},
      {"a zone: the Sun with the Node",
       6,
       {kLeo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kLeo, kNone, kNone,
        kNone},
       "(0)",
       Art({".", ".", "0", "a"})},
      {"two members",
       6,
       {kAries, kNone, kNone, kAries, kTaurus, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone, kNone},
       "(43)",
       Art({".", "3", "4", "0"})},
      {"three members, none simple",
       6,
       {kCancer, kGemini, kLeo, kAries, kLeo, kCancer, kSagittarius, kVirgo, kAquarius, kNone,
        kNone, kNone, kNone, kNone},
       "(012)",
       Art({"...", "0..", ".12", "457", "368"})},
      {"three members, the fewest children last",
       6,
       {kCancer, kGemini, kLeo, kAries, kLeo, kVirgo, kNone, kNone, kNone, kNone, kNone, kNone,
        kNone, kNone},
       "(201)",
       Art({"..", ".1", "20", "54", ".3"})},
      {"six members, a lower member at the left edge",
       6,
       {kCancer, kGemini, kTaurus, kAries, kSagittarius, kLeo, kLeo, kTaurus, kLibra, kNone, kNone,
        kNone, kNone, kNone},
       "(012345)",
       Art({"...87", "5.4.3", "..012", "..6.."})},
      {"two cycles, the second moved right where they collide", 6, formulatest::kTwoCycles,
       "(012)(89)", Art({"b7adc", ".2..9", "01..8", "45...", "36..."})},
      {"ten bodies on the Sun's orbit, centre-out",
       7,
       {kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo, kLeo},
       "(0)",
       Art({"..........", "..........", "....0.....", "b642135acd"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChartDoc doc;
    formulatest::BuildWithSigns(doc, c.type, c.signs);
    EXPECT_EQ(ListsText(doc.Cycles), c.cycles);
    EXPECT_EQ(GridArt(doc), c.art);
    for (int col = 0; col < CChartDoc::kGridColumns; ++col) {
      for (int row = 0; row < CChartDoc::kGridRows; ++row) {
        const uint8_t planet = CChartDoc::GridGet(doc.Grid, col, row);
        if (planet == kNoPlanet) continue;
        EXPECT_EQ(doc.Chart.Planets[planet].Column, col) << BodyChar(planet);
        EXPECT_EQ(doc.Chart.Planets[planet].Row, row) << BodyChar(planet);
      }
    }
  }
}

TEST(FormulaLayout, CentreGroupsNumberTheLargeCycles) {
  CChartDoc doc;
  SetSigns(doc, kFormulaOwnership,
           {kCancer, kGemini, kLeo, kAries, kTaurus, kCapricorn, kAquarius, kSagittarius, kLeo,
            kScorpio, kNone, kNone, kNone, kNone});
  for (PlanetRec& body : doc.Chart.Planets) body.CentreGroup = 5;
  doc.BuildFormula();
  ASSERT_EQ(doc.Cycles.size(),
            4u);  // (Sun Moon Mercury) (Venus Mars) (Jupiter Saturn Uranus) (Pluto)
  const int expected[kFormulaBodyCount] = {1, 1, 1, 0, 0, 2, 2, 2, 5, 0, 5, 5, 5, 5};
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    EXPECT_EQ(doc.Chart.Planets[i].CentreGroup, expected[i]) << "body " << i;
  }
}

TEST(FormulaLayout, PositionsComeFromTheWholeGrid) {
  CChartDoc doc;
  doc.ResetFormula(true);
  doc.LayoutFormula();
  EXPECT_EQ(doc.Chart.LevelCount, 1);
  CChartDoc::GridSet(doc.Grid, 29, 5, kMoon);
  CChartDoc::GridSet(doc.Grid, 0, 0, kSun);
  doc.LayoutFormula();
  EXPECT_EQ(doc.Chart.Planets[kMoon].Column, 29);
  EXPECT_EQ(doc.Chart.Planets[kMoon].Row, 5);
  EXPECT_EQ(doc.Chart.Planets[kSun].Column, 0);
  EXPECT_EQ(doc.Chart.LevelCount, 6);
}

// Under exaltation eleven bodies can rule in one chain: the Node at depth 10 below the Sun
// falls below row 12 and is left out.
TEST(FormulaLayout, DepthBeyondTheRowsIsLeftOut) {
  CChartDoc doc;
  SetSigns(doc, kFormulaExaltation,
           {kAries, kAries, kTaurus, kGemini, kPisces, kCapricorn, kCancer, kLibra, kScorpio,
            kAquarius, kSagittarius, kNone, kNone, kLeo});
  doc.Chart.Planets[kLunarNode].Column = doc.Chart.Planets[kLunarNode].Row = -7;
  doc.BuildFormula();
  EXPECT_EQ(doc.Chart.Planets[kLunarNode].Orbit, 11);
  EXPECT_EQ(GridArt(doc), Art({".", ".", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "d"}));
  EXPECT_EQ(doc.Chart.Planets[kLunarNode].Column, -7);
  EXPECT_EQ(doc.Chart.Planets[kLunarNode].Row, -7);
  EXPECT_EQ(doc.Chart.LevelCount, 13);
}

// A document grid already full up to the right edge: the merge stops there and overwrites
// nothing; bodies that do not fit keep their positions.
TEST(FormulaLayout, MergeStopsAtTheRightEdge) {
  struct Case {
    int filledColumns;  // row 2 taken from column 0 on
    const char* placed;
    const char* leftOut;
  } cases[] = {{30, "", "012"}, {29, "01", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filledColumns);
    CChartDoc doc;
    SetSigns(doc, kFormulaOwnership,
             {kLeo, kLeo, kLeo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
              kNone, kNone});
    doc.AssignRulers();
    for (int col = 0; col < c.filledColumns; ++col) CChartDoc::GridSet(doc.Grid, col, 2, kFortune);
    for (PlanetRec& body : doc.Chart.Planets) body.Column = body.Row = -7;
    doc.LayoutFormula();
    for (const char* p = c.placed; *p; ++p) {
      EXPECT_EQ(doc.Chart.Planets[*p - '0'].Column, 29) << *p;
    }
    for (const char* p = c.leftOut; *p; ++p) {
      EXPECT_EQ(doc.Chart.Planets[*p - '0'].Column, -7) << *p;
      EXPECT_EQ(doc.Chart.Planets[*p - '0'].Row, -7) << *p;
    }
    for (int col = 0; col < c.filledColumns; ++col) {
      EXPECT_EQ(CChartDoc::GridGet(doc.Grid, col, 2), kFortune);
    }
  }
}

}  // namespace
