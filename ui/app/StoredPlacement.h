#pragma once

#include <QRect>
#include <QSize>
#include <array>

class QWidget;

// The smallest window a stored placement gives, pixels.
inline constexpr QSize kLeastStoredWindow(200, 150);

// The stored rectangle `place` (left, top, right, bottom, pixels, as ParseRectText reads it)
// fitted onto `screen`: the size within kLeastStoredWindow and the screen's; the corner kept
// when a window of the least size there lies on the screen, else moved so that the whole window
// does. Hand-edited values of any size give a window that shows.
QRect FitStoredPlacement(const std::array<int, 4>& place, const QRect& screen);

// The available area of the screen `widget` is on (the primary screen's when it has none).
QRect AvailableScreenArea(const QWidget& widget);
