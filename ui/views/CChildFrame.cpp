#include "ui/views/CChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>

CChildFrame::CChildFrame() {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdU16String(kTitle));
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::Create(QMdiArea* area) {
  view_.Create(this);
  setWidget(&view_);
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (window == this) view_.OnSetFocus();
  });
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  view_.OnDestroy();
  QMdiSubWindow::closeEvent(event);
}
