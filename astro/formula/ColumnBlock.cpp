#include "astro/formula/ColumnBlock.h"

#include <algorithm>

#include "astro/formula/FormulaNode.h"

ColumnBlock::ColumnBlock() { cells_.fill(kNoPlanet); }

void ColumnBlock::BlockSetWidth(int width) {
  width_ = std::clamp(width, 1, kMaxWidth);
  height_ = kSpan - width_;
}

int ColumnBlock::BlockIndex(int slot, int depth) const {
  if (slot < 0 || slot > height_ || depth < 0 || depth >= width_) return -1;
  return slot * width_ + depth;
}

uint8_t ColumnBlock::BlockGet(int slot, int depth) const {
  const int index = BlockIndex(slot, depth);
  return index < 0 ? uint8_t(kNoPlanet) : cells_[index];
}

void ColumnBlock::BlockSet(int slot, int depth, uint8_t planet) {
  const int index = BlockIndex(slot, depth);
  if (index >= 0) cells_[index] = planet;
}

namespace {

bool SlotHolds(const ColumnBlock& block, int slot) {
  for (int depth = 0; depth < block.Width(); ++depth) {
    if (block.BlockGet(slot, depth) != kNoPlanet) return true;
  }
  return false;
}

}  // namespace

int ColumnBlock::UsedSlots() const {
  int used = 0;
  for (int slot = 0; slot <= height_; ++slot) used += SlotHolds(*this, slot) ? 1 : 0;
  return used;
}

int ColumnBlock::FirstUsedSlot() const {
  for (int slot = 0; slot <= height_; ++slot) {
    if (SlotHolds(*this, slot)) return slot;
  }
  return height_;
}

int ColumnBlock::LastUsedSlot() const {
  for (int slot = height_; slot >= 0; --slot) {
    if (SlotHolds(*this, slot)) return slot;
  }
  return 0;
}

std::optional<ColumnBlock::Cell> ColumnBlock::FindInBlock(uint8_t planet) const {
  if (planet == kNoPlanet) return std::nullopt;
  for (int slot = 0; slot <= height_; ++slot) {
    for (int depth = 0; depth < width_; ++depth) {
      if (BlockGet(slot, depth) == planet) return Cell{slot, depth};
    }
  }
  return std::nullopt;
}

void ColumnBlock::PlaceSubtree(const FormulaNode& node, int type) {
  PlaceChildren(node, 0, 0, type);
}

void ColumnBlock::PlaceChildren(const FormulaNode& node, int depth, int slot, int type) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const FormulaNode& child = node.ChildAt(i);
    const int breadth = std::max(child.Breadth(), 1);
    const int offset = breadth > 2 ? breadth / 2 : 0;
    // A leaf moves back into a free cell left by its elder sibling.
    if (i > 0 && slot > 0 && child.ChildCount() == 0 &&
        BlockGet(slot - 1 + offset, depth) == kNoPlanet) {
      --slot;
    }
    if (BlockGet(slot + offset, depth) != kNoPlanet) {
      while (slot + offset < UsedSlots()) {
        ++slot;
        if (BlockGet(slot + offset, depth) == kNoPlanet) break;
      }
    }
    BlockSet(slot + offset, depth, child.Planet());
    if (IsRealBody(child.Planet(), type)) {
      PlaceChildren(child, depth + 1, slot, type);
      if (depth == 0 && CanShiftLeft(child)) {
        ShiftLeft(child, slot);
        --slot;
      }
    }
    slot += breadth;
  }
}

void ColumnBlock::PlaceRow(const FormulaNode& node) {
  int slot = 0;
  for (int i = 0; i < node.ChildCount(); ++i) {
    const FormulaNode& child = node.ChildAt(i);
    if (child.ChildCount() >= 2) {
      BlockSet(slot++, 0, child.ChildAt(0).Planet());
      BlockSet(slot++, 0, child.Planet());
      BlockSet(slot++, 0, child.ChildAt(1).Planet());
    } else if (child.ChildCount() == 1) {
      BlockSet(slot++, 0, child.Planet());
      BlockSet(slot++, 0, child.ChildAt(0).Planet());
    } else {
      BlockSet(slot++, 0, child.Planet());
    }
  }
}

bool ColumnBlock::CanShiftLeft(const FormulaNode& node) const {
  if (node.ChildCount() == 0) return false;
  const std::optional<Cell> cell = FindInBlock(node.Planet());
  if (!cell) return true;
  if (cell->Slot <= 0 || BlockGet(cell->Slot - 1, cell->Depth) != kNoPlanet) return false;
  return node.ChildCount() <= 1 || CanShiftLeft(node.ChildAt(0));
}

void ColumnBlock::ShiftLeft(const FormulaNode& node, int slotCounter) {
  const std::optional<Cell> cell = FindInBlock(node.Planet());
  if (!cell || cell->Slot == 0 || cell->Slot == slotCounter) return;
  if (BlockGet(cell->Slot - 1, cell->Depth) != kNoPlanet) return;
  const int childCounter = node.ChildCount() == 1 ? slotCounter : -1;
  for (int i = 0; i < node.ChildCount(); ++i) ShiftLeft(node.ChildAt(i), childCounter);
  BlockSet(cell->Slot, cell->Depth, kNoPlanet);
  BlockSet(cell->Slot - 1, cell->Depth, node.Planet());
}
