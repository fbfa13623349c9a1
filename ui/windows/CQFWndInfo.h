#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "astro/formula/CChartDoc.h"
#include "astro/records/CPersonRecord.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/blocks/ToolTipRegions.h"
#include "ui/drawing/COstrelDC.h"

class CRecordBase;
class QScrollBar;

// The formula information window: the formulas of a short list of records side by side, with
// a horizontal scroll bar when they do not fit. A hidden formula window lays out and draws one
// record at a time.
class CQFWndInfo : public QWidget {
 public:
  // Colour of the separators and of captions on a dark background, 0x00BBGGRR (white).
  static constexpr uint32_t kTextColour = 0xFFFFFF;

  // No records, scroll state 0, the font "Tahoma" 8 pt; no window yet.
  CQFWndInfo();
  ~CQFWndInfo() override;

  // Makes the window a child of `parent` with its hidden formula window and scroll bar, and
  // shows it.
  void Create(QWidget* parent);

  // The records shown (copies), and the base their names and texts come from (not owned).
  std::vector<CPersonRecord>& Records() { return records_; }
  const std::vector<CPersonRecord>& Records() const { return records_; }
  CRecordBase* Base() const { return base_; }
  void SetBase(CRecordBase* base) { base_ = base; }

  // The window's flag (off at creation).
  bool Flag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }

  // Horizontal scroll state: position, maximum and page width, pixels.
  int ScrollPosition() const { return position_; }
  int ScrollMaximum() const { return maximum_; }
  int PageWidth() const { return page_; }
  // The horizontal scroll bar (made with the window).
  QScrollBar* ScrollBar() const { return scrollBar_; }

  // Caption colours and font.
  QColor TextColour() const;
  // The captions' colour: TextColour on a dark background, else the palette's window text.
  QColor CaptionColour() const;
  QColor Background() const { return background_; }
  const QFont& CaptionFont() const { return font_; }

  // The embedded formula window (never shown) and the back buffer.
  CQFWnd& FormulaWindow() { return formula_; }
  COstrelDC& BackBuffer() { return backBuffer_; }

  // The width of record `record`'s column for a client `clientHeight` pixels high, with the
  // record's formula left attached to the formula window when it is drawn; a record outside
  // the century tables leaves the formula window without a chart.
  int AttachColumn(const CPersonRecord& record, int clientHeight);
  // Leaves the formula window without a chart.
  void DetachColumn();

  // Draws the strip into the back buffer from the scroll position: each record's column (its
  // formula below the 50-pixel caption band, or blank outside the century tables) with its
  // name, date line and place line at x + 5, y 0, 15 and 30, the separator between neighbours
  // at x + 3 to x + 7 of their 10-pixel gap; only the background without records. A caption
  // line too long for its column is elided and gets its whole text as a tool tip.
  void PaintStrip();

  // The tool tips of the elided caption lines of the last PaintStrip, window pixels.
  const ToolTipRegions& CaptionTips() const { return tips_; }

  // Follows a scroll request (StripScrollRequest; `thumb` is the thumb requests' position):
  // the position moves, the scroll bar follows and the window is redrawn at once.
  void OnHScroll(int request, int thumb);

  // Sizes the back buffer and the formula window to a client of `width` × `height` pixels and
  // sets the scroll range from the records' column widths.
  virtual void OnSize(int width, int height);

 protected:
  // Draws the strip and copies it to the screen.
  virtual void OnPaint();

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayScrollBar(int width, int height);

  COstrelDC backBuffer_;
  CQFWnd formula_;
  CChartDoc scratch_;  // the formula of the record attached to formula_
  bool flag_ = false;
  std::vector<CPersonRecord> records_;
  CRecordBase* base_ = nullptr;
  int position_ = 0;
  int maximum_ = 0;
  int page_ = 0;
  QColor background_;
  QFont font_;
  QScrollBar* scrollBar_ = nullptr;  // a Qt child of the window
  ToolTipRegions tips_;              // the elided caption lines
};
