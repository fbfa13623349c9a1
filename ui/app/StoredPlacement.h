#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <array>
#include <string>

class QWidget;

// The smallest window a stored placement gives, pixels.
inline constexpr QSize kLeastStoredWindow(200, 150);

// The stored rectangle `place` (left, top, right, bottom, pixels, as ParseRectText reads it)
// fitted onto `screen`: the size within kLeastStoredWindow and the screen's, the corner moved as
// little as the whole window needs to lie on the screen. The result's corner is the frame's
// (as QWidget::move places a window), its size the client's: with the window manager's `frame`
// around it the whole framed window lies on the screen. Hand-edited values of any size give a
// window that shows whole.
QRect FitStoredPlacement(const std::array<int, 4>& place, const QRect& screen,
                         const QMargins& frame = {});

// The available area of the screen `widget` is on (the primary screen's when it has none).
QRect AvailableScreenArea(const QWidget& widget);

// The frame the window manager puts round the top-level `window`, pixels: its own once shown,
// else that of the shown window it belongs to (the main frame's), else none.
QMargins WindowFrameMargins(const QWidget& window);

// Places the top-level `window` by the stored rectangle `place` (FitStoredPlacement on the
// screen of `window`, frame included).
void PlaceStoredWindow(QWidget& window, const std::array<int, 4>& place);

// A window of `size` (client pixels, never below `least`) with the window manager's `frame`
// round it, centred on `centre` and fitted onto `screen`: shrunk and moved as little as the
// whole framed window needs to lie on the screen. The corner is the frame's, the size the
// client's.
QRect CentredPlacement(QPoint centre, QSize size, QSize least, const QRect& screen,
                       const QMargins& frame);

// Moves the top-level `window` to the centre of the widget it belongs to (of its screen without
// one) and fits it there: at its present size, never below its minimum, shrunk and moved as
// little as it must for the whole window with its frame to lie in the screen's available area.
void CentreOnOwner(QWidget& window);

// The placement of the top-level `window` as PlaceStoredWindow takes it back:
// "left|top|left + width|top + height", pixels on the screen (the frame's top left corner and
// the client's size).
std::u16string StoredPlacementText(const QWidget& window);
