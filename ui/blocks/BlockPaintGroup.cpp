#include "ui/blocks/BlockPaintGroup.h"

#include <algorithm>
#include <functional>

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
  std::vector<std::function<void()>> paints;
  for (CBlockWindow* block : due) paints.emplace_back([block] { block->DrawWhole(); });
  PaintSideBySide(paints);
  for (CBlockWindow* block : due) block->MarkDrawnAhead();
}
