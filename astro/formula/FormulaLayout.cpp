#include "astro/formula/FormulaLayout.h"

#include <algorithm>

namespace {

constexpr int kMemberRowUpper = 1;
constexpr int kMemberRow = 2;
constexpr int kFirstDepthRow = 3;
constexpr int kOrbitRowAbove = 0;

}  // namespace

FormulaLayout::FormulaLayout(CChartDoc& doc) : doc_(doc), type_(doc.Chart.Type) {}

void FormulaLayout::Run() {
  doc_.Tree.Sort();
  offset_ = 0;
  int group = 0;
  for (BodyList& cycle : doc_.Cycles) {
    if (cycle.Empty() || cycle.Size() > kFormulaBodyCount) continue;
    if (cycle.Size() > 2) ++group;
    LayOutCycle(cycle, cycle.Size() > 2 ? group : 0);
  }
  StorePositions();
}

const FormulaNode& FormulaLayout::NodeOf(uint8_t planet) const {
  const FormulaNode* node = doc_.Tree.Find(planet);
  return node ? *node : missing_;
}

void FormulaLayout::LayOutCycle(BodyList& cycle, int group) {
  memberCount_ = cycle.Size();
  for (int j = 0; j < memberCount_; ++j) doc_.Chart.Planet(cycle.At(j)).CentreGroup = group;
  RotateToRealChild(cycle);
  FindSimpleRuns(cycle);
  Split(cycle);
  FillBlocks(cycle);
  int upper = 0;
  int lower = 0;
  for (int j = 0; j < memberCount_; ++j) (j < split_ ? upper : lower) += widths_[j];
  nextColumn_ = upper < lower ? lower / 2 - upper / 2 : 0;
  width_ = std::max(upper, lower);
  leftEdge_ = nextColumn_;
  PlaceUpperMembers(cycle);
  PlaceLowerMembers(cycle);
  Merge();
}

void FormulaLayout::RotateToRealChild(BodyList& cycle) const {
  for (int i = 0; i < memberCount_; ++i) {
    if (NodeOf(cycle.At(0)).RealChildCount(type_) > 0) return;
    cycle.RotateLeft(1);
  }
}

void FormulaLayout::FindSimpleRuns(const BodyList& cycle) {
  runs_.fill(0);
  anySimple_ = false;
  fewestAt_ = 0;
  int fewest = 15;
  int runStart = -1;
  bool afterSimple = false;
  for (int j = 0; j < memberCount_; ++j) {
    const FormulaNode& node = NodeOf(cycle.At(j));
    if (!node.IsSimple(type_)) {
      afterSimple = false;
      continue;
    }
    anySimple_ = true;
    if (memberCount_ == 3 && node.ChildCount() < fewest) {
      fewest = node.ChildCount();
      fewestAt_ = j;
    }
    if (memberCount_ == 1) doc_.Chart.Planet(cycle.At(j)).Zone = true;
    if (afterSimple) {
      ++runs_[runStart];
    } else {
      runStart = j;
      runs_[j] = 1;
    }
    afterSimple = true;
  }
}

void FormulaLayout::Split(BodyList& cycle) {
  if (anySimple_ && memberCount_ == 3) {
    if (fewestAt_ < 2) cycle.RotateRight(2 - fewestAt_);
    split_ = 2;
    return;
  }
  int start = 0;
  int length = 0;
  for (int j = 0; j < memberCount_; ++j) {
    if (runs_[j] > length) {
      length = runs_[j];
      start = j;
    }
  }
  if (length > 0) cycle.RotateLeft(start + length);
  split_ = memberCount_ - length;
  if (split_ < length) split_ = (memberCount_ + 1) / 2;
}

void FormulaLayout::FillBlocks(const BodyList& cycle) {
  CChartDoc::GridFill(scratch_);
  blocks_.fill(ColumnBlock());
  for (int j = 0; j < memberCount_; ++j) {
    ColumnBlock& block = blocks_[j];
    const FormulaNode& node = NodeOf(cycle.At(j));
    block.Planet = cycle.At(j);
    const int depth = node.Depth();
    if (depth > 0) {
      block.BlockSetWidth(depth);
      if (j < split_) {
        block.PlaceSubtree(node, type_);
      } else {
        block.PlaceRow(node);
      }
    }
    widths_[j] = std::max(1, j < split_ ? block.UsedSlots() : node.ChildCount());
  }
}

void FormulaLayout::PlaceUpperMembers(const BodyList& cycle) {
  for (int k = 0; k < split_; ++k) {
    const ColumnBlock& block = blocks_[k];
    const int width = widths_[k];
    int column = nextColumn_;
    if ((memberCount_ < 4 || k > 0) && width >= 3) column = nextColumn_ + (width - 1) / 2;
    const bool raised = !anySimple_ && memberCount_ == 3 && k == 0;
    CChartDoc::GridSet(scratch_, column, raised ? kMemberRowUpper : kMemberRow, cycle.At(k));
    const int first = block.FirstUsedSlot();
    for (int slot = first; slot <= block.LastUsedSlot(); ++slot) {
      for (int depth = 0; depth < block.Width(); ++depth) {
        CChartDoc::GridSet(scratch_, nextColumn_ + slot - first, kFirstDepthRow + depth,
                           block.BlockGet(slot, depth));
      }
    }
    lastUpper_ = column;
    nextColumn_ += width;
  }
}

void FormulaLayout::PlaceLowerMembers(const BodyList& cycle) {
  int column = lastUpper_;
  int running = column;
  for (int k = split_; k < memberCount_; ++k) {
    if (memberCount_ > 2) {
      if (memberCount_ - split_ == 1) {
        column -= (column - leftEdge_) / 2;
      } else if (k == memberCount_ - 1) {
        column = leftEdge_;
      } else if (k > split_) {
        column = running - (widths_[k] > 2 ? widths_[k] / 2 : 0);
      }
    }
    while (CChartDoc::GridGet(scratch_, column, kMemberRowUpper) != kNoPlanet) {
      if (--column <= 0) {
        ShiftScratch();
        column = 0;
        break;
      }
    }
    CChartDoc::GridSet(scratch_, column, kMemberRowUpper, cycle.At(k));
    PlaceLowerChildren(k, column);
    running -= widths_[k];
  }
}

void FormulaLayout::PlaceLowerChildren(int member, int column) {
  const ColumnBlock& block = blocks_[member];
  const int start = column + (block.UsedSlots() > 2 ? 1 : 0);
  for (int slot = block.FirstUsedSlot(); slot <= block.LastUsedSlot(); ++slot) {
    for (int depth = 0; depth < block.Width(); ++depth) {
      const uint8_t planet = block.BlockGet(slot, depth);
      if (planet == kNoPlanet) continue;
      int c = start;
      if (c < 0) {
        ShiftScratch();
        c = 0;
      }
      while (CChartDoc::GridGet(scratch_, c, kOrbitRowAbove) != kNoPlanet) {
        if (c == 0) {
          ShiftScratch();
        } else {
          --c;
        }
      }
      CChartDoc::GridSet(scratch_, c, kOrbitRowAbove, planet);
    }
  }
}

void FormulaLayout::ShiftScratch() {
  CChartDoc::GridShiftRight(scratch_);
  ++width_;
}

void FormulaLayout::Merge() {
  const int lastColumn = std::min(width_, CChartDoc::kGridColumns - 1);
  for (int l = 0; l <= lastColumn; ++l) {
    for (int r = 0; r < CChartDoc::kGridRows; ++r) {
      const uint8_t planet = CChartDoc::GridGet(scratch_, l, r);
      if (planet == kNoPlanet) continue;
      // Past the right edge nothing more is placed.
      while (l + offset_ < CChartDoc::kGridColumns &&
             CChartDoc::GridGet(doc_.Grid, l + offset_, r) != kNoPlanet) {
        ++offset_;
      }
      if (l + offset_ >= CChartDoc::kGridColumns) continue;
      CChartDoc::GridSet(doc_.Grid, l + offset_, r, planet);
    }
  }
  offset_ += width_;
}

void FormulaLayout::StorePositions() {
  int highestRow = 0;
  for (int c = 0; c < CChartDoc::kGridColumns; ++c) {
    for (int r = 0; r < CChartDoc::kGridRows; ++r) {
      const uint8_t planet = CChartDoc::GridGet(doc_.Grid, c, r);
      if (planet >= kPlanetCount) continue;
      PlanetRec& body = doc_.Chart.Planets[planet];
      body.Column = c;
      body.Row = r;
      highestRow = std::max(highestRow, r);
    }
  }
  doc_.Chart.LevelCount = highestRow + 1;
}
