#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "astro/chart/AstroIds.h"

class FormulaNode;

// The column block of one cycle member during a formula layout: the bodies below the member,
// each in a cell of a slot (horizontal position, 0..Height()) and a depth (0..Width()-1).
class ColumnBlock {
 public:
  static constexpr int kCellCount = 60;
  static constexpr int kMaxWidth = 10;
  // Width + Height of every block.
  static constexpr int kSpan = 14;

  // A cell of the block.
  struct Cell {
    int Slot;
    int Depth;
    bool operator==(const Cell&) const = default;
  };

  // Width 10, Height 4, every cell empty (127), no member.
  ColumnBlock();

  // Number of depth rows, 1..10.
  int Width() const { return width_; }
  // Highest slot: 14 - Width().
  int Height() const { return height_; }

  // Sets the width clamped to 1..10, and the height to 14 - width.
  void BlockSetWidth(int width);

  // Index of a cell (slot * Width() + depth); -1 outside the bounds.
  int BlockIndex(int slot, int depth) const;
  // Body in a cell; 127 for an empty cell and outside the bounds.
  uint8_t BlockGet(int slot, int depth) const;
  // Stores a body in a cell; ignored outside the bounds.
  void BlockSet(int slot, int depth, uint8_t planet);

  // Number of slots that hold a body at some depth.
  int UsedSlots() const;
  // Slot of the first body; Height() when empty.
  int FirstUsedSlot() const;
  // Slot of the last body; 0 when empty.
  int LastUsedSlot() const;
  // First cell of a body, slots in order and depths within each; none when absent.
  std::optional<Cell> FindInBlock(uint8_t planet) const;

  // Places the subtree below `node` from slot 0, depth 0: each child at its slot, the children
  // of real bodies (formula type `type`) one depth further; wide subtrees centred.
  void PlaceSubtree(const FormulaNode& node, int type);

  // Places the children of `node` in a row at depth 0: a child with two or more children as
  // [first child, child, second child], with one child as [child, its child], else [child].
  void PlaceRow(const FormulaNode& node);

  // Whether a node can move one slot left: it has children and is either not in the block,
  // or has an empty cell to its left (and its first child can shift when it has several).
  bool CanShiftLeft(const FormulaNode& node) const;

  // Moves a node one slot left with its children shifted first; stops at slot 0, at slot
  // `slotCounter` (-1 none) and before a taken cell.
  void ShiftLeft(const FormulaNode& node, int slotCounter);

  uint8_t Planet = kNoPlanet;  // the cycle member of the block

 private:
  void PlaceChildren(const FormulaNode& node, int depth, int slot, int type);

  int width_ = kMaxWidth;
  int height_ = kSpan - kMaxWidth;
  std::array<uint8_t, kCellCount> cells_;
};
