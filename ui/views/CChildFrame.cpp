#include "ui/views/CChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QScopedValueRollback>

#include "ui/app/FrameIcons.h"

CChildFrame::CChildFrame() {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdU16String(kTitle));
  setWindowIcon(ProgramIcon());
  // Ctrl+F4 is the main frame's key for the active record window: the system menu's own would
  // make the key ambiguous, and then neither closes.
  const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
  for (QAction* action : systemMenu()->actions()) {
    QList<QKeySequence> keys = action->shortcuts();
    if (keys.removeAll(closeKey) > 0) action->setShortcuts(keys);
  }
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::Create(QMdiArea* area) {
  view_.Create(this);
  setWidget(&view_);
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (window == this) view_.OnSetFocus();
  });
  // The size events of maximising come before the state is set: the placement is stored again
  // when the user maximises a window or restores a maximised one (title buttons, the window
  // menu, the menu bar's buttons of a maximised window), not when the program does.
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Activation changes the state too; minimising and restoring a minimised window
            // leave the size as it was, so they store nothing.
            if (SizedByStateChange(before, now) && !ProgramPlaced()) view_.StorePlacement(now);
          });
  setMinimumSize(minimumSizeHint());
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  view_.OnDestroy();
  QMdiSubWindow::closeEvent(event);
}

bool CChildFrame::event(QEvent* event) {
  switch (event->type()) {
    // Dragging the title bar or a border, and the keyboard move and size, which move the
    // pointer, reach the frame as these: it moves and sizes itself while handling them.
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress: {
      // Stored once the input is handled: a title button that minimises or restores a
      // minimised window sizes it before its state changes.
      const Qt::WindowStates before = windowState();
      bool handled = false;
      bool placed = false;
      {
        const QScopedValueRollback<bool> input(handlingInput_, true);
        const QScopedValueRollback<bool> moved(placedByInput_, false);
        handled = QMdiSubWindow::event(event);
        placed = placedByInput_;
      }
      const Qt::WindowStates now = windowState();
      if (placed && !((before | now) & Qt::WindowMinimized) && !ProgramPlaced()) {
        view_.StorePlacement(now);
      }
      return handled;
    }
    default:
      return QMdiSubWindow::event(event);
  }
}

void CChildFrame::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  if (handlingInput_) placedByInput_ = true;
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  if (handlingInput_) placedByInput_ = true;
}

bool CChildFrame::SizedByStateChange(Qt::WindowStates before, Qt::WindowStates now) {
  return ((before ^ now) & Qt::WindowMaximized) && !((before | now) & Qt::WindowMinimized);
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
