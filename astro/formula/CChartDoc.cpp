#include "astro/formula/CChartDoc.h"

#include <algorithm>
#include <stdexcept>

#include "astro/chart/AstroTables.h"
#include "astro/formula/FormulaLayout.h"

namespace {

// Whether a ruler entry names a formula body (not 127).
bool IsBodyCode(uint8_t planet) { return planet < kFormulaBodyCount; }

}  // namespace

CChartDoc::CChartDoc() : InCycle{} {
  Rulers.fill(kNoPlanet);
  Grid.fill(kNoPlanet);
}

void CChartDoc::ResetFormula(bool resetBodies) {
  InCycle.fill(false);
  Cycles.clear();
  Rulers.fill(kNoPlanet);
  Tree.Clear();
  if (resetBodies) {
    Chart.ResetPlanets();
  } else {
    for (int i = 0; i < kFormulaBodyCount; ++i) Chart.Planets[i].Retrograde = false;
  }
  Chains.clear();
  Grid.fill(kNoPlanet);
}

void CChartDoc::BuildFormula() {
  AssignRulers();
  LayoutFormula();
  CountOrbitBodies();
}

void CChartDoc::AssignRulers() {
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    if (IsFormulaBody(i, Chart.Type)) Rulers[i] = SignRuler(Chart.Planets[i].Sign, Chart.Type);
  }
  FindCycles();
  FindChains();
  StoreBodyFields();
  CountOrbitBodies();
  BuildTree();
}

void CChartDoc::FindCycles() {
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    const uint8_t ruler = Rulers[b];
    if (InCycle[b] || !IsBodyCode(ruler) || InCycle[ruler]) continue;
    BodyList list;
    list.PushBack(uint8_t(b));
    if (ruler == b) {
      InCycle[b] = true;
      Cycles.push_back(list);
      continue;
    }
    list.PushBack(ruler);
    for (;;) {
      const uint8_t next = Rulers[list.At(list.Size() - 1)];
      if (!IsBodyCode(next) || InCycle[next]) break;
      const int repeat = list.Find(next);
      if (repeat >= 0) {
        for (int k = 0; k < repeat; ++k) list.PopFront();
        for (int k = 0; k < list.Size(); ++k) InCycle[list.At(k)] = true;
        Cycles.push_back(list);
        break;
      }
      list.PushBack(next);
    }
  }
}

void CChartDoc::FindChains() {
  std::array<bool, kFormulaBodyCount> visited{};
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    const uint8_t ruler = Rulers[b];
    if (!IsFormulaBody(b, Chart.Type) || InCycle[b] || visited[b] || !IsBodyCode(ruler)) continue;
    const auto joined = std::find_if(Chains.begin(), Chains.end(), [ruler](const BodyList& chain) {
      return chain.At(0) == ruler;
    });
    if (joined != Chains.end()) {
      joined->PushFront(uint8_t(b));
      continue;
    }
    BodyList chain;
    chain.PushBack(uint8_t(b));
    // Every ruler path ends in a cycle, unless it meets a body without a sign: such a chain
    // is dropped and its bodies stay off the orbits.
    uint8_t next = ruler;
    bool reached = false;
    while (IsBodyCode(next)) {
      chain.PushBack(next);
      visited[next] = true;
      if (InCycle[next]) {
        reached = true;
        break;
      }
      next = Rulers[next];
    }
    if (reached) Chains.push_back(chain);
  }
}

void CChartDoc::StoreBodyFields() {
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    if (!IsFormulaBody(b, Chart.Type)) continue;
    PlanetRec& body = Chart.Planets[b];
    body.Dignity = BodyDignity(b, body.Sign);
    body.Ruler = Rulers[b];
    body.Orbit = -1;
    body.ChainEnd = kNoPlanet;
    if (InCycle[b]) {
      body.Orbit = 0;
      body.ChainEnd = uint8_t(b);
      continue;
    }
    for (const BodyList& chain : Chains) {
      const int position = chain.Find(uint8_t(b));
      if (position < 0) continue;
      body.Orbit = chain.Size() - 1 - position;
      body.ChainEnd = chain.At(chain.Size() - 1);
      break;
    }
  }
}

void CChartDoc::CountOrbitBodies() {
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    PlanetRec& body = Chart.Planets[b];
    body.OrbitCount = 0;
    if (body.Orbit == 0) {
      for (int other = kSun; other <= kPluto; ++other) {
        const PlanetRec& orbiting = Chart.Planets[other];
        if (orbiting.ChainEnd == b && orbiting.Orbit > 0) ++body.OrbitCount;
      }
    }
    if (body.Zone && body.OrbitCount > 0) body.Zone = false;
  }
}

void CChartDoc::BuildTree() {
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    if (InCycle[b]) Tree.Child(uint8_t(b));
  }
  for (const BodyList& chain : Chains) {
    FormulaNode* node = &Tree;
    for (int k = chain.Size() - 1; k >= 0; --k) node = &node->Child(chain.At(k));
  }
}

int CChartDoc::CountRuledBy(int planet) const {
  if (planet < 0 || planet >= kFormulaBodyCount) return 0;
  int count = 0;
  for (int b = 0; b < kFormulaBodyCount; ++b) {
    if (IsFormulaBody(b, Chart.Type) && Rulers[b] == planet) ++count;
  }
  return count;
}

void CChartDoc::LayoutFormula() { FormulaLayout(*this).Run(); }

int CChartDoc::GridIndex(int column, int row) {
  if (row < 0 || row >= kGridRows) throw std::invalid_argument("CChartDoc::GridIndex: bad row");
  return std::clamp(column, 0, kGridColumns - 1) * kGridRows + row;
}

void CChartDoc::GridSet(LayoutGrid& grid, int column, int row, uint8_t planet) {
  grid[GridIndex(column, row)] = planet;
}

uint8_t CChartDoc::GridGet(const LayoutGrid& grid, int column, int row) {
  return grid[GridIndex(column, row)];
}

void CChartDoc::GridFill(LayoutGrid& grid) { grid.fill(kNoPlanet); }

void CChartDoc::GridShiftRight(LayoutGrid& grid) {
  for (int column = kGridColumns - 1; column > 0; --column) {
    for (int row = 0; row < kGridRows - 1; ++row) {
      GridSet(grid, column, row, GridGet(grid, column - 1, row));
    }
  }
  for (int row = 0; row < kGridRows - 1; ++row) GridSet(grid, 0, row, kNoPlanet);
}
