/*
 * Turns rectangles in dialog units into pixels, measuring the given font anew on each call.
 */
#include "ui/common/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Halves with rounding up: letters of 390 pixels give 15, then 16 / 2 = 8 for an average of 7.5.
  return QSize((letters / 26 + 1) / 2, metrics.height());
}

QRect DialogUnitsToPixels(const QFont& font, QRect units) {
  const QSize base = DialogBaseUnits(font);
  const auto across = [&base](int x) { return x * base.width() / 4; };
  const auto down = [&base](int y) { return y * base.height() / 8; };
  return QRect(across(units.x()), down(units.y()), across(units.width()), down(units.height()));
}
