#pragma once

#include <QRegion>

#include "ui/blocks/FormulaGeometry.h"

// The window pixels that differ between two layouts of a formula drawn at `scale` pixels a
// unit: the buttons (`side` pixels square) and links of the bodies whose place changed and the
// cycle boxes that changed, each widened by `margin` pixels; empty when nothing changed.
QRegion FormulaDamage(const FormulaPlaces& placesBefore, const FormulaBoxes& boxesBefore,
                      const FormulaPlaces& placesAfter, const FormulaBoxes& boxesAfter,
                      double scale, double side, double margin);
