#pragma once

#include <array>

#include "ui/views/ViewLayout.h"

class QPainter;

// What the main frame's group-table print job needs of the group window: its table's measures
// and one page of it drawn at the scale and rows per page the frame hands over.
class GroupTablePrinting {
 public:
  virtual ~GroupTablePrinting() = default;
  // The window is meant to be on screen.
  virtual bool GroupShown() const = 0;
  // Width and height of the whole table, pixels.
  virtual int TableWidth() const = 0;
  virtual int TableHeight() const = 0;
  // Rows of the table below its header.
  virtual int RowCount() const = 0;
  // Height of the table's first row, pixels.
  virtual int FirstRowHeight() const = 0;
  // Tenths of a millimetre per table pixel on the printed page.
  virtual void SetPrintScale(float scale) = 0;
  // Rows on each printed page; -1 for all rows on one page.
  virtual void SetRowsPerPage(int rows) = 0;
  // Draws page `page` (from 0) of the table into `painter`.
  virtual void PrintPage(int page, QPainter& painter) = 0;
};

// The measures of a group table the page arithmetic starts from.
struct GroupTableMeasures {
  int tableWidth = 0;      // pixels
  int tableHeight = 0;     // pixels
  int rowCount = 0;        // rows below the header
  int firstRowHeight = 0;  // pixels
};

// How a group table is split into pages.
struct GroupTablePages {
  float scale = 1.0f;    // tenths of a millimetre per table pixel
  int rowsPerPage = -1;  // -1: every row on one page
  int pageCount = 1;
};

// The scale, rows per page and page count of a group table on `paper` with `margins` (left,
// top, right, bottom, hundredths of a millimetre). A paper without a length or width takes
// the size of its paper code, portrait when narrower than high. A table of no width keeps
// scale 1; a row height that truncates to 0, or a page no higher than one row, puts every row
// on one page.
GroupTablePages PlanGroupTablePages(const PagePaper& paper, const std::array<int, 4>& margins,
                                    const GroupTableMeasures& table);
