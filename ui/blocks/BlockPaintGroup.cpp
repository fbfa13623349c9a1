#include "ui/blocks/BlockPaintGroup.h"

#include <algorithm>
#include <cstdint>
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
  // PaintSideBySide draws the first half on one thread and the rest on the other: the largest
  // dealt in turn to the two halves.
  std::vector<CBlockWindow*> largestFirst = due;
  std::stable_sort(largestFirst.begin(), largestFirst.end(),
                   [](const CBlockWindow* a, const CBlockWindow* b) {
                     return int64_t(a->width()) * a->height() > int64_t(b->width()) * b->height();
                   });
  std::vector<std::function<void()>> paints;
  for (size_t first : {0, 1}) {
    for (size_t i = first; i < largestFirst.size(); i += 2) {
      CBlockWindow* block = largestFirst[i];
      paints.emplace_back([block] { block->DrawWhole(); });
    }
  }
  PaintSideBySide(paints);
  for (CBlockWindow* block : due) {
    block->MarkDrawnAhead();
    block->WholeDrawn();
  }
}
