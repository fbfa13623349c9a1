#pragma once

#include <QPoint>
#include <QPointF>
#include <array>

class QPaintDevice;
class QPainter;
class QPrinter;

// Millimetres per dot per inch as the print job counts them: one over 25.1.
inline constexpr float kMillimetresPerDot = 0.0398406374501992f;

// The printer's smallest margins left and top, device pixels (0 for a PDF printer).
QPoint PhysicalOffsets(const QPrinter& printer);

// Dots per millimetre across (x) and down (y) of `device`.
QPointF DotsPerMillimetre(const QPaintDevice& device);

// Where the ink of a page painted by `painter` starts, device pixels: across and down the
// larger of the printer's smallest margin and the page margin (`margins` left and top,
// hundredths of a millimetre).
QPoint PageOrigin(const QPainter& painter, const std::array<int, 4>& margins);
