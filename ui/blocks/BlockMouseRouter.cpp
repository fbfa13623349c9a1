/*
 * Turns a window's mouse events into calls on its sizing frame, which holds the layout, drag and
 * hover state that each step consults. A press begins a drag, moves feed it and a release ends it.
 */
#include "ui/blocks/BlockMouseRouter.h"

#include <QMouseEvent>
#include <QWidget>

#include "ui/blocks/CSizingFrame.h"

BlockMouseRouter::BlockMouseRouter(QWidget& window, CSizingFrame& frame)
    : window_(window), frame_(frame) {
  // Without tracking, Qt sends moves only while a button is held, so hovering would find no zone.
  window_.setMouseTracking(true);
}

void BlockMouseRouter::SetSizingEnabled(bool on) {
  frame_.SetLayoutMode(on);
  if (on) return;
  frame_.EndDrag();
  if (frame_.Zone() != 0) Leave();
}

bool BlockMouseRouter::MouseMove(const QMouseEvent& event) {
  // Tested before layout mode, so a running drag takes the move first.
  if (frame_.Moving() || frame_.Resizing()) {
    frame_.Drag(event.globalPosition().toPoint());
    return true;
  }
  if (!frame_.LayoutMode()) return false;
  frame_.OnMouseMove(event.position().toPoint(), window_);
  return true;
}

bool BlockMouseRouter::MousePress(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || !frame_.LayoutMode()) return false;
  frame_.BeginDrag(event.globalPosition().toPoint());
  return frame_.Moving() || frame_.Resizing();
}

bool BlockMouseRouter::MouseRelease(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return false;
  // Read before EndDrag, so the result tells whether this release found a drag.
  const bool dragged = frame_.Moving() || frame_.Resizing();
  frame_.EndDrag();
  return dragged;
}

void BlockMouseRouter::Leave() {
  frame_.SetCursor(defaultCursor_);
  window_.setCursor(defaultCursor_);
  frame_.ClearHover();
  window_.update();
}

void BlockMouseRouter::PaintHandles(QPainter& painter, QPoint origin) const {
  if (HandlesShown()) frame_.PaintHandles(painter, origin);
}

bool BlockMouseRouter::HandlesShown() const { return frame_.Zone() != 0; }
