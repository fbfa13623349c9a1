#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

// Dialog units of a dialog font: horizontally a quarter of the font's average letter width,
// vertically an eighth of its height (pixels).

// The base units of `font`: the average width of "A".."Z" and "a".."z" rounded, and the height
// (pixels).
QSize DialogBaseUnits(const QFont& font);

// A rectangle given in dialog units, in pixels: x × width / 4, y × height / 8.
QRect DialogUnitsToPixels(const QFont& font, QRect units);

// Names `control` by its control `id` and places it at `units` of `font`; returns it.
template <typename Control>
Control* PlaceControl(Control* control, int id, const QFont& font, QRect units) {
  control->setObjectName(QString::number(id));
  control->setGeometry(DialogUnitsToPixels(font, units));
  return control;
}
