#pragma once

// A chart source over fixed charts for the chart field tests: every picture asked for is
// recorded, and its "JPEG" is four bytes naming what was asked.
#include <cstdint>
#include <vector>

#include "astro/chart/CChart.h"
#include "templates/charts/IChartSource.h"

namespace charttest {

// What a render was asked for.
struct RenderCall {
  bool cosmogram = false;
  int index = 0;
  int width = 0;
  int height = 0;  // the side of a cosmogram
};

class FakeChartSource : public IChartSource {
 public:
  int OpenRecordCount() const override { return int(charts.size()); }
  int ActiveRecordIndex() const override { return active; }
  const CChart& RecordChart(int index) const override { return charts.at(std::size_t(index)); }
  ChartPixelSize FormulaClientSize(int) const override { return formulaClient; }
  ChartPixelSize CosmogramClientSize(int) const override { return cosmogramClient; }
  ChartPixelSize FormulaNaturalSize(int) const override { return formulaNatural; }
  std::vector<uint8_t> RenderFormula(int index, int width, int height) override {
    return Render({false, index, width, height});
  }
  std::vector<uint8_t> RenderCosmogram(int index, int width, int side) override {
    return Render({true, index, width, side});
  }

  std::vector<CChart> charts;
  int active = 0;
  ChartPixelSize formulaClient{640, 300};
  ChartPixelSize cosmogramClient{320, 300};
  ChartPixelSize formulaNatural{600, 290};
  bool failRender = false;
  std::vector<uint8_t> picture;  // given for every render in place of the four bytes
  std::vector<RenderCall> renders;

 private:
  std::vector<uint8_t> Render(const RenderCall& call) {
    renders.push_back(call);
    if (failRender) return {};
    if (!picture.empty()) return picture;
    return {0xFF, 0xD8, uint8_t(call.width & 0xFF), uint8_t(call.height & 0xFF)};
  }
};

}  // namespace charttest
