#include <gtest/gtest.h>

#include <string>

#include "astro/chart/AstroIds.h"
#include "astro/formula/FormulaNode.h"
#include "astro/tests/FormulaFixture.h"

namespace {

using formulatest::TreeText;

// Builds children below `node` from a text like "4[3,5],1": a body character, then its own
// children in brackets.
void Grow(FormulaNode& node, const std::string& text, size_t& at) {
  while (at < text.size() && text[at] != ']') {
    const char ch = text[at++];
    const int planet = ch >= '0' && ch <= '9' ? ch - '0' : ch - 'a' + 10;
    FormulaNode& child = node.AddChild(uint8_t(planet));
    if (at < text.size() && text[at] == '[') {
      ++at;
      Grow(child, text, at);
      ++at;  // ']'
    }
    if (at < text.size() && text[at] == ',') ++at;
  }
}

void Grow(FormulaNode& node, const std::string& text) {
  size_t at = 0;
  Grow(node, text, at);
}

TEST(FormulaNode, ChildFindsOrAppends) {
  FormulaNode root;
  FormulaNode& mars = root.Child(kMars);
  EXPECT_EQ(&root.Child(kMars), &mars);
  FormulaNode& venus = root.Child(kVenus);
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(&root.ChildAt(1), &venus);
  EXPECT_EQ(venus.Parent(), &root);
  FormulaNode& sun = mars.Child(kSun);
  EXPECT_EQ(&sun, &mars.ChildAt(0));
  EXPECT_EQ(TreeText(root), "4[0],3");
}

TEST(FormulaNode, FindSearchesDepthFirst) {
  // Root: Mars (ruling Sun, ruling Moon), then Moon as a second child of the root.
  FormulaNode root;
  FormulaNode& mars = root.AddChild(kMars);
  FormulaNode& deepMoon = mars.AddChild(kSun).AddChild(kMoon);
  FormulaNode& rootMoon = root.AddChild(kMoon);
  EXPECT_EQ(root.Find(kMoon), &deepMoon);  // the first child's subtree before the next child
  EXPECT_EQ(root.Find(kMars), &mars);
  EXPECT_EQ(root.Find(kVenus), nullptr);
  EXPECT_NE(&rootMoon, &deepMoon);
  // A child is tested before its own subtree.
  FormulaNode sun(kSun);
  FormulaNode& outer = sun.AddChild(kVenus);
  outer.AddChild(kVenus);
  EXPECT_EQ(sun.Find(kVenus), &outer);
  // The node itself is not searched.
  EXPECT_EQ(sun.Find(kSun), nullptr);
  const FormulaNode& constant = root;
  EXPECT_EQ(constant.Find(kSun), &mars.ChildAt(0));
}

TEST(FormulaNode, Measures) {
  struct Case {
    const char* tree;  // children below the measured node
    int type;
    int depth;
    int atDepth0;
    int realAtDepth0;
    int atDepth1;
    int breadth;
    int realChildren;
    int lowestDeepId;  // the measured node carries the Sun
    bool simple;
  } cases[] = {
      {"", 6, 0, 0, 0, 0, 0, 0, 0, true},
      {"a,4[3],1", 6, 2, 3, 2, 1, 3, 2, 3, false},
      // An earlier, shallower child still lowers the id; a later one does not.
      {"1,4[3]", 6, 2, 2, 2, 1, 2, 2, 1, false},
      {"4[3],1", 6, 2, 2, 2, 1, 2, 2, 3, false},
      {"2,1,5[6,7]", 6, 2, 3, 3, 2, 3, 3, 1, false},
      // Chiron is real under types 1 and 5 only.
      {"4[d]", 6, 2, 1, 1, 1, 1, 1, 13, true},
      {"4[d]", 1, 2, 1, 1, 1, 1, 1, 13, false},
      {"d", 5, 1, 1, 1, 0, 1, 1, 13, true},
      {"d,a,b,c", 6, 1, 4, 0, 0, 4, 0, 10, false},
      {"1[a,b],2[c],3[d,a]", 6, 2, 3, 3, 5, 5, 3, 10, true},
      {"1[a,b,c]", 6, 2, 1, 1, 3, 3, 1, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    FormulaNode node(kSun);
    Grow(node, c.tree);
    ASSERT_EQ(TreeText(node), c.tree);
    EXPECT_EQ(node.Depth(), c.depth);
    EXPECT_EQ(node.CountAtDepth(0, false, c.type), c.atDepth0);
    EXPECT_EQ(node.CountAtDepth(0, true, c.type), c.realAtDepth0);
    EXPECT_EQ(node.CountAtDepth(1, false, c.type), c.atDepth1);
    EXPECT_EQ(node.CountAtDepth(-1, false, c.type), 0);
    EXPECT_EQ(node.Breadth(), c.breadth);
    EXPECT_EQ(node.RealChildCount(c.type), c.realChildren);
    EXPECT_EQ(node.LowestDeepId(), c.lowestDeepId);
    EXPECT_EQ(node.IsSimple(c.type), c.simple);
  }
}

TEST(FormulaNode, CountAtDepthCountsRealBodiesAtThatDepth) {
  FormulaNode node(kSun);
  Grow(node, "1[a,2,d],4[5[6],b]");
  EXPECT_EQ(node.CountAtDepth(1, false, kFormulaOwnership), 5);
  EXPECT_EQ(node.CountAtDepth(1, true, kFormulaOwnership), 2);
  EXPECT_EQ(node.CountAtDepth(1, true, kFormulaFall), 3);
  EXPECT_EQ(node.CountAtDepth(2, true, kFormulaOwnership), 1);
  EXPECT_EQ(node.CountAtDepth(3, false, kFormulaOwnership), 0);
}

TEST(FormulaNode, BreadthLooksAtDepthsZeroToEight) {
  // A chain of nine levels below the node, then two leaves on the tenth.
  FormulaNode node(kSun);
  FormulaNode* tip = &node;
  for (int level = 0; level < 9; ++level) tip = &tip->AddChild(uint8_t(1 + level % 9));
  tip->AddChild(kLunarNode);
  tip->AddChild(kLilith);
  EXPECT_EQ(node.CountAtDepth(9, false, kFormulaOwnership), 2);
  EXPECT_EQ(node.Breadth(), 1);
  EXPECT_EQ(node.Depth(), 10);
}

TEST(FormulaNode, BeforeRulesInOrder) {
  struct Case {
    const char* a;  // a node's body, then its children in brackets
    const char* b;
    bool before;
  } cases[] = {
      // 1: the deeper first, whatever the ids and breadths.
      {"9[8]", "0", true},
      {"0", "9[8]", false},
      {"9[8]", "0[1,2,3]", false},
      // 2: equal depth, the smaller lowest deep id first.
      {"5[1]", "4[2,3]", true},
      // 3: a larger lowest deep id does not decide: the broader first...
      {"4[2,3]", "5[1]", true},
      {"5[3]", "4[1,2]", false},
      // ... and on equal breadth the lower body, even with the larger lowest deep id.
      {"4[3]", "5[3]", true},
      {"5[3]", "4[3]", false},
      {"2[6]", "5[3]", true},
      {"7", "3", false},
      {"3", "7", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " before " + c.b);
    FormulaNode parent;
    Grow(parent, std::string(c.a) + "," + c.b);
    ASSERT_EQ(parent.ChildCount(), 2);
    EXPECT_EQ(FormulaNode::Before(parent.ChildAt(0), parent.ChildAt(1)), c.before);
  }
}

TEST(FormulaNode, BeforeIsNotSymmetric) {
  FormulaNode parent;
  Grow(parent, "4[2,3],5[1]");
  const FormulaNode& broad = parent.ChildAt(0);
  const FormulaNode& lowId = parent.ChildAt(1);
  EXPECT_TRUE(FormulaNode::Before(broad, lowId));
  EXPECT_TRUE(FormulaNode::Before(lowId, broad));
}

TEST(FormulaNode, SortPlacesCentreOut) {
  // Children given shallowest first; the sorted order is by depth, deepest first: s0 = the
  // body with the longest chain.
  struct Case {
    const char* children;
    const char* sorted;
  } cases[] = {
      {"1,0[a]", "0[a],1"},
      {"2,1[a],0[b[c]]", "1[a],0[b[c]],2"},
      {"3,2[a],1[b[c]],0[d[a[b]]]", "1[b[c]],0[d[a[b]]],2[a],3"},
      {"4,3[a],2[b[c]],1[d[a[b]]],0[c[d[a[b]]]]", "3[a],1[d[a[b]]],0[c[d[a[b]]]],2[b[c]],4"},
      {"5,4[a],3[b[c]],2[d[a[b]]],1[c[d[a[b]]]],0[a[b[c[d[a]]]]]",
       "3[b[c]],1[c[d[a[b]]]],0[a[b[c[d[a]]]]],2[d[a[b]]],4[a],5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    FormulaNode root;
    Grow(root, c.children);
    root.Sort();
    EXPECT_EQ(TreeText(root), c.sorted);
  }
}

TEST(FormulaNode, SortOrdersEveryLevelAndCarriesByBefore) {
  FormulaNode root;
  // Leaves of equal depth sort by id; Mars's children sort below it before Mars is placed.
  Grow(root, "6,4[5,3,1[a]],2");
  root.Sort();
  EXPECT_EQ(TreeText(root), "2,4[3,1[a],5],6");
  // The broadest node is carried past Sun (rule 3); the displaced Sun then goes before the
  // Moon (rule 2). Sorted: Mercury, Sun, Moon; centre-out: Sun, Mercury, Moon.
  FormulaNode asymmetric;
  Grow(asymmetric, "0[4],1[5],2[6,7]");
  asymmetric.Sort();
  EXPECT_EQ(TreeText(asymmetric), "0[4],2[6,7],1[5]");
}

TEST(FormulaNode, ClearDeletesTheSubtree) {
  FormulaNode root;
  Grow(root, "0[4[3]],1");
  root.Clear();
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(root.Find(kVenus), nullptr);
  EXPECT_EQ(root.Depth(), 0);
}

}  // namespace
