#include "ui/blocks/BlockPaintGroup.h"

#include <algorithm>
#include <cstdint>

#include "ui/blocks/CBlockWindow.h"
#include "ui/drawing/SerialPaint.h"

void BlockPaintGroup::Add(CBlockWindow& block) {
  if (std::find(members_.begin(), members_.end(), &block) == members_.end()) {
    members_.push_back(&block);
  }
}

void BlockPaintGroup::Remove(CBlockWindow& block) {
  members_.erase(std::remove(members_.begin(), members_.end(), &block), members_.end());
}

void BlockPaintGroup::DrawScheduled() {
  std::vector<CBlockWindow*> due;
  for (CBlockWindow* block : members_) {
    if (block->wholeScheduled_ && block->isVisible() && block->DrawsWhole()) due.push_back(block);
  }
  // Two halves of about as many pixels.
  std::vector<WeighedPaint> paints;
  paints.reserve(due.size());
  for (CBlockWindow* block : due) {
    paints.push_back({int64_t(block->width()) * block->height(), [block] { block->DrawWhole(); }});
  }
  PaintBalanced(paints);
  for (CBlockWindow* block : due) {
    block->MarkDrawnAhead();
    block->WholeDrawn();
  }
}
