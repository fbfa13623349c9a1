#pragma once

// Doubles of a record view and of a page block for the tests of the sizing frame and the block
// mouse router: the view converts with its own window and a page scale and counts the layout
// changes; the block is a plain widget with a sizing frame and a router.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "astro/viewdata/CPageScale.h"
#include "ui/blocks/BlockMouseRouter.h"
#include "ui/blocks/CSizingFrame.h"
#include "ui/blocks/CSizingOwner.h"

namespace testsupport {

// The record view: 600 x 400 pixels at (50, 40) of the screen, page origin (20, 10), 0.5
// pixel per tenth of a millimetre.
class RecordingView : public QWidget, public CSizingOwner {
 public:
  RecordingView() {
    scale.OffsetX = 20;
    scale.OffsetY = 10;
    scale.Scale = 0.5f;
    setGeometry(50, 40, 600, 400);
    show();
  }
  QPoint ScreenToClientPoint(QPoint screen) const override { return mapFromGlobal(screen); }
  QRect ScreenToClientRect(const QRect& screen) const override {
    return QRect(mapFromGlobal(screen.topLeft()), screen.size());
  }
  QRect OwnerClientRect() const override { return rect(); }
  std::optional<PageRect> ScreenToPage(const QRect& client) const override {
    if (!scale.IsSet()) return std::nullopt;
    return scale.ScreenToPage(PageRect{client.x(), client.y(), client.x() + client.width(),
                                       client.y() + client.height()});
  }
  void OnBlockLayoutChanged() override {
    ++changes;
    modified = true;
    ownLayout = true;
  }

  CPageScale scale;
  int changes = 0;
  bool modified = false;
  bool ownLayout = false;
};

// A page block painted white, with its handles at `origin`.
class RecordingBlock : public QWidget, public CSizingFrame {
 public:
  RecordingBlock(RecordingView& view, QRect place, QPoint handleOrigin = QPoint(-1, -1))
      : QWidget(&view), router(*this, *this), origin(handleOrigin) {
    SetOwner(&view);
    setGeometry(place);
    show();
  }
  float AspectRatio() const override { return ratio; }
  QRect GetRect() const override { return QRect(mapToGlobal(QPoint(0, 0)), size()); }
  void MoveTo(const QRect& rect) override { setGeometry(rect); }
  void Capture() override { ++captures; }

  BlockMouseRouter router;
  QPoint origin;
  float ratio = 1.0f;
  int captures = 0;

 protected:
  void resizeEvent(QResizeEvent*) override { SetSize(width(), height()); }
  void mouseMoveEvent(QMouseEvent* event) override { router.MouseMove(*event); }
  void mousePressEvent(QMouseEvent* event) override { router.MousePress(*event); }
  void mouseReleaseEvent(QMouseEvent* event) override { router.MouseRelease(*event); }
  void leaveEvent(QEvent*) override { router.Leave(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    router.PaintHandles(painter, origin);
  }
};

// Sends a mouse event to `widget` with the pointer at `screen` (global pixels); moves hold the
// left button while `held` is set.
inline void SendAt(QWidget& widget, QEvent::Type type, QPoint screen,
                   Qt::MouseButton which = Qt::LeftButton, bool held = true) {
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonRelease || !held ? Qt::NoButton : Qt::MouseButtons(which);
  QMouseEvent event(type, QPointF(widget.mapFromGlobal(screen)), QPointF(screen),
                    type == QEvent::MouseMove ? Qt::NoButton : which, buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

}  // namespace testsupport
