#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/BodyList.h"
#include "astro/chart/CChart.h"
#include "astro/formula/FormulaNode.h"

// The chart document of one formula view: a chart with the structures of its formula.
class CChartDoc {
 public:
  static constexpr int kGridColumns = 30;
  static constexpr int kGridRows = 14;

  // A layout grid: cell (column c, row r) at index c * 14 + r holds a body or 127.
  using LayoutGrid = std::array<uint8_t, kGridColumns * kGridRows>;

  // Empty arrays, a default chart, the grid all 127, an empty tree.
  CChartDoc();
  CChartDoc(const CChartDoc&) = delete;
  CChartDoc& operator=(const CChartDoc&) = delete;

  // Clears the formula state before a build: cycles, rulers, tree, chains and grid. With
  // `resetBodies` all 15 bodies are reset, else only the retrograde flags of bodies 0..13
  // are cleared.
  void ResetFormula(bool resetBodies);

  // Builds the formula from the bodies' signs after ResetFormula: rulers, cycles, chains,
  // orbits and tree, then the layout, then the orbit counts once more.
  void BuildFormula();

  // Rulers, cycles, chains, the bodies' formula fields and the tree, from the bodies' signs
  // under the chart's type.
  void AssignRulers();

  // Sets each body's `OrbitCount` (bodies 0..9 on orbits whose chains end on it) and clears
  // `Zone` where that count is above 0.
  void CountOrbitBodies();

  // Bodies of the formula whose sign `planet` rules, itself included; 0 outside 0..13.
  int CountRuledBy(int planet) const;

  // Sorts the tree and lays the cycles out side by side in `Grid`; sets the bodies' `Column`,
  // `Row`, `CentreGroup` and (one-member cycles) `Zone`, and the chart's `LevelCount`.
  void LayoutFormula();

  // Index of a cell; columns outside 0..29 go to the nearest edge column. Throws
  // std::invalid_argument for a row outside 0..13.
  static int GridIndex(int column, int row);
  static void GridSet(LayoutGrid& grid, int column, int row, uint8_t planet);
  static uint8_t GridGet(const LayoutGrid& grid, int column, int row);
  // Empties every cell.
  static void GridFill(LayoutGrid& grid);
  // Moves rows 0..12 one column right: column 29 is lost, column 0 becomes empty.
  static void GridShiftRight(LayoutGrid& grid);
  static constexpr int GridColumns() { return kGridColumns; }
  static constexpr int GridRows() { return kGridRows; }

  std::array<bool, kFormulaBodyCount> InCycle;    // the body belongs to a cycle
  std::array<uint8_t, kFormulaBodyCount> Rulers;  // ruler of each body's sign; 127 none
  std::vector<BodyList> Chains;                   // ruler chains from outside into a cycle
  std::vector<BodyList> Cycles;                   // the cycles, each in ruler order
  CChart Chart;                                   // the chart
  LayoutGrid Grid;                                // the layout of the formula
  FormulaNode Tree;                               // root of the formula tree

 private:
  void FindCycles();
  void FindChains();
  void StoreBodyFields();
  void BuildTree();
};
