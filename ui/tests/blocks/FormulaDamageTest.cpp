/*
 * Checks that the region to repaint between two layouts covers the old and new places of moved
 * buttons, without the space between distant ones, and is empty when nothing moved.
 */
#include <gtest/gtest.h>

#include <QRegion>

#include "ui/blocks/FormulaDamage.h"

namespace {

// Start and end points coincide with the place, so nothing stretches beyond the button.
FormulaPlace Unlinked(float x, float y) {
  FormulaPlace place;
  place.X = place.StartX = place.EndX = x;
  place.Y = place.StartY = place.EndY = y;
  return place;
}

int64_t Pixels(const QRegion& region) {
  int64_t pixels = 0;
  // The rectangles of a QRegion do not overlap, so no pixel counts twice.
  for (const QRect& rect : region) pixels += int64_t(rect.width()) * rect.height();
  return pixels;
}

TEST(FormulaDamage, BodiesMovedFarApartDamageTheirOwnPlacesOnly) {
  FormulaPlaces before{};
  before[0] = Unlinked(40, 40);
  before[5] = Unlinked(600, 500);
  FormulaPlaces after = before;
  after[0] = Unlinked(43, 38);
  after[5] = Unlinked(598, 505);
  const FormulaBoxes boxes{};
  constexpr double kScale = 2;
  constexpr double kSide = 64;
  const QRegion damage = FormulaDamage(before, boxes, after, boxes, kScale, kSide, 8);
  // Each button, before and after, with its margin.
  for (const FormulaPlace& place : {before[0], after[0], before[5], after[5]}) {
    // The side of 64 plus 8 on each edge makes 80, centred on the scaled place.
    const QRect button(int(place.X * kScale - 40), int(place.Y * kScale - 40), 80, 80);
    EXPECT_TRUE(QRegion(button).subtracted(damage).isEmpty());
  }
  // Not the rectangle around both.
  EXPECT_LT(Pixels(damage), 4 * 90 * 90);
  // In pixels, this lies midway between the groups near (80, 80) and (1200, 1000).
  EXPECT_FALSE(damage.contains(QPoint(600, 500)));

  EXPECT_TRUE(FormulaDamage(before, boxes, before, boxes, kScale, kSide, 8).isEmpty());
}

}  // namespace
