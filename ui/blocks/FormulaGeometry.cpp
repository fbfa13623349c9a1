/*
 * Converts between the level and lane grid of a formula and drawing coordinates, and derives from
 * them the link ends, cycle boxes, tooltips, arrowheads and box outlines. BuildCycleBoxes works
 * from button centres, so these must be filled in before it is called. StoreDroppedPlace writes a
 * dropped body into the chart, refits the lanes to the positions code and then has SeparateBodies
 * clear shared cells; these two are the functions here that change the chart.
 */
#include "ui/blocks/FormulaGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/CChart.h"
#include "astro/formula/CChartDoc.h"

namespace {

constexpr float kLaneTop = 60.0f;
constexpr float kLevelZeroShift = 5.0f;
// A box reaches this far before the first and after the last centre.
constexpr float kBoxBefore = 24.5f;
constexpr float kBoxAfter = 18.0f;
constexpr float kSingleBox = 42.0f;
// The largest number one character of the positions code holds.
constexpr int kLargestCell = 100;
constexpr double kOddDiameter = 20.0;

std::u16string Text(std::u16string_view text) { return std::u16string(text); }

FormulaBox BoundingBox(const FormulaPlaces& places, const std::vector<int>& members) {
  float minX = places[members[0]].X;
  float maxX = minX;
  float minY = places[members[0]].Y;
  float maxY = minY;
  for (int member : members) {
    minX = std::min(minX, places[member].X);
    maxX = std::max(maxX, places[member].X);
    minY = std::min(minY, places[member].Y);
    maxY = std::max(maxY, places[member].Y);
  }
  // Centres at X 75 and 120 give a left edge of 50.5 and a width of 138 - 50.5 = 87.5.
  const float left = minX - kBoxBefore;
  const float top = minY - kBoxBefore;
  return {left, top, maxX + kBoxAfter - left, maxY + kBoxAfter - top};
}

// Width of the positions code of `chart`.
int CodeWidth(const CChart& chart) {
  int width = chart.LevelCount;
  for (int i = 0; i < kFormulaBodyCount; ++i) width = std::max(width, chart.Planets[i].Row + 1);
  return width;
}

}  // namespace

float LevelToX(int level) {
  const float x = float(level * kFormulaLevelStep + kFormulaOrigin);
  return level == 0 ? x - kLevelZeroShift : x;
}

float LaneToY(int lane) { return float(lane * kFormulaLaneStep) + kLaneTop; }

int XToLevel(double x, double scale) {
  // The cell of a level starts 15 units before its nominal place: at scale 1 level 1 is centred on
  // 75 and covers 60 up to 105. The cast truncates towards zero, so a point a little left of 15
  // still gives level 0.
  return int((x - kFormulaOrigin * scale * 0.5) / (kFormulaLevelStep * scale));
}

int YToLane(double y, double scale) {
  return int((y - kFormulaOrigin * scale) / (kFormulaLaneStep * scale));
}

void PullLinkEnds(FormulaPlace& place, float rulerX, float rulerY) {
  float x1 = place.X;
  float y1 = place.Y;
  float x2 = rulerX;
  float y2 = rulerY;
  // Equal X is handled apart because the slope below divides by the X difference.
  if (x1 == x2) {
    const float sign = y1 > y2 ? -1.0f : 1.0f;  // the lower end moves up
    y1 += sign * kLinkInset;
    y2 -= sign * kLinkInset;
  } else if (y1 == y2) {
    const float sign = x1 > x2 ? -1.0f : 1.0f;
    x1 += sign * kLinkInset;
    x2 -= sign * kLinkInset;
  } else {
    // The angle gives only the size of the shift on each axis; the signs below give its direction.
    // From (75, 60) to (120, 102) the shifts are about 11.7 and 10.9, so the link runs from (86.7,
    // 70.9) to (108.3, 91.1).
    const double theta = std::atan(double(y1 - y2) / double(x1 - x2));
    const float dx = float(kLinkInset * std::fabs(std::cos(theta)));
    const float dy = float(kLinkInset * std::fabs(std::sin(theta)));
    const float signX = x1 > x2 ? -1.0f : 1.0f;
    const float signY = y1 > y2 ? -1.0f : 1.0f;
    x1 += signX * dx;
    x2 -= signX * dx;
    y1 += signY * dy;
    y2 -= signY * dy;
  }
  place.StartX = x1;
  place.StartY = y1;
  place.EndX = x2;
  place.EndY = y2;
}

FormulaBoxes BuildCycleBoxes(const CChart& chart, const FormulaPlaces& places) {
  FormulaBoxes boxes{};
  // Bodies already covered by a box; this keeps a cycle from getting a second box under a later
  // member's index.
  std::array<bool, kFormulaBodyCount> marked{};
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    const PlanetRec& body = chart.Planets[i];
    if (!IsFormulaBody(i, chart.Type) || body.Orbit != 0 || marked[i]) continue;
    marked[i] = true;
    const int ruler = body.Ruler;
    if (ruler == i) {
      boxes[i] = {places[i].X - kBoxBefore, places[i].Y - kBoxBefore, kSingleBox, kSingleBox};
    } else if (IsFormulaBody(ruler, chart.Type) && chart.Planets[ruler].Orbit == 0 &&
               chart.Planets[ruler].Ruler == i) {
      marked[ruler] = true;
      boxes[i] = BoundingBox(places, {i, ruler});
    } else {
      std::vector<int> members = {i};
      // Starting after i is enough: an earlier body in the centre was marked when its own turn
      // came.
      for (int j = i + 1; j < kFormulaBodyCount; ++j) {
        const PlanetRec& other = chart.Planets[j];
        if (!IsFormulaBody(j, chart.Type) || other.Orbit != 0 || marked[j]) continue;
        if (other.CentreGroup != body.CentreGroup) continue;
        marked[j] = true;
        members.push_back(j);
      }
      boxes[i] = BoundingBox(places, members);
    }
  }
  return boxes;
}

std::u16string FormulaTooltip(const CChart& chart, int planet, int& orbitValue) {
  const PlanetRec& body = chart.Planet(planet);
  const std::u16string name = Text(PlanetName(planet, false));
  if (!IsRealBody(planet, chart.Type)) {
    orbitValue = -1;
    return body.Retrograde ? name + u", R" : name;
  }
  orbitValue = body.Orbit;
  std::u16string orbit;
  // An orbit's number is one less than the id of the body it belongs to: body 4 on orbit 3 is on
  // its own orbit.
  if (body.Orbit >= 1) {
    orbit = body.Orbit + 1 == planet
                ? std::u16string(u"на своей орбите")
                : u"на орбите " + Text(PlanetNameGenitive(body.Orbit, chart.Type));
  } else if (body.Zone) {
    orbit = body.Retrograde ? u"в зоне отчуждения" : u"в зоне отдыха";
  } else {
    orbit = u"в центре";
  }
  return name + (body.Retrograde ? u" R" : u"") + u", " + Text(DignityStateName(body.Dignity)) +
         u", " + orbit;
}

std::u16string_view FormulaCaption(int type) {
  switch (type) {
    case kFormulaExile:
      return u"По изгнанию";
    case kFormulaFall:
      return u"По падению";
    case kFormulaExaltation:
      return u"По экзальтации";
    case kFormulaSeptener:
      return u"По септенеру";
    default:
      return u"";
  }
}

int DropLevel(bool orbital, int planet, int orbit, int ownLevel, int level) {
  if (!orbital || planet < kSun || planet > kPluto) return level;
  if (orbit >= 2) return ownLevel;
  // In the centre a drop on level 0 becomes 1 and a drop on level 5 becomes 2.
  if (orbit == 0) return level == 0 ? 1 : std::min(level, 2);
  return level < 3 ? 0 : 3;
}

void StoreDroppedPlace(CChart& chart, int planet, int level, int lane) {
  PlanetRec& body = chart.Planet(planet);
  body.Row = std::clamp(level, 0, CChartDoc::kGridRows - 1);
  body.Column = std::clamp(lane, 0, CChartDoc::kGridColumns - 1);
  // Measured after the new level is stored, since a deeper level widens the code and tightens the
  // lane limit for every body. At width 7 a body on level 2, lane 15 gives 107 and moves to lane
  // 14, which gives exactly 100.
  const int width = CodeWidth(chart);
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    PlanetRec& other = chart.Planets[i];
    while (other.Column > 0 && other.Column * width + other.Row > kLargestCell) --other.Column;
  }
  // Runs last because lowering lanes can bring two bodies onto one cell; the dropped body is the
  // one kept in place.
  SeparateBodies(chart, planet, width);
}

QSizeF ArrowHeadSize(double s, bool print) {
  // The smallest head drawn on the screen, pixels.
  constexpr double kMinLength = 7.0;
  constexpr double kMinWidth = 6.0;
  const double pen = 0.5 * s;
  // A small picture's heads are never below the screen's smallest.
  if (print) {
    // The caps apply to the multiples of the pen, not to the pixels: at s = 4 the pen is 2, so the
    // printed head is 14.4 by 32, against 20 by 32 on the screen.
    return {std::max(kMinLength, std::min(1.8 * s, 12.0) * pen),
            std::max(kMinWidth, std::min(4.0 * s, 16.0) * pen)};
  }
  return {std::max(kMinLength, 2.5 * s * pen), std::max(kMinWidth, 4.0 * s * pen)};
}

void SeparateBodies(CChart& chart, int kept, int width) {
  std::array<std::array<bool, CChartDoc::kGridColumns>, CChartDoc::kGridRows> taken{};
  // Clamping keeps the table index in range even for a body whose stored level or lane lies
  // outside the grid.
  const auto cell = [](int value, int count) { return size_t(std::clamp(value, 0, count - 1)); };
  const auto fits = [width](int row, int lane) {
    return lane >= 0 && lane < CChartDoc::kGridColumns &&
           (lane == 0 || lane * width + row <= kLargestCell);
  };
  // The kept body first, then every body on a cell of its own; the others move after.
  std::vector<int> order{kept};
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    if (i != kept && IsFormulaBody(i, chart.Type)) order.push_back(i);
  }
  // Collected first and moved later, so that a moving body cannot take the cell of a body that has
  // not been looked at yet.
  std::vector<int> sharing;
  for (int i : order) {
    const PlanetRec& body = chart.Planets[i];
    bool& place =
        taken[cell(body.Row, CChartDoc::kGridRows)][cell(body.Column, CChartDoc::kGridColumns)];
    if (place) {
      sharing.push_back(i);
    } else {
      place = true;
    }
  }
  for (int i : sharing) {
    PlanetRec& body = chart.Planets[i];
    const size_t row = cell(body.Row, CChartDoc::kGridRows);
    // Tries the nearest lanes first, the upper before the lower: from lane 5 the order is 4, 6, 3,
    // 7.
    for (int distance = 1; distance < CChartDoc::kGridColumns; ++distance) {
      const int up = body.Column - distance;
      const int down = body.Column + distance;
      if (fits(int(row), up) && !taken[row][size_t(up)]) {
        body.Column = up;
        break;
      }
      if (fits(int(row), down) && !taken[row][size_t(down)]) {
        body.Column = down;
        break;
      }
    }
    // The cell is claimed at once so that the next moving body avoids it. A body that found no
    // free lane keeps its old one.
    taken[row][cell(body.Column, CChartDoc::kGridColumns)] = true;
  }
}

QPainterPath CycleBoxPath(const QRectF& box, double diameter) {
  const bool odd = diameter == kOddDiameter;
  const double far = odd ? diameter + 1 : diameter;
  const double inset = odd ? 1 : 0;
  // At diameter 20 a box with its right edge at 100 has right arcs from 78 to 99.
  const double right = box.right() - inset - far;
  const double bottom = box.bottom() - inset - far;
  QPainterPath path;
  // Starts at the middle of the left side; negative sweeps turn clockwise, and each arcTo first
  // draws the straight edge from the previous arc.
  path.arcMoveTo(QRectF(box.left(), box.top(), diameter, diameter), 180);
  path.arcTo(QRectF(box.left(), box.top(), diameter, diameter), 180, -90);
  path.arcTo(QRectF(right, box.top(), far, far), 90, -90);
  path.arcTo(QRectF(right, bottom, far, far), 0, -90);
  path.arcTo(QRectF(box.left(), bottom, far, far), 270, -90);
  path.closeSubpath();
  return path;
}
