#pragma once

#include <array>

#include "astro/viewdata/CPageScale.h"
#include "ui/views/PaperSizes.h"

// The arithmetic of a record view's layout: the blocks of the first three modes and the page
// picture of the page-layout mode. Rectangles are client pixels, right and bottom exclusive.

// The tables of the tables column, top to bottom.
enum ColumnTable : int {
  kColumnScores = 0,
  kColumnAngles = 1,
  kColumnYears = 2,
  kColumnPeriod = 3
};
inline constexpr int kColumnTableCount = 4;

// Width and height, pixels.
struct BlockSize {
  int width = 0;   // pixels
  int height = 0;  // pixels
};

// `value` pixels wide and value / ratio pixels high, truncated (0 high when the ratio is 0).
BlockSize SizeForRatio(int value, float ratio);

// What the layout of modes 0 to 2 starts from.
struct ModeLayoutInput {
  int mode = 0;                 // 0 formula and cosmogram, 1 formula, 2 cosmogram
  int clientWidth = 0;          // pixels
  int contentTop = 0;           // pixels from the view's top to the blocks
  int availableHeight = 0;      // pixels below the content top (H)
  double formulaRatio = 1.0;    // formula content width / content height
  bool showTables = true;       // the setting "Show Tables"
  bool tablesExtended = false;  // the years and formula-time tables were filled
  bool fullCalc = false;        // the setting "Full Calc"
  std::array<BlockSize, kColumnTableCount> tables{};  // natural sizes, pixels
};

// The blocks of modes 0 to 2.
struct ModeLayout {
  bool formulaShown = false;
  PageRect formula;  // pixels
  bool cosmogramShown = false;
  PageRect cosmogram;   // pixels
  int columnX = 0;      // left of the tables column, pixels
  int columnWidth = 0;  // pixels; 0 with the tables off
  std::array<bool, kColumnTableCount> tableShown{};
  std::array<PageRect, kColumnTableCount> tables{};  // pixels
};

ModeLayout LayoutModes(const ModeLayoutInput& input);

// The bottom of the column's lowest shown table, pixels; 0 with none shown.
int ColumnBottom(const ModeLayout& layout);

// The printer's paper as the page picture uses it.
struct PagePaper {
  bool printer = false;  // a printer is set up
  int orientation = 1;   // 1 portrait, 2 landscape
  int paperCode = 9;     // the system's paper code
  int paperWidth = 0;    // tenths of a millimetre, 0 unknown
  int paperLength = 0;   // tenths of a millimetre, 0 unknown
};

// The page picture of the page-layout mode.
struct PageGeometry {
  int pageWidth = 0;    // tenths of a millimetre
  int pageHeight = 0;   // tenths of a millimetre
  int pixelWidth = 0;   // pixels
  int pixelHeight = 0;  // pixels
  float scale = 0.0f;   // pixels per tenth of a millimetre
  int offsetX = 0;      // pixels of the bands left and right
  int offsetY = 0;      // pixels of the bands above and below
  PageRect printable;   // pixels
  // The page-to-screen mapping: the printable area's top-left and the scale.
  CPageScale PageScale() const;
};

// The page in `client` (pixels, width and height) below `contentTop`, with the available
// height `availableHeight`; `margins` are left, top, right, bottom in hundredths of a mm.
PageGeometry LayoutPageGeometry(const PagePaper& paper, const std::array<int, 4>& margins,
                                int clientWidth, int clientHeight, int contentTop,
                                int availableHeight);

// "LAND" for a printer set up in landscape, else "PORT".
const char16_t* PageOrientationName(const PagePaper& paper);
