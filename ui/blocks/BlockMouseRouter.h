#pragma once

#include <QPoint>
#include <Qt>

class CSizingFrame;
class QEvent;
class QMouseEvent;
class QPainter;
class QWidget;

// The mouse handling of a page block window (the formula window, the cosmogram, a table, a
// text block): the window passes its mouse, leave and paint steps here and the router drives
// the block's sizing frame. Moves and presses act only in the frame's layout mode.
class BlockMouseRouter {
 public:
  // Routes for `window`, whose page-block part is `frame`; both outlive the router.
  BlockMouseRouter(QWidget& window, CSizingFrame& frame);

  // The default cursor of the window, shown again when the pointer leaves.
  void SetDefaultCursor(Qt::CursorShape shape) { defaultCursor_ = shape; }

  // Turns page-layout mode on or off; off ends a drag and clears the handles.
  void SetSizingEnabled(bool on);

  // A mouse move: drags during a move or resize, else hit-tests in layout mode. True when the
  // block took it.
  bool MouseMove(const QMouseEvent& event);
  // A left press in layout mode starts a move or resize. True when the block took it.
  bool MousePress(const QMouseEvent& event);
  // A left release ends a drag. True when a drag ended.
  bool MouseRelease(const QMouseEvent& event);
  // The pointer left the window: default cursor, no hover zone, the handles are cleared.
  void Leave();

  // Paints the handles at the end of the window's painting while a hover zone is shown, with
  // the block's (0, 0) at `origin`: (-1, -1) for the formula window, the tables and the text
  // blocks, (0, 0) for the cosmogram.
  void PaintHandles(QPainter& painter, QPoint origin) const;

  // True while the handles are shown.
  bool HandlesShown() const;

 private:
  QWidget& window_;
  CSizingFrame& frame_;
  Qt::CursorShape defaultCursor_ = Qt::ArrowCursor;
};
