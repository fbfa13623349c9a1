/*
 * Finds the part of a window to repaint between two layouts of a formula. It compares both layouts
 * index by index and adds the old and the new bounds of each entry that differs, in units scaled
 * to pixels.
 */
#include "ui/blocks/FormulaDamage.h"

#include <QRectF>
#include <QRegion>

namespace {

bool SamePlace(const FormulaPlace& a, const FormulaPlace& b) {
  return a.X == b.X && a.Y == b.Y && a.StartX == b.StartX && a.StartY == b.StartY &&
         a.EndX == b.EndX && a.EndY == b.EndY;
}

bool SameBox(const FormulaBox& a, const FormulaBox& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// The button and the link of a body, pixels.
QRectF PlaceBounds(const FormulaPlace& place, double scale, double side) {
  QRectF bounds(place.X * scale - side / 2, place.Y * scale - side / 2, side, side);
  // The link may run in any direction, so its corners are normalized before the union.
  if (place.HasLink()) {
    bounds |= QRectF(QPointF(place.StartX * scale, place.StartY * scale),
                     QPointF(place.EndX * scale, place.EndY * scale))
                  .normalized();
  }
  return bounds;
}

QRectF BoxBounds(const FormulaBox& box, double scale) {
  // An absent box gives a null rectangle, which the caller's add skips; so a box that appears or
  // vanishes contributes just its one real outline.
  if (box.Width == 0) return {};
  return {box.X * scale, box.Y * scale, box.Width * scale, box.Height * scale};
}

}  // namespace

QRegion FormulaDamage(const FormulaPlaces& placesBefore, const FormulaBoxes& boxesBefore,
                      const FormulaPlaces& placesAfter, const FormulaBoxes& boxesAfter,
                      double scale, double side, double margin) {
  QRegion area;
  const auto add = [&area, margin](const QRectF& bounds) {
    if (bounds.isNull()) return;
    // Rounding goes outwards, so partly covered edge pixels are included.
    area += bounds.adjusted(-margin, -margin, margin, margin).toAlignedRect();
  };
  for (size_t body = 0; body < placesAfter.size(); ++body) {
    if (SamePlace(placesBefore[body], placesAfter[body])) continue;
    // The old place has to be erased and the new one drawn.
    add(PlaceBounds(placesBefore[body], scale, side));
    add(PlaceBounds(placesAfter[body], scale, side));
  }
  for (size_t box = 0; box < boxesAfter.size(); ++box) {
    if (SameBox(boxesBefore[box], boxesAfter[box])) continue;
    add(BoxBounds(boxesBefore[box], scale));
    add(BoxBounds(boxesAfter[box], scale));
  }
  return area;
}
