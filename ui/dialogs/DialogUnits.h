#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Dialog units of a dialog font: horizontally a quarter of the font's average letter width,
// vertically an eighth of its height (pixels).

// The base units of `font`: the average width of "A".."Z" and "a".."z" rounded, and the height
// (pixels).
QSize DialogBaseUnits(const QFont& font);

// A rectangle given in dialog units, in pixels: x × width / 4, y × height / 8.
QRect DialogUnitsToPixels(const QFont& font, QRect units);
