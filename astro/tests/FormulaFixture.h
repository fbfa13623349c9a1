#pragma once

// Helpers of the formula tests: charts from signs, and the formula written as text.
// Bodies are written as one character each: 0..9 for Sun..Pluto, a Node, b Lilith, c Selene,
// d Chiron; '.' is an empty cell.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/BodyList.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/FormulaNode.h"

namespace formulatest {

// Sign of each body 0..13; kNoSign leaves a body out of the formula.
using Signs = std::array<uint8_t, kFormulaBodyCount>;

// Two cycles under type 6: (Sun, Moon, Mercury) with Mars-Venus, Jupiter-Saturn and
// Uranus-(Node, Lilith) on their orbits, and (Neptune, Pluto) with Selene and Chiron.
inline constexpr Signs kTwoCycles = {kCancer,   kGemini,      kLeo,     kAries,   kLeo,
                                     kCancer,   kSagittarius, kVirgo,   kScorpio, kPisces,
                                     kAquarius, kAquarius,    kScorpio, kScorpio};

// The Sun in Leo ruling the Moon and Mercury, Mercury ruling Venus.
inline constexpr Signs kSunInLeo = {kLeo,    kLeo,    kLeo,    kVirgo,  kNoSign, kNoSign, kNoSign,
                                    kNoSign, kNoSign, kNoSign, kNoSign, kNoSign, kNoSign, kNoSign};

inline char BodyChar(int planet) {
  static constexpr char kChars[] = "0123456789abcd";
  if (planet == kNoPlanet) return '.';
  return planet >= 0 && planet < kFormulaBodyCount ? kChars[planet] : '?';
}

// Resets the document with its bodies, sets the type and the signs.
inline void SetSigns(CChartDoc& doc, int type, const Signs& signs) {
  doc.ResetFormula(true);
  doc.Chart.Type = type;
  for (int i = 0; i < kFormulaBodyCount; ++i) doc.Chart.Planets[i].Sign = signs[i];
}

inline void BuildWithSigns(CChartDoc& doc, int type, const Signs& signs) {
  SetSigns(doc, type, signs);
  doc.BuildFormula();
}

// Bodies of a list, e.g. "34".
inline std::string ListText(const BodyList& list) {
  std::string text;
  for (int i = 0; i < list.Size(); ++i) text += BodyChar(list.At(i));
  return text;
}

// Lists in order, e.g. "(012)(89)".
inline std::string ListsText(const std::vector<BodyList>& lists) {
  std::string text;
  for (const BodyList& list : lists) text += "(" + ListText(list) + ")";
  return text;
}

// The children below a node in order, each followed by its own children in brackets, e.g.
// "0[43],1" for the root with Sun (ruling Mars and Venus) and the Moon.
inline std::string TreeText(const FormulaNode& node) {
  std::string text;
  for (int i = 0; i < node.ChildCount(); ++i) {
    const FormulaNode& child = node.ChildAt(i);
    if (i > 0) text += ',';
    text += BodyChar(child.Planet());
    if (child.ChildCount() > 0) text += "[" + TreeText(child) + "]";
  }
  return text;
}

// Rows 0 .. LevelCount-1 of the grid, columns 0 .. the last used one, one line per row.
inline std::string GridArt(const CChartDoc& doc) {
  int lastColumn = -1;
  for (int c = 0; c < CChartDoc::kGridColumns; ++c) {
    for (int r = 0; r < CChartDoc::kGridRows; ++r) {
      if (CChartDoc::GridGet(doc.Grid, c, r) != kNoPlanet) lastColumn = c;
    }
  }
  std::string art;
  for (int r = 0; r < doc.Chart.LevelCount; ++r) {
    for (int c = 0; c <= lastColumn; ++c) art += BodyChar(CChartDoc::GridGet(doc.Grid, c, r));
    art += '\n';
  }
  return art;
}

// Text art lines joined, one string per grid row.
inline std::string Art(std::initializer_list<const char*> rows) {
  std::string art;
  for (const char* row : rows) art += std::string(row) + '\n';
  return art;
}

}  // namespace formulatest
