#include "astro/formula/FormulaNode.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "astro/chart/AstroIds.h"

FormulaNode::FormulaNode(uint8_t planet, FormulaNode* parent) : parent_(parent), planet_(planet) {}

FormulaNode& FormulaNode::ChildAt(int position) const {
  if (position < 0 || position >= childCount_) {
    throw std::invalid_argument("FormulaNode::ChildAt: position out of range");
  }
  return *children_[position];
}

FormulaNode& FormulaNode::AddChild(uint8_t planet) {
  if (childCount_ >= kMaxChildren) {
    throw std::invalid_argument("FormulaNode::AddChild: no room for another child");
  }
  children_[childCount_] = std::make_unique<FormulaNode>(planet, this);
  return *children_[childCount_++];
}

FormulaNode& FormulaNode::Child(uint8_t planet) {
  for (int i = 0; i < childCount_; ++i) {
    if (children_[i]->planet_ == planet) return *children_[i];
  }
  return AddChild(planet);
}

FormulaNode* FormulaNode::Find(uint8_t planet) {
  return const_cast<FormulaNode*>(std::as_const(*this).Find(planet));
}

const FormulaNode* FormulaNode::Find(uint8_t planet) const {
  for (int i = 0; i < childCount_; ++i) {
    const FormulaNode& child = *children_[i];
    if (child.planet_ == planet) return &child;
    if (const FormulaNode* found = child.Find(planet)) return found;
  }
  return nullptr;
}

int FormulaNode::Depth() const {
  int deepest = -1;
  for (int i = 0; i < childCount_; ++i) deepest = std::max(deepest, children_[i]->Depth());
  return deepest + 1;
}

int FormulaNode::CountAtDepth(int depth, bool realOnly, int type) const {
  if (depth < 0) return 0;
  int count = 0;
  for (int i = 0; i < childCount_; ++i) {
    const FormulaNode& child = *children_[i];
    if (depth > 0) {
      count += child.CountAtDepth(depth - 1, realOnly, type);
    } else if (!realOnly || IsRealBody(child.planet_, type)) {
      ++count;
    }
  }
  return count;
}

int FormulaNode::Breadth() const {
  int broadest = 0;
  for (int depth = 0; depth < kBreadthDepths; ++depth) {
    broadest = std::max(broadest, CountAtDepth(depth, false, kFormulaOwnership));
  }
  return broadest;
}

int FormulaNode::RealChildCount(int type) const { return CountAtDepth(0, true, type); }

int FormulaNode::LowestDeepId() const {
  if (childCount_ == 0) return planet_;
  int greatestDepth = 0;
  int lowest = 15;
  for (int i = 0; i < childCount_; ++i) {
    const FormulaNode& child = *children_[i];
    const int depth = child.Depth();
    if (depth >= greatestDepth) {
      greatestDepth = depth;
      lowest = std::min(lowest, child.LowestDeepId());
    }
  }
  return lowest;
}

bool FormulaNode::IsSimple(int type) const {
  if (childCount_ > 3) return false;
  for (int i = 0; i < childCount_; ++i) {
    const FormulaNode& child = *children_[i];
    if (child.childCount_ > 2 || child.RealChildCount(type) > 0) return false;
  }
  return true;
}

bool FormulaNode::Before(const FormulaNode& a, const FormulaNode& b) {
  const int depthA = a.Depth();
  const int depthB = b.Depth();
  if (depthA != depthB) return depthA > depthB;
  if (a.LowestDeepId() < b.LowestDeepId()) return true;
  const int breadthA = a.Breadth();
  const int breadthB = b.Breadth();
  if (breadthA != breadthB) return breadthA > breadthB;
  return a.planet_ < b.planet_;
}

void FormulaNode::Sort() {
  for (int i = 0; i < childCount_; ++i) children_[i]->Sort();
  SortChildren();
}

void FormulaNode::SortChildren() {
  if (childCount_ == 2) {
    if (Before(*children_[1], *children_[0])) std::swap(children_[0], children_[1]);
    return;
  }
  if (childCount_ < 3) return;
  // Insertion by carrying: the carried node changes places with every node it goes before.
  for (int i = 1; i < childCount_; ++i) {
    std::unique_ptr<FormulaNode> carried = std::move(children_[i]);
    for (int position = 0; position < i; ++position) {
      if (Before(*carried, *children_[position])) std::swap(carried, children_[position]);
    }
    children_[i] = std::move(carried);
  }
  // Centre-out: the first in the middle, then alternately to the left and to the right.
  std::array<std::unique_ptr<FormulaNode>, kMaxChildren> placed;
  const int count = childCount_;
  const int centre = count % 2 == 0 ? count / 2 - 1 : (count - 1) / 2;
  int left = centre - 1;
  int right = centre + 1;
  bool toLeft = true;
  placed[centre] = std::move(children_[0]);
  for (int i = 1; i < count; ++i) {
    if (left < 0) toLeft = false;
    if (right >= count) toLeft = true;
    placed[toLeft ? left-- : right++] = std::move(children_[i]);
    toLeft = !toLeft;
  }
  children_ = std::move(placed);
}

void FormulaNode::Clear() {
  for (int i = 0; i < childCount_; ++i) children_[i].reset();
  childCount_ = 0;
}
