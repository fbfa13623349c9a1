#include "ui/windows/GroupTablePrinting.h"

#include "ui/views/PaperSizes.h"

GroupTablePages PlanGroupTablePages(const PagePaper& paper, const std::array<int, 4>& margins,
                                    const GroupTableMeasures& table) {
  bool portrait = paper.orientation != 2;
  int width = paper.paperWidth;
  int length = paper.paperLength;
  if (width == 0 || length == 0) {
    const PaperSize size = PaperSizeForCode(paper.paperCode);
    width = size.width;
    length = size.height;
    portrait = width < length;
  }
  const int printableWidth = (portrait ? width : length) - (margins[0] + margins[2]) / 10;
  const int printableHeight = (portrait ? length : width) - (margins[1] + margins[3]) / 10;
  GroupTablePages pages;
  if (table.tableWidth > 0) pages.scale = float(printableWidth) / float(table.tableWidth);
  const int rowHeight = int(float(table.firstRowHeight) * pages.scale);
  const int tableHeight = table.rowCount > 0 ? (table.rowCount + 1) * rowHeight
                                             : int(float(table.tableHeight) * pages.scale);
  if (tableHeight <= printableHeight || rowHeight <= 0 || printableHeight <= rowHeight) {
    return pages;
  }
  pages.rowsPerPage = (printableHeight - rowHeight) / rowHeight;
  pages.pageCount = (tableHeight - rowHeight) / (printableHeight - rowHeight) + 1;
  return pages;
}
