/*
 * Shows a block from its back buffer and lets a paint group fill several buffers before they are
 * copied. UpdateWhole raises wholeScheduled_, the paint event hands control to the group while
 * that flag stands, and OnPaint then blits the buffer and lays the sizing handles over it. Mouse
 * events go to the router. Two flags link the group's drawing to the paint that uses it, so their
 * order of setting and clearing matters.
 */
#include "ui/blocks/CBlockWindow.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <utility>

#include "ui/blocks/BlockPaintGroup.h"
#include "ui/drawing/COstrelDC.h"

CBlockWindow::CBlockWindow() : router_(*this, *this) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Cursor());
}

CBlockWindow::~CBlockWindow() {
  if (group_ != nullptr) group_->Remove(*this);
}

void CBlockWindow::Create(QWidget* parent) {
  setParent(parent);
  OnCreate();
  show();
}

void CBlockWindow::SetPaintGroup(BlockPaintGroup* group) {
  if (group_ != nullptr) group_->Remove(*this);
  group_ = group;
  if (group_ != nullptr) group_->Add(*this);
}

void CBlockWindow::UpdateWhole() {
  wholeScheduled_ = true;
  drawnAhead_ = false;
  update();
}

bool CBlockWindow::TakeDrawnAhead() { return std::exchange(drawnAhead_, false); }

// The queued call runs only once control is back in the event loop, after the running paint.
void CBlockWindow::MarkDrawnAhead() {
  wholeScheduled_ = false;
  drawnAhead_ = true;
  // Only for a paint of the same pass: a block whose paint does not come forgets it.
  QMetaObject::invokeMethod(this, [this] { drawnAhead_ = false; }, Qt::QueuedConnection);
}

void CBlockWindow::SetSizingEnabled(bool on) { router_.SetSizingEnabled(on); }

QRect CBlockWindow::GetRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

void CBlockWindow::MoveTo(const QRect& rect) { setGeometry(rect); }

void CBlockWindow::OnSize(int width, int height) {
  SetSize(width, height);
  Surface().CreateSurface(width, height);
}

void CBlockWindow::OnPaint() {
  QPainter painter(this);
  Surface().BlitOpaqueTo(painter, 0, 0, PaintRegion());
  router_.PaintHandles(painter, HandlesOrigin());
}

void CBlockWindow::OnMouseLeave() { router_.Leave(); }

void CBlockWindow::paintEvent(QPaintEvent* event) {
  paintArea_ = event->rect();
  paintRegion_ = event->region();
  // The flag is cleared after this call, so the painting block still counts among the scheduled
  // ones.
  if (wholeScheduled_ && group_ != nullptr) group_->DrawScheduled();
  wholeScheduled_ = false;
  OnPaint();
  // A null area makes PaintArea and PaintRegion answer for the whole window again.
  paintArea_ = QRect();
  paintRegion_ = QRegion();
}

void CBlockWindow::resizeEvent(QResizeEvent* event) {
  // A buffer drawn ahead has the old size.
  drawnAhead_ = false;
  OnSize(event->size().width(), event->size().height());
}

void CBlockWindow::mouseMoveEvent(QMouseEvent* event) {
  router_.MouseMove(*event);
  setCursor(Cursor());
}

void CBlockWindow::mousePressEvent(QMouseEvent* event) { router_.MousePress(*event); }

void CBlockWindow::mouseReleaseEvent(QMouseEvent* event) { router_.MouseRelease(*event); }

void CBlockWindow::leaveEvent(QEvent*) { OnMouseLeave(); }
