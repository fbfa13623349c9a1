#include "ui/views/ViewLayout.h"

#include <algorithm>

namespace {

constexpr int kMinColumnWidth = 90;

PageRect At(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

int ScaledHeight(int width, const BlockSize& natural) {
  if (natural.width == 0) return 0;
  return static_cast<int>(static_cast<double>(width) / natural.width * natural.height);
}

// Fits the formula (fw x fh) into `width` keeping the ratio.
void FitWidth(int width, double ratio, int& fw, int& fh) {
  if (fw > width) {
    fw = width;
    fh = static_cast<int>(width / ratio);
  }
}

}  // namespace

BlockSize SizeForRatio(int value, float ratio) {
  return {value, ratio != 0 ? int(float(value) / ratio) : 0};
}

ModeLayout LayoutModes(const ModeLayoutInput& in) {
  ModeLayout out;
  const int h = in.availableHeight;
  const BlockSize& angles = in.tables[kColumnAngles];
  int c = 0;
  if (in.showTables) {
    int total = in.tables[kColumnScores].height + angles.height;
    if (in.tablesExtended)
      total += in.tables[kColumnPeriod].height + in.tables[kColumnYears].height;
    c = angles.width;
    if (total > h && total > 0) {
      c = std::max(kMinColumnWidth,
                   static_cast<int>(static_cast<double>(angles.width) * h / total));
    }
  }
  const int w = in.clientWidth - c - 4;
  const double r = in.formulaRatio;
  int fw = static_cast<int>(h * r);
  int fh = h;
  int side = 0;
  if (in.mode == 0) {
    const int k = std::min(w / 2, h);
    FitWidth(w, r, fw, fh);
    if (fw + k > w) {
      if (fw > w - k) {
        fw = w - k;
        fh = static_cast<int>((w - k) / r);
      } else {
        fh = h;
      }
    }
    side = std::min(w - fw - 2, h);
    out.cosmogram = At(fw + 2, in.contentTop, side, side);
    out.columnX = fw + 2 + side;
  } else if (in.mode == 1) {
    FitWidth(w, r, fw, fh);
    out.columnX = fw + 2;
  } else {
    side = std::min(w, h);
    out.cosmogram = At(2, in.contentTop, side, side);
    out.columnX = side + 2;
  }
  out.formulaShown = in.mode < 2;
  out.cosmogramShown = in.mode != 1;
  if (out.formulaShown) out.formula = At(2, in.contentTop, fw, fh);
  out.columnWidth = c;
  if (!in.showTables) return out;
  int y = in.contentTop;
  for (int table = 0; table < kColumnTableCount; ++table) {
    const bool extra = table == kColumnYears || table == kColumnPeriod;
    bool shown = !extra || in.tablesExtended;
    if (table == kColumnPeriod) shown = shown && in.fullCalc;
    if (extra && !in.tablesExtended) continue;
    const int height = ScaledHeight(c, in.tables[table]);
    out.tables[table] = At(out.columnX, y, c, height);
    out.tableShown[table] = shown;
    y += height;
  }
  return out;
}

int ColumnBottom(const ModeLayout& layout) {
  int bottom = 0;
  for (int table = 0; table < kColumnTableCount; ++table) {
    if (layout.tableShown[size_t(table)]) bottom = std::max(bottom, layout.tables[size_t(table)].Bottom);
  }
  return bottom;
}

CPageScale PageGeometry::PageScale() const {
  CPageScale pageScale;
  pageScale.OffsetX = printable.Left;
  pageScale.OffsetY = printable.Top;
  pageScale.Scale = scale;
  return pageScale;
}

PageGeometry LayoutPageGeometry(const PagePaper& paper, const std::array<int, 4>& margins,
                                int clientWidth, int clientHeight, int contentTop,
                                int availableHeight) {
  int width = 2100;
  int length = 2970;
  bool portrait = true;
  if (paper.printer) {
    if (paper.paperWidth != 0 && paper.paperLength != 0) {
      width = paper.paperWidth;
      length = paper.paperLength;
      portrait = paper.orientation != 2;
    } else {
      const PaperSize size = PaperSizeForCode(paper.paperCode);
      width = size.width;
      length = size.height;
      portrait = size.width < size.height;
    }
  }
  PageGeometry page;
  page.pageWidth = portrait ? width : length;
  page.pageHeight = portrait ? length : width;
  page.scale = static_cast<float>(clientWidth) / static_cast<float>(page.pageWidth);
  page.pixelWidth = clientWidth;
  page.pixelHeight = static_cast<int>(page.scale * static_cast<float>(page.pageHeight));
  if (page.pixelHeight > clientHeight - contentTop) {
    page.scale = static_cast<float>(availableHeight) / static_cast<float>(page.pageHeight);
    page.pixelWidth = static_cast<int>(page.scale * static_cast<float>(page.pageWidth));
    page.pixelHeight = availableHeight;
    page.offsetX = (clientWidth - page.pixelWidth) >> 1;
  } else {
    page.offsetY = (availableHeight - page.pixelHeight) / 2;
  }
  auto scaled = [&page](int margin) {
    return static_cast<int>(static_cast<float>(margin / 10) * page.scale);
  };
  page.printable.Left = scaled(margins[0]) + page.offsetX;
  page.printable.Top = scaled(margins[1]) + page.offsetY + contentTop;
  page.printable.Right = clientWidth - scaled(margins[2]) - page.offsetX;
  page.printable.Bottom = clientHeight - scaled(margins[3]) - page.offsetY;
  return page;
}

const char16_t* PageOrientationName(const PagePaper& paper) {
  return paper.printer && paper.orientation == 2 ? u"LAND" : u"PORT";
}
