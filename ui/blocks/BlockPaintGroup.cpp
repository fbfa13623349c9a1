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
  if (!drawnBefore_) {
    // The first drawing, as of a view being shown, runs here: measuring its tables made their
    // fonts on this thread, while a paint thread would make each of them again, and fonts are
    // made one at a time in the whole process; that costs more than the two threads save.
    for (CBlockWindow* block : due) block->DrawWhole();
    drawnBefore_ = !due.empty();
  } else {
    // Two halves of about as many pixels.
    std::vector<WeighedPaint> paints;
    paints.reserve(due.size());
    for (CBlockWindow* block : due) {
      paints.push_back({int64_t(block->width()) * block->height(), [block] { block->DrawWhole(); }});
    }
    PaintBalanced(paints);
  }
  for (CBlockWindow* block : due) {
    block->MarkDrawnAhead();
    block->WholeDrawn();
  }
}
