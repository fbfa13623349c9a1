#include "ui/views/CChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "ui/app/FrameIcons.h"

CChildFrame::CChildFrame() {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdU16String(kTitle));
  setWindowIcon(ProgramIcon());
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::Create(QMdiArea* area) {
  view_.Create(this);
  setWidget(&view_);
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (window == this) view_.OnSetFocus();
  });
  // The size events of maximising come before the state is set: the placement is stored again
  // on every change of state.
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates, Qt::WindowStates) { view_.StorePlacement(); });
  setMinimumSize(minimumSizeHint());
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  view_.StorePlacement();
  view_.OnDestroy();
  QMdiSubWindow::closeEvent(event);
}
