#pragma once

#include <vector>

class CBlockWindow;

// Blocks of one view whose whole repaints, scheduled together, are drawn by the first of them
// that paints, side by side on two paint threads after the first time; the others then only
// copy their buffers to the screen when their own paint comes in the same pass.
class BlockPaintGroup {
 public:
  // Adds `block`, which outlives the group or leaves it first.
  void Add(CBlockWindow& block);
  // Takes `block` out of the group.
  void Remove(CBlockWindow& block);

  // Draws the whole buffers of the shown members with a whole repaint scheduled (UpdateWhole),
  // the first time on the calling thread, later side by side in two halves of about as many
  // pixels, and marks them drawn for their coming paint; called by a member's paint.
  void DrawScheduled();

 private:
  std::vector<CBlockWindow*> members_;
  bool drawnBefore_ = false;  // a drawing of DrawScheduled drew a block
};
