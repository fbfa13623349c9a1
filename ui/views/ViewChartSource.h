#pragma once

#include <cstdint>
#include <vector>

#include "templates/charts/IChartSource.h"

// The chart source of the template fields over the open record views: their charts, the
// sizes of their formula and cosmogram windows, and pictures of both drawn in print mode.
// During the list report's walk of the open records the indexes count only the views that
// take part in group work. GUI thread only.
class ViewChartSource : public IChartSource {
 public:
  int OpenRecordCount() const override;
  // The stored active index, clamped into the open views.
  int ActiveRecordIndex() const override;
  const CChart& RecordChart(int index) const override;
  ChartPixelSize FormulaClientSize(int index) const override;
  ChartPixelSize CosmogramClientSize(int index) const override;
  ChartPixelSize FormulaNaturalSize(int index) const override;
  std::vector<uint8_t> RenderFormula(int index, int width, int height) override;
  std::vector<uint8_t> RenderCosmogram(int index, int width, int side) override;
};
