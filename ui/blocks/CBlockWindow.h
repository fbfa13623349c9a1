#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "ui/blocks/BlockMouseRouter.h"
#include "ui/blocks/CSizingFrame.h"

class BlockPaintGroup;
class COstrelDC;

// The window part shared by the page blocks of a record view (formula window, cosmogram,
// tables, text blocks): a child window that paints its back buffer without erasing, shows its
// block cursor, and hands the mouse to its sizing frame while sizing is enabled.
class CBlockWindow : public QWidget, public CSizingFrame {
 public:
  CBlockWindow();
  ~CBlockWindow() override;

  // Makes the window a child of `parent`, runs OnCreate and shows it.
  void Create(QWidget* parent);

  // Page-layout mode: the mouse moves and resizes the block.
  void SetSizingEnabled(bool on);
  bool SizingEnabled() const { return LayoutMode(); }

  // Drawing for a printer or a picture file.
  bool PrintMode() const { return printMode_; }
  void SetPrintMode(bool on) { printMode_ = on; }

  // The block's window rectangle, global pixels.
  QRect GetRect() const override;
  // Moves the window to `rect` in its parent's client pixels.
  void MoveTo(const QRect& rect) override;
  // Qt's implicit grab takes the mouse on a press; nothing more to do.
  void Capture() override {}

  // Joins `group` (null: none), which outlives the window's membership.
  void SetPaintGroup(BlockPaintGroup* group);
  // Schedules a repaint of the whole window: the first paint of the group's blocks so
  // scheduled draws all of their buffers side by side.
  void UpdateWhole();
  // Forgets a buffer drawn ahead for the coming paint: what it shows changed.
  void DropDrawnAhead() { drawnAhead_ = false; }

 protected:
  // The surface painted on the screen.
  virtual COstrelDC& Surface() = 0;
  // Where the block's (0, 0) lies for its handles, window pixels.
  virtual QPoint HandlesOrigin() const { return {-1, -1}; }
  // The window's creation (WM_CREATE).
  virtual void OnCreate() {}
  // The window got the size `width` × `height` pixels (WM_SIZE).
  virtual void OnSize(int width, int height);
  // Copies the back buffer to the screen, then the block's handles (WM_PAINT).
  virtual void OnPaint();
  // Whether DrawWhole draws the back buffer; false for blocks that draw it otherwise.
  virtual bool DrawsWhole() const { return false; }
  // Draws the whole back buffer at the window's size, on the thread the group draws on (a paint
  // thread; the GUI thread for a view's first drawing).
  virtual void DrawWhole() {}
  // The group drew the whole back buffer for the coming paint; on the GUI thread.
  virtual void WholeDrawn() {}
  // True once for the paint that a group's drawing ahead served: the buffer is whole and new.
  bool TakeDrawnAhead();
  // The pointer left the window (WM_MOUSELEAVE).
  virtual void OnMouseLeave();
  // Window pixels that the paint event being handled asks for; the whole window outside one.
  QRect PaintArea() const { return paintArea_.isNull() ? rect() : paintArea_; }
  // The same as a region, window pixels.
  QRegion PaintRegion() const { return paintArea_.isNull() ? QRegion(rect()) : paintRegion_; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

  BlockMouseRouter& Router() { return router_; }

 private:
  friend class BlockPaintGroup;
  void MarkDrawnAhead();

  BlockMouseRouter router_;
  bool printMode_ = false;
  BlockPaintGroup* group_ = nullptr;
  bool wholeScheduled_ = false;  // UpdateWhole was called since the last paint
  bool drawnAhead_ = false;      // the group drew the buffer for the coming paint
  QRect paintArea_;      // of the paint event being handled; null outside one
  QRegion paintRegion_;  // of the same event
};
