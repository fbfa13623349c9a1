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
  // on every change of state the user makes (title buttons, the window menu, the menu bar's
  // buttons of a maximised window), not on one the program makes.
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates, Qt::WindowStates) {
            if (!ProgramPlaced()) view_.StorePlacement();
          });
  setMinimumSize(minimumSizeHint());
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  view_.OnDestroy();
  QMdiSubWindow::closeEvent(event);
}

namespace {

// Counts the user's hand on the frame while `handle` runs.
template <typename Handle>
void AsUser(int& placing, Handle handle) {
  ++placing;
  handle();
  --placing;
}

}  // namespace

void CChildFrame::mousePressEvent(QMouseEvent* event) {
  AsUser(userPlacing_, [&] { QMdiSubWindow::mousePressEvent(event); });
}

void CChildFrame::mouseMoveEvent(QMouseEvent* event) {
  AsUser(userPlacing_, [&] { QMdiSubWindow::mouseMoveEvent(event); });
}

void CChildFrame::mouseReleaseEvent(QMouseEvent* event) {
  AsUser(userPlacing_, [&] { QMdiSubWindow::mouseReleaseEvent(event); });
}

void CChildFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  AsUser(userPlacing_, [&] { QMdiSubWindow::mouseDoubleClickEvent(event); });
}

void CChildFrame::keyPressEvent(QKeyEvent* event) {
  AsUser(userPlacing_, [&] { QMdiSubWindow::keyPressEvent(event); });
}

CChildFrame::ProgramPlacing::ProgramPlacing(CChildFrame& frame) : frames_{&frame} {
  ++frame.programPlacing_;
}

CChildFrame::ProgramPlacing::ProgramPlacing(QMdiArea& area) {
  for (QMdiSubWindow* window : area.subWindowList()) {
    if (auto* frame = dynamic_cast<CChildFrame*>(window)) {
      ++frame->programPlacing_;
      frames_.emplace_back(frame);
    }
  }
}

CChildFrame::ProgramPlacing::~ProgramPlacing() {
  for (const QPointer<CChildFrame>& frame : frames_) {
    if (frame) --frame->programPlacing_;
  }
}
