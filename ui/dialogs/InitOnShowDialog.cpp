#include "ui/dialogs/InitOnShowDialog.h"

#include <QShowEvent>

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
  move(owner->mapToGlobal(owner->rect().center()) - rect().center());
}
