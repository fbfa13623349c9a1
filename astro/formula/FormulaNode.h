#pragma once

#include <array>
#include <cstdint>
#include <memory>

// A node of the formula tree: a body with the bodies it rules below it. The root carries no
// body (127). A node owns its children; deleting it deletes its subtree. The measures
// (depth, breadth, counts) are taken over the subtree below the node.
class FormulaNode {
 public:
  static constexpr int kMaxChildren = 16;
  // Depths 0..8 that the breadth looks at.
  static constexpr int kBreadthDepths = 9;

  // A node for a body (127 for the root) below `parent` (none for the root).
  explicit FormulaNode(uint8_t planet = 127, FormulaNode* parent = nullptr);
  FormulaNode(const FormulaNode&) = delete;
  FormulaNode& operator=(const FormulaNode&) = delete;

  uint8_t Planet() const { return planet_; }
  FormulaNode* Parent() const { return parent_; }
  int ChildCount() const { return childCount_; }

  // Child at a position; throws std::invalid_argument outside 0..ChildCount()-1.
  FormulaNode& ChildAt(int position) const;

  // Appends a new child for a body; throws std::invalid_argument when 16 children are there.
  FormulaNode& AddChild(uint8_t planet);

  // The child that carries a body, appended when there is none yet.
  FormulaNode& Child(uint8_t planet);

  // Depth-first search below this node (each child tested, then searched, before the next
  // child); null when no node below carries the body.
  FormulaNode* Find(uint8_t planet);
  const FormulaNode* Find(uint8_t planet) const;

  // 0 without children, else 1 + the largest depth of a child.
  int Depth() const;

  // Nodes `depth` levels below the children (0: the children); with `realOnly` only the real
  // bodies of a chart of formula type `type` count. 0 for a negative depth.
  int CountAtDepth(int depth, bool realOnly, int type) const;

  // Largest count at depths 0..8, all bodies counted.
  int Breadth() const;

  // Children that are real bodies under formula type `type`.
  int RealChildCount(int type) const;

  // Own body without children; else the lowest such id over the children whose depth is at
  // least the greatest depth seen before them, starting from 15.
  int LowestDeepId() const;

  // At most 3 children, none with more than 2 children, no real grandchild under `type`.
  bool IsSimple(int type) const;

  // Whether sibling `a` goes before sibling `b`: the deeper first; at equal depth a smaller
  // lowest deep id of `a` first; then the broader first, on equal breadth the lower body.
  static bool Before(const FormulaNode& a, const FormulaNode& b);

  // Orders every child list below this node, children's subtrees first; lists of three or
  // more are laid out centre-out.
  void Sort();

  // Deletes all children with their subtrees.
  void Clear();

 private:
  void SortChildren();

  std::array<std::unique_ptr<FormulaNode>, kMaxChildren> children_;
  int childCount_ = 0;
  FormulaNode* parent_;
  uint8_t planet_;
};
