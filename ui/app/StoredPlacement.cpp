#include "ui/app/StoredPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "ui/app/PrintFlags.h"

namespace {

// `value` within `low` .. `high` (`low` when the range is empty).
int Within(int64_t value, int64_t low, int64_t high) {
  return int(std::max(low, std::min(value, high)));
}

// A window of `width` × `height` (client pixels) with its frame's corner at `corner` fitted
// onto `screen` with `frame` around it: the size within `least` and the screen's, the corner
// moved as little as the whole framed window needs.
QRect FitFramed(QPoint corner, int64_t width, int64_t height, const QRect& screen,
                const QMargins& frame, QSize least) {
  const int64_t across = int64_t(frame.left()) + frame.right();
  const int64_t down = int64_t(frame.top()) + frame.bottom();
  const int fittedWidth =
      Within(width, least.width(), std::max<int64_t>(least.width(), screen.width() - across));
  const int fittedHeight =
      Within(height, least.height(), std::max<int64_t>(least.height(), screen.height() - down));
  const int64_t right = int64_t(screen.left()) + screen.width();
  const int64_t bottom = int64_t(screen.top()) + screen.height();
  return QRect(Within(corner.x(), screen.left(), right - fittedWidth - across),
               Within(corner.y(), screen.top(), bottom - fittedHeight - down), fittedWidth,
               fittedHeight);
}

// Gives `window` the corner and size of `place`.
void Place(QWidget& window, const QRect& place) {
  window.move(place.topLeft());
  window.resize(place.size());
}

}  // namespace

QRect FitStoredPlacement(const std::array<int, 4>& place, const QRect& screen,
                         const QMargins& frame) {
  return FitFramed(QPoint(place[0], place[1]), int64_t(place[2]) - place[0],
                   int64_t(place[3]) - place[1], screen, frame, kLeastStoredWindow);
}

QMargins WindowFrameMargins(const QWidget& window) {
  const auto margins = [](const QWidget& shown) {
    const QRect outer = shown.frameGeometry();
    const QRect inner = shown.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  };
  if (window.isVisible()) return margins(window);
  const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
  if (owner != nullptr && owner->isVisible()) return margins(*owner);
  return {};
}

void PlaceStoredWindow(QWidget& window, const std::array<int, 4>& place) {
  Place(window, FitStoredPlacement(place, AvailableScreenArea(window), WindowFrameMargins(window)));
}

QRect CentredPlacement(QPoint centre, QSize size, QSize least, const QRect& screen,
                       const QMargins& frame) {
  QRect outer(QPoint(), size.grownBy(frame));
  outer.moveCenter(centre);
  return FitFramed(outer.topLeft(), size.width(), size.height(), screen, frame, least);
}

void CentreOnOwner(QWidget& window) {
  const QWidget* owner = window.parentWidget();
  const QRect area = AvailableScreenArea(owner != nullptr ? *owner : window);
  const QPoint centre =
      owner != nullptr ? owner->mapToGlobal(owner->rect().center()) : area.center();
  // A layout's least size holds even where the widget states none.
  const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
  Place(window,
        CentredPlacement(centre, window.size(), least, area, WindowFrameMargins(window)));
}

QRect AvailableScreenArea(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

std::u16string StoredPlacementText(const QWidget& window) {
  // The frame's corner, as move() places it, and the client's size, as resize() takes it.
  const QPoint corner = window.frameGeometry().topLeft();
  return FormatRectText(corner.x(), corner.y(), corner.x() + window.width(),
                        corner.y() + window.height());
}
