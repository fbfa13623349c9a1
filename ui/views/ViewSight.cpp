#include "ui/views/ViewSight.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>

bool OutOfSight(const QWidget& view) {
  if (!view.isVisible()) return true;
  const auto* window = qobject_cast<const QMdiSubWindow*>(view.parentWidget());
  if (window == nullptr) return false;
  if (window->isMinimized()) return true;
  QMdiArea* area = window->mdiArea();
  if (area == nullptr) return false;
  QRegion seen = QRegion(window->geometry()) & QRegion(area->viewport()->rect());
  bool above = false;
  // Bottom first, the top-most window last.
  for (const QMdiSubWindow* other : area->subWindowList(QMdiArea::StackingOrder)) {
    if (other == window) {
      above = true;
    } else if (above && other->isVisible() && !other->isMinimized()) {
      seen -= QRegion(other->geometry());
    }
  }
  return seen.isEmpty();
}
