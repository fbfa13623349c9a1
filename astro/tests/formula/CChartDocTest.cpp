/*
 * Checks the containers behind a chart's formula: the document with its reset, the list of bodies
 * and the tree of nodes. The reset tests first fill every part of the formula, then verify what is
 * cleared and what stays in each of the two modes. The list and tree tests fix the behaviour at
 * the edges, where the list answers with a marker value and the tree throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "astro/chart/AstroIds.h"
#include "astro/formula/CChartDoc.h"

namespace {

void ExpectEmptyFormula(const CChartDoc& doc) {
  for (bool in : doc.InCycle) EXPECT_FALSE(in);
  for (uint8_t ruler : doc.Rulers) EXPECT_EQ(ruler, kNoPlanet);
  for (uint8_t cell : doc.Grid) EXPECT_EQ(cell, kNoPlanet);
  EXPECT_TRUE(doc.Chains.empty());
  EXPECT_TRUE(doc.Cycles.empty());
  EXPECT_EQ(doc.Tree.ChildCount(), 0);
  EXPECT_EQ(doc.Tree.Planet(), kNoPlanet);
}

// A document with a formula state and bodies that a reset has to clear or keep.
void FillFormula(CChartDoc& doc) {
  doc.InCycle.fill(true);
  doc.Rulers.fill(kSun);
  doc.Grid.fill(kMoon);
  BodyList cycle;
  cycle.PushBack(kMars);
  cycle.PushBack(kVenus);
  doc.Cycles.push_back(cycle);
  doc.Chains.push_back(cycle);
  // `AddChild` returns the new child, so the chained calls go down one branch, Mars, Sun, Moon;
  // the next line starts a second branch at the root.
  doc.Tree.AddChild(kMars).AddChild(kSun).AddChild(kMoon);
  doc.Tree.AddChild(kVenus);
  for (PlanetRec& body : doc.Chart.Planets) {
    body.Retrograde = true;
    body.Orbit = 2;
    body.Sign = kLeo;
  }
  // The name and the level count are not part of what a reset clears, so they must come through
  // unchanged.
  doc.Chart.Name = u"Имя";
  doc.Chart.LevelCount = 4;
}

TEST(CChartDoc, NewDocument) {
  const CChartDoc doc;
  ExpectEmptyFormula(doc);
  EXPECT_EQ(doc.Grid.size(), 30u * 14u);
  EXPECT_EQ(doc.Chart.Type, kFormulaOwnership);
}

TEST(CChartDoc, ResetFormulaKeepingBodies) {
  CChartDoc doc;
  FillFormula(doc);
  doc.ResetFormula(false);
  ExpectEmptyFormula(doc);
  // With `false` the first 14 bodies lose their retrograde flag but keep orbit and sign. The entry
  // for `kFortune` is left alone, flag included.
  for (int i = 0; i < 14; ++i) {
    EXPECT_FALSE(doc.Chart.Planets[i].Retrograde) << i;
    EXPECT_EQ(doc.Chart.Planets[i].Orbit, 2) << i;
    EXPECT_EQ(doc.Chart.Planets[i].Sign, kLeo) << i;
  }
  EXPECT_TRUE(doc.Chart.Planets[kFortune].Retrograde);
  EXPECT_EQ(doc.Chart.Planets[kFortune].Orbit, 2);
  EXPECT_EQ(doc.Chart.Name, u"Имя");
  EXPECT_EQ(doc.Chart.LevelCount, 4);
}

TEST(CChartDoc, ResetFormulaWithBodies) {
  CChartDoc doc;
  FillFormula(doc);
  doc.ResetFormula(true);
  ExpectEmptyFormula(doc);
  // With `true` the loop takes in the fifteenth entry as well, and orbit and sign return to their
  // unset values.
  for (int i = 0; i < 15; ++i) {
    EXPECT_FALSE(doc.Chart.Planets[i].Retrograde) << i;
    EXPECT_EQ(doc.Chart.Planets[i].Orbit, -1) << i;
    EXPECT_EQ(doc.Chart.Planets[i].Sign, kNoSign) << i;
  }
  EXPECT_EQ(doc.Chart.Name, u"Имя");
}

TEST(BodyList, PushPopFindAndRead) {
  BodyList list;
  EXPECT_TRUE(list.Empty());
  // Taking from an empty list gives `kNoPlanet` and does not fail.
  EXPECT_EQ(list.PopFront(), kNoPlanet);
  list.PushBack(kMars);
  list.PushBack(kVenus);
  list.PushFront(kSun);  // Sun, Mars, Venus
  // An index outside the list, on either side, reads as `kNoPlanet`; a body that is not in the
  // list is found at -1.
  struct Case {
    int got;
    int want;
  } cases[] = {
      {list.Size(), 3},     {list.At(0), kSun},      {list.At(1), kMars},
      {list.At(2), kVenus}, {list.At(3), kNoPlanet}, {list.At(-1), kNoPlanet},
      {list.Find(kSun), 0}, {list.Find(kVenus), 2},  {list.Find(kMoon), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(list.PopFront(), kSun);
  EXPECT_EQ(list.At(0), kMars);
  EXPECT_EQ(list.Size(), 2);
  list.PushBack(kMars);
  EXPECT_EQ(list.Find(kMars), 0);  // the first occurrence
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(FormulaNode, ChildrenAreOwnedAndCleared) {
  FormulaNode root;
  FormulaNode& mars = root.AddChild(kMars);
  FormulaNode& sun = mars.AddChild(kSun);
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(&root.ChildAt(0), &mars);
  EXPECT_EQ(mars.Parent(), &root);
  EXPECT_EQ(sun.Parent(), &mars);
  EXPECT_EQ(sun.Planet(), kSun);
  EXPECT_EQ(root.Parent(), nullptr);
  EXPECT_THROW(root.ChildAt(1), std::invalid_argument);
  EXPECT_THROW(root.ChildAt(-1), std::invalid_argument);
  // The root owns its children, so `mars` and `sun` must not be used after this.
  root.Clear();
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_THROW(root.ChildAt(0), std::invalid_argument);
}

TEST(FormulaNode, HoldsAtMostSixteenChildren) {
  FormulaNode root;
  for (int i = 0; i < FormulaNode::kMaxChildren; ++i) root.AddChild(uint8_t(i));
  EXPECT_EQ(root.ChildCount(), 16);
  // The seventeenth child is refused, and the sixteen already held stay as they were.
  EXPECT_THROW(root.AddChild(kSun), std::invalid_argument);
  EXPECT_EQ(root.ChildAt(15).Planet(), 15);
}

}  // namespace
