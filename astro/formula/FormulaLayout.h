#pragma once

#include <array>
#include <cstdint>

#include "astro/chart/AstroIds.h"
#include "astro/chart/BodyList.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/ColumnBlock.h"

// One layout run over a chart document: lays its cycles out one after another into a scratch
// grid and packs each into the document's grid from the left.
class FormulaLayout {
 public:
  explicit FormulaLayout(CChartDoc& doc);

  // Sorts the tree, lays out every cycle, then sets the bodies' positions and the row count.
  void Run();

 private:
  // Steps of the layout of one cycle, in order.
  void LayOutCycle(BodyList& cycle, int group);
  void RotateToRealChild(BodyList& cycle) const;
  void FindSimpleRuns(const BodyList& cycle);
  void Split(BodyList& cycle);
  void FillBlocks(const BodyList& cycle);
  void PlaceUpperMembers(const BodyList& cycle);
  void PlaceLowerMembers(const BodyList& cycle);
  void PlaceLowerChildren(int member, int column);
  void ShiftScratch();
  void Merge();
  void StorePositions();

  // The tree node of a cycle member; an empty node when the tree lacks it.
  const FormulaNode& NodeOf(uint8_t planet) const;

  CChartDoc& doc_;
  const int type_;
  const FormulaNode missing_;
  int offset_ = 0;  // document column where the next cycle starts

  CChartDoc::LayoutGrid scratch_;
  std::array<ColumnBlock, kFormulaBodyCount> blocks_;
  std::array<int, kFormulaBodyCount> runs_{};    // length of the simple run starting here
  std::array<int, kFormulaBodyCount> widths_{};  // columns taken by each member
  int memberCount_ = 0;                          // members of the cycle being laid out
  int split_ = 0;  // members before it sit above the ring, the rest below it
  bool anySimple_ = false;
  int fewestAt_ = 0;    // the simple member with the fewest children (three members)
  int width_ = 0;       // columns of the cycle in the scratch grid
  int leftEdge_ = 0;    // first column of the upper members
  int nextColumn_ = 0;  // column of the next upper member's first slot
  int lastUpper_ = 0;   // column of the last upper member
};
