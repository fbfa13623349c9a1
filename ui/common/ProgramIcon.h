#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The window icon of both programs: a wheel of the zodiac with the Sun in its centre,
// 32 × 32 pixels drawn in code.
QIcon ProgramIcon();

// The icon's outer ring in `box` (pixels) with a pen `penWidth` pixels wide, filled with `fill`.
void DrawProgramRing(QPainter& painter, const QRectF& box, double penWidth, const QColor& fill);
