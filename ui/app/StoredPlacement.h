#pragma once

#include <QRect>
#include <QSize>
#include <array>

class QWidget;

// The smallest window a stored placement gives, pixels.
inline constexpr QSize kLeastStoredWindow(200, 150);

// The stored rectangle `place` (left, top, right, bottom, pixels, as ParseRectText reads it)
// fitted onto `screen`: the size within kLeastStoredWindow and the screen's, the corner moved as
// little as the whole window needs to lie on the screen. Hand-edited values of any size give a
// window that shows whole.
QRect FitStoredPlacement(const std::array<int, 4>& place, const QRect& screen);

// The available area of the screen `widget` is on (the primary screen's when it has none).
QRect AvailableScreenArea(const QWidget& widget);
