#include "ui/blocks/CBlockWindow.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ui/drawing/COstrelDC.h"

CBlockWindow::CBlockWindow() : router_(*this, *this) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Cursor());
}

CBlockWindow::~CBlockWindow() = default;

void CBlockWindow::Create(QWidget* parent) {
  setParent(parent);
  OnCreate();
  show();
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
  OnPaint();
  paintArea_ = QRect();
  paintRegion_ = QRegion();
}

void CBlockWindow::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}

void CBlockWindow::mouseMoveEvent(QMouseEvent* event) {
  router_.MouseMove(*event);
  setCursor(Cursor());
}

void CBlockWindow::mousePressEvent(QMouseEvent* event) { router_.MousePress(*event); }

void CBlockWindow::mouseReleaseEvent(QMouseEvent* event) { router_.MouseRelease(*event); }

void CBlockWindow::leaveEvent(QEvent*) { OnMouseLeave(); }
