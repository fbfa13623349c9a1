#pragma once

#include <cstdint>
#include <vector>

class CChart;

// A width and a height, pixels.
struct ChartPixelSize {
  int width = 0;   // pixels
  int height = 0;  // pixels
};

// What the chart fields of templates read of the open record windows; the program's windows
// implement it, tests install fakes. Indexes run over the open record windows in opening order.
// GUI thread only.
class IChartSource {
 public:
  virtual ~IChartSource() = default;

  // Number of open record windows.
  virtual int OpenRecordCount() const = 0;
  // Index of the active record window; only asked while one is open.
  virtual int ActiveRecordIndex() const = 0;
  // The chart of record window `index`.
  virtual const CChart& RecordChart(int index) const = 0;
  // Client size of the formula window of record window `index`, pixels.
  virtual ChartPixelSize FormulaClientSize(int index) const = 0;
  // Client size of the cosmogram window of record window `index`, pixels.
  virtual ChartPixelSize CosmogramClientSize(int index) const = 0;
  // Natural size of the formula drawing of record window `index`: horizontal and vertical
  // extent, pixels.
  virtual ChartPixelSize FormulaNaturalSize(int index) const = 0;
  // The formula of record window `index` drawn at `width` × `height` pixels into a white
  // surface in print mode, as JPEG bytes (quality 90, 96 dpi); the window is laid out for the
  // screen again afterwards. Empty when the picture cannot be made.
  virtual std::vector<uint8_t> RenderFormula(int index, int width, int height) = 0;
  // The cosmogram of record window `index` drawn as a square of `side` pixels at the left of a
  // white surface of `width` × `side` pixels, otherwise as RenderFormula.
  virtual std::vector<uint8_t> RenderCosmogram(int index, int width, int side) = 0;
};
