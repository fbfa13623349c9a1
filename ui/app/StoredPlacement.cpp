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

}  // namespace

QRect FitStoredPlacement(const std::array<int, 4>& place, const QRect& screen,
                         const QMargins& frame) {
  const int64_t least[] = {kLeastStoredWindow.width(), kLeastStoredWindow.height()};
  const int64_t across = int64_t(frame.left()) + frame.right();
  const int64_t down = int64_t(frame.top()) + frame.bottom();
  const int width = Within(int64_t(place[2]) - place[0], least[0],
                           std::max<int64_t>(least[0], screen.width() - across));
  const int height = Within(int64_t(place[3]) - place[1], least[1],
                            std::max<int64_t>(least[1], screen.height() - down));
  // The corner moves as little as it must for the whole framed window to lie on the screen.
  const int64_t right = int64_t(screen.left()) + screen.width();
  const int64_t bottom = int64_t(screen.top()) + screen.height();
  return QRect(Within(place[0], screen.left(), right - width - across),
               Within(place[1], screen.top(), bottom - height - down), width, height);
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
  const QRect fitted =
      FitStoredPlacement(place, AvailableScreenArea(window), WindowFrameMargins(window));
  window.move(fitted.topLeft());
  window.resize(fitted.size());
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
