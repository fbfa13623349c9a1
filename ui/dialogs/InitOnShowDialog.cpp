#include "ui/dialogs/InitOnShowDialog.h"

#include <QShowEvent>

#include "ui/app/StoredPlacement.h"

void InitOnShowDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void InitOnShowDialog::CentreOnParent() {
  if (parentWidget() == nullptr) return;
  adjustSize();
  CentreOnOwner(*this);
}
