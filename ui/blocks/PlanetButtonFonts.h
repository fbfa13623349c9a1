#pragma once

#include <QFont>

// The fonts of a planet button of one size, made once per size and kept by the button.
// Sizes are points at 96 dots per inch (a point is 4/3 pixel on a surface).
class PlanetButtonFonts {
 public:
  // The fonts for a button side of `units` pixels at 96 dots per inch: the symbol font at
  // units × 0.6 points, "Tahoma" at 0.45 of that and the symbol font at half of it for marks.
  explicit PlanetButtonFonts(double units);

  // The side in pixels at 96 dots per inch these fonts were made for.
  double Units() const { return units_; }
  // The glyph font, units × 0.6 points.
  const QFont& Glyph() const { return glyph_; }
  // The font of the number, the retrograde mark and the orbit digit.
  const QFont& Small() const { return small_; }
  // The font of the extra mark glyph.
  const QFont& Mark() const { return mark_; }

 private:
  double units_;
  QFont glyph_;
  QFont small_;
  QFont mark_;
};
