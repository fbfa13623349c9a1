#include "ui/windows/FormulaStrip.h"

#include <algorithm>

#include "astro/chart/CChart.h"
#include "astro/sky/CenturyTableRange.h"

bool InCenturyTables(const CChart& chart) {
  int code = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  chart.LocalMoment.GetCode(code, month, day, hour, minute, second);
  return code >= CenturyTablesFirstYear() && code <= CenturyTablesLastYear();
}

int StripColumnWidth(bool inCenturyTables, float aspectRatio, int formulaHeight) {
  if (!inCenturyTables) return kStripBlankColumn;
  return std::max(kStripMinColumn, static_cast<int>(aspectRatio * float(formulaHeight)));
}

int StripTotalWidth(const std::vector<int>& columns) {
  if (columns.size() < 2) return 0;
  int total = kStripGap * int(columns.size() - 1);
  for (int width : columns) total += width;
  return total;
}

StripScroll StripScrollRange(int clientWidth, int slack, int total, int position) {
  if (clientWidth + slack >= total) return {};
  const int maximum = total - clientWidth;
  return {std::min(position, maximum), maximum, clientWidth, true};
}

int StripScrollPosition(int request, int position, int maximum, int page, int thumb) {
  switch (request) {
    case kStripLineLeft:
      return std::max(0, position - 1);
    case kStripLineRight:
      return std::min(maximum, position + 1);
    case kStripPageLeft:
      return page < position ? position - page : 0;
    case kStripPageRight:
      return position < maximum - page ? position + page : maximum;
    case kStripThumbPosition:
    case kStripThumbTrack:
      return thumb;
    case kStripFarLeft:
      return 0;
    case kStripFarRight:
      return maximum;
    default:
      return position;
  }
}
