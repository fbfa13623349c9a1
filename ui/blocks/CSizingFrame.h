#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <string>
#include <string_view>

#include "astro/viewdata/CPageScale.h"

class CSizingOwner;
class QPainter;
class QWidget;

// The farthest a stored block coordinate reaches from the paper's corner, tenths of a
// millimetre (the range of the layout codes).
inline constexpr int kMaxPageCoordinate = 9999;

// A block of the page layout (the formula, the cosmogram, the tables, the text blocks) that the
// user moves and resizes with the mouse in page-layout mode: a 10-pixel band with eight
// handles round the block, hit zones with their cursors, dragging with an optional fixed
// proportion, and the block's place on the page in tenths of a millimetre with its stored
// forms. Mixed into the block's window, which supplies the four operations below.
//
// Zones: 0 none (strictly inside the inner rectangle, or outside), 1 top or bottom band, 2 left
// or right band, 3 top-left, 4 left middle, 5 bottom-left, 6 top middle, 7 bottom middle,
// 8 top-right, 9 right middle, 10 bottom-right.
class CSizingFrame {
 public:
  // Smallest width and height a resize leaves on screen, pixels (three bands).
  static constexpr int kMinimumSide = 30;
  // Part of a moved block that stays inside the owner's client area, pixels.
  static constexpr int kKeptBand = 10;

  CSizingFrame();
  virtual ~CSizingFrame();
  CSizingFrame(const CSizingFrame&) = delete;
  CSizingFrame& operator=(const CSizingFrame&) = delete;

  // Width divided by height of the block's content.
  virtual float AspectRatio() const = 0;
  // The block's window rectangle, global pixels.
  virtual QRect GetRect() const = 0;
  // Moves the block's window to `rect` in its parent's client pixels.
  virtual void MoveTo(const QRect& rect) = 0;
  // Takes the mouse for the block's window (Qt's implicit grab may suffice).
  virtual void Capture() = 0;

  // The record view that converts coordinates and takes the marks; null for none.
  void SetOwner(CSizingOwner* owner) { owner_ = owner; }
  CSizingOwner* Owner() const { return owner_; }

  // The block key ("QF", "CS", "AN", "DT", "RN", "FR", "YR", "TN", "TD", "TP"); "Unnamed" at
  // construction.
  const std::u16string& Key() const { return key_; }
  void SetKey(std::u16string_view key) { key_ = key; }
  // True when the two characters of `key` are the block key's.
  bool HasKey(std::u16string_view key) const;

  // Page-layout mode: handles, hit zones and dragging are active.
  bool LayoutMode() const { return layoutMode_; }
  void SetLayoutMode(bool on) { layoutMode_ = on; }

  // Keep the block's proportions (AspectRatio) while resizing.
  bool KeepProportions() const { return keepProportions_; }
  void SetKeepProportions(bool on) { keepProportions_ = on; }

  // Sets the block's size in pixels: outer and inner rectangles and the middle handle ranges.
  void SetSize(int width, int height);
  // The block's outer rectangle (0, 0, width, height), pixels.
  const QRect& OuterRect() const { return outer_; }

  // The zone of a point in block pixels.
  int HitTest(QPoint point) const;

  // Hover without a drag at `point` (block pixels) over `window`: when the zone changes the
  // zone and cursor are taken, leave tracking starts (zone 0 ends it), and the window is
  // redrawn.
  void OnMouseMove(QPoint point, QWidget& window);

  // Starts a move (zones 1, 2) or a resize (3 to 10) at `screen` (global pixels); nothing
  // outside layout mode, in zone 0 or without an owner.
  void BeginDrag(QPoint screen);

  // Follows the pointer at `screen` (global pixels) during a drag: the block's new rectangle
  // (at least kMinimumSide on each side, never past the fixed corner, a kKeptBand band inside
  // the owner after a move) becomes its page rectangle, the owner is told, the global record
  // base and the main frame's record list are marked changed, and the block moves.
  void Drag(QPoint screen);

  // Ends a move or resize.
  void EndDrag();

  // True while a move runs.
  bool Moving() const { return moving_; }
  // True while a resize runs.
  bool Resizing() const { return resizing_; }

  // The hover zone, 0 none.
  int Zone() const { return zone_; }
  // True while leave tracking runs.
  bool Tracking() const { return tracking_; }
  // Forgets the hover zone and the tracking (the pointer left the block).
  void ClearHover();

  // The cursor of a zone.
  static Qt::CursorShape CursorForZone(int zone);
  // The cursor to show now.
  Qt::CursorShape Cursor() const { return cursor_; }
  void SetCursor(Qt::CursorShape shape) { cursor_ = shape; }

  // Paints the eight band strips and the eight handles over the block, without anti-aliasing,
  // with the block's (0, 0) at `origin` in the painter's pixels.
  void PaintHandles(QPainter& painter, QPoint origin) const;

  // The page rectangle, tenths of a millimetre (right and bottom exclusive).
  const PageRect& PageRectangle() const { return pageRect_; }
  void SetPageRectangle(const PageRect& rect) { pageRect_ = rect; }

  // Writes the page rectangle as the setting "SZ <key> <orientation>" ("PORT" or "LAND") in the
  // form "left|top|right|bottom".
  void SavePageRect(std::u16string_view orientation) const;
  // Reads it back; missing, the text `defaultText`, or "10|80|1000|500" when that is empty.
  // Each coordinate is kept within ±kMaxPageCoordinate.
  void LoadPageRect(std::u16string_view orientation, std::u16string_view defaultText);
  // Takes "left|top|right|bottom"; missing parts 0.
  void SetPageRectFromText(std::u16string_view text);
  // The page rectangle as "left|top|right|bottom".
  std::u16string LayoutRectText() const;
  // The layout code: the key's two characters, then left, top, right and bottom as two code
  // characters each (clamped to 0..9999): ten characters.
  std::u16string PageRectCode() const;
  // Takes four two-character codes of PageRectCode's form: left, top, right, bottom.
  void SetPageRectFromCodes(std::u16string_view left, std::u16string_view top,
                            std::u16string_view right, std::u16string_view bottom);

 private:
  QRect ResizedRect(QPoint point) const;
  QRect MovedRect(QPoint point) const;

  CSizingOwner* owner_ = nullptr;
  std::u16string key_;
  bool layoutMode_ = false;
  bool tracking_ = false;
  bool keepProportions_ = false;
  QRect outer_;
  QRect inner_;
  int middleX_ = 0;  // left end of the middle handle range across
  int middleY_ = 0;  // top end of the middle handle range down
  Qt::CursorShape cursor_ = Qt::ArrowCursor;
  int zone_ = 0;
  bool moving_ = false;
  bool resizing_ = false;
  QRect startRect_;  // the block in the owner's client pixels when the drag began
  QPoint anchor_;    // the pointer when a move began, owner's client pixels
  QPoint offset_;    // moving corner less the pointer when a resize began
  QPoint fixed_;     // the corner a resize keeps (exclusive right and bottom)
  int dragZone_ = 0;
  PageRect pageRect_;
};
