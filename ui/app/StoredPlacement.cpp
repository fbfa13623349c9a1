#include "ui/app/StoredPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace {

// `value` within `low` .. `high` (`low` when the range is empty).
int Within(int64_t value, int64_t low, int64_t high) {
  return int(std::max(low, std::min(value, high)));
}

}  // namespace

QRect FitStoredPlacement(const std::array<int, 4>& place, const QRect& screen) {
  const int64_t least[] = {kLeastStoredWindow.width(), kLeastStoredWindow.height()};
  const int width = Within(int64_t(place[2]) - place[0], least[0],
                           std::max<int64_t>(least[0], screen.width()));
  const int height = Within(int64_t(place[3]) - place[1], least[1],
                            std::max<int64_t>(least[1], screen.height()));
  // The corner moves as little as it must for the whole window to lie on the screen.
  const int64_t right = int64_t(screen.left()) + screen.width();
  const int64_t bottom = int64_t(screen.top()) + screen.height();
  return QRect(Within(place[0], screen.left(), right - width),
               Within(place[1], screen.top(), bottom - height), width, height);
}

QRect AvailableScreenArea(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
