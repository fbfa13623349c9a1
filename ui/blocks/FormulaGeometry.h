#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <string>

#include "astro/chart/AstroIds.h"

class CChart;

// The geometry of the formula drawing in drawing units (pixels at scale 1). The grid's
// horizontal axis is the orbit level of a body (`PlanetRec::Row`), its vertical axis the lane
// (`PlanetRec::Column`).

// Where a body's button and its link to the ruler lie, drawing units.
struct FormulaPlace {
  float X = 0;  // centre of the button
  float Y = 0;
  float StartX = 0;  // the link starts at the body ...
  float StartY = 0;
  float EndX = 0;  // ... and ends, with the arrow head, at its ruler
  float EndY = 0;
  // True when a link is drawn.
  bool HasLink() const { return StartX != EndX || StartY != EndY; }
};

// A rounded box around the members of a cycle, drawing units; empty while the width is 0.
struct FormulaBox {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
};

using FormulaPlaces = std::array<FormulaPlace, kFormulaBodyCount>;
using FormulaBoxes = std::array<FormulaBox, kFormulaBodyCount>;

// Units between two levels, between two lanes, and left of level 1.
inline constexpr int kFormulaLevelStep = 45;
inline constexpr int kFormulaLaneStep = 42;
inline constexpr int kFormulaOrigin = 30;
// Units by which both ends of a link are pulled towards each other.
inline constexpr float kLinkInset = 16.0f;

// X of a level: level × 45 + 30, less 5 for level 0.
float LevelToX(int level);
// Y of a lane: lane × 42 + 60.
float LaneToY(int lane);
// Level under `x` pixels at `scale`: int((x − 15 × scale) / (45 × scale)).
int XToLevel(double x, double scale);
// Lane under `y` pixels at `scale`: int((y − 30 × scale) / (42 × scale)).
int YToLane(double y, double scale);

// The link of a body at (x, y) to its ruler at (rulerX, rulerY): both ends pulled 16 units
// towards each other along the line; start is the body's end.
void PullLinkEnds(FormulaPlace& place, float rulerX, float rulerY);

// The cycle boxes of `chart` over the button places (units), one per first member of each
// cycle; bodies left out by the formula type have none.
FormulaBoxes BuildCycleBoxes(const CChart& chart, const FormulaPlaces& places);

// The tooltip of body `planet` and the orbit value its button shows (-1 for none).
std::u16string FormulaTooltip(const CChart& chart, int planet, int& orbitValue);

// The caption of a formula type: empty for the ownership formula and for types without one.
std::u16string_view FormulaCaption(int type);

// The level a body dropped on `level` takes: in the orbital format bodies 0 to 9 keep their
// `ownLevel` on orbit 2 or above, take 1..2 in the centre and 0 or 3 on orbit 1; otherwise the
// level as it comes.
int DropLevel(bool orbital, int planet, int orbit, int ownLevel, int level);

// Keeps a dropped place (`level`, `lane`) of body `planet` inside what the chart's positions
// code can hold and stores it: the level within 0..13, the lane within 0..29, and every body's
// lane lowered until lane × width + level ≤ 100, with the code's width (the larger of the
// level count and the highest level + 1).
// No two bodies of the formula are left sharing a cell (SeparateBodies).
void StoreDroppedPlace(CChart& chart, int planet, int level, int lane);

// Moves every formula body of `chart` that shares a cell with body `kept` or with a body before
// it to the nearest free lane of its level (the upper one first) that a positions code of
// `width` levels holds; `kept` and the bodies on cells of their own stay where they are.
void SeparateBodies(CChart& chart, int kept, int width);

// The arrowhead of a link at scale `s`, pixels: length (width()) and width (height()) in
// widths of the link's pen of 0.5·s; on the screen 2.5·s by 4·s, never below 7 by 6 pixels;
// printed min(1.8·s, 12) by min(4·s, 16), never below the screen's 7 by 6 pixels.
QSizeF ArrowHeadSize(double s, bool print);

// The outline of a cycle box, pixels: four quarter arcs of `diameter` from the upper left,
// clockwise; at a diameter of exactly 20 the right and bottom arcs are 21 wide and the right
// and bottom edges lie one pixel in.
QPainterPath CycleBoxPath(const QRectF& box, double diameter);
