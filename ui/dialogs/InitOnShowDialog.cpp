#include "ui/dialogs/InitOnShowDialog.h"

#include <QScreen>
#include <QShowEvent>
#include <algorithm>

void InitOnShowDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void InitOnShowDialog::CentreOnParent() {
  QWidget* owner = parentWidget();
  if (owner == nullptr) return;
  adjustSize();
  QRect place = rect();
  place.moveCenter(owner->mapToGlobal(owner->rect().center()));
  // Kept on the parent's screen, as a dialog centred near an edge would not be whole.
  if (const QScreen* screen = owner->screen()) {
    const QRect area = screen->availableGeometry();
    place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() - place.width() + 1)));
    place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() - place.height() + 1)));
  }
  move(place.topLeft());
}
