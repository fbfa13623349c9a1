#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "astro/viewdata/CGridCell.h"
#include "ui/blocks/CBlockWindow.h"
#include "ui/drawing/COstrelDC.h"

class CParentView;
class QPainter;
class QRectF;
class QScrollBar;

// A grid table of the record view, of the group window and of the calendar: cells in rows and
// columns with texts, fonts and colours, sized to their texts or stretched over the window,
// drawn into a back buffer, scrolled by a vertical scroll bar, with row or cell selection and
// clicks reported to the owning view. It is also a page block that scales its drawing to the
// block's rectangle.
class CTableWindow : public CBlockWindow {
 public:
  // Longest font face kept, characters.
  static constexpr int kMaxFaceLength = 63;
  // Item passed with a context-menu request (no body).
  static constexpr int kNoItem = 127;

  // Placement of a text in its cell.
  enum Align : int {
    kAlignCentre = 0,
    kAlignLeft = 1,
    kAlignRight = 2,
  };

  // A cell: its text and own colours, font, alignment, selection and the owner's data. Width
  // and height are the measured text size (or, when stretched, the cell's size), pixels.
  struct Cell {
    CGridCell Grid;
    float Width = 0;
    float Height = 0;
    int Font = 0;  // index into Fonts()
    int Alignment = kAlignCentre;
    bool Selected = false;
    void* Data = nullptr;  // the owner's pointer, not owned
    int64_t Value = 0;     // the owner's value
  };

  // What a column carries besides its width: a flag and colours (0x00BBGGRR; equal colours
  // mean none of its own).
  struct ColumnRecord {
    uint8_t Flag = 0;
    uint32_t Back = 0;
    uint32_t Text = 0;
  };

  // A row's own colours (0x00BBGGRR).
  struct RowColor {
    int Row = 0;
    uint32_t Back = 0;
    uint32_t Text = 0;  // 0: the default text colour
  };

  // The owner's data of a cell.
  struct CellData {
    void* Pointer = nullptr;
    int64_t Value = 0;
  };

  // A cell under a point; -1 -1 for none.
  struct HitCell {
    int Column = -1;
    int Row = -1;
  };

  // A font of the table's list.
  struct Font {
    std::u16string Face;  // at most 63 characters
    int Size = 0;         // points
    bool Bold = false;
    bool Private = false;  // the face comes from the program's own symbol fonts
  };

  // Scroll requests of the vertical scroll bar.
  enum ScrollRequest : int {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
  };

  // No cells, not yet sized, white background; no window yet.
  CTableWindow();
  ~CTableWindow() override;

  // Appends a font: `size` points, `face` (cut to 63 characters), bold, from the private fonts.
  void AddFont(int size, std::u16string_view face, bool bold, bool isPrivate);
  const std::vector<Font>& Fonts() const { return fonts_; }

  // Sizes the grid: rows × columns cells, columns + 1 widths, column records and rows + 1
  // heights, all 0; in stretch mode the stored size (the client size when not yet sized) is
  // shared evenly by the columns and rows and the scroll bar is hidden.
  void SetGridSize(int rows, int columns);
  // The index of cell (`row`, `column`): the row kept within 0 .. rows, the column within
  // 0 .. columns - 1; -1 when that is not below the number of cells.
  int CellIndex(int row, int column) const;

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  const std::vector<Cell>& Cells() const { return cells_; }
  std::vector<Cell>& Cells() { return cells_; }
  // Column widths and row heights, pixels.
  const std::vector<int>& ColumnWidths() const { return columnWidths_; }
  const std::vector<int>& RowHeights() const { return rowHeights_; }

  // The size the grid layout gives the content, pixels.
  int ContentWidth() const { return contentWidth_; }
  int ContentHeight() const { return contentHeight_; }
  void SetContentSize(int width, int height);
  // The client size: the size last given to MoveTo or Resize (0 0: not yet sized), pixels.
  int StoredWidth() const { return storedWidth_; }
  int StoredHeight() const { return storedHeight_; }

  // Stretch mode: the columns and rows share the client size evenly.
  bool Stretch() const { return autoSize_; }
  void SetStretch(bool on) { autoSize_ = on; }
  // The same as SetStretch.
  void SetAutoSize(bool on) { autoSize_ = on; }
  // On screen, a one-line text that crosses the window's right edge ends in an ellipsis at the
  // edge instead of being cut (off at creation).
  bool ElidedAtEdge() const { return elidedAtEdge_; }
  void SetElidedAtEdge(bool on) { elidedAtEdge_ = on; }
  // The table scrolls with its scroll bar.
  bool ScrollBarOn() const { return scrollBarOn_; }
  void SetScrollBarOn(bool on) { scrollBarOn_ = on; }

  // Scroll state: position, the range's maximum, rows per page.
  int ScrollPosition() const { return scrollPosition_; }
  int ScrollMaximum() const { return scrollMaximum_; }
  int PageSize() const { return pageSize_; }
  void SetScrollRange(int maximum, int page);
  // The vertical scroll bar (made with the window).
  QScrollBar* ScrollBar() const { return scrollBar_; }

  // Follows a scroll request (`thumb` is the position of the thumb requests). A changed
  // position moves the thumb, fills and draws the back buffer and repaints at once.
  void OnVScroll(int request, int thumb);

  // Moves the window and keeps the size as the stored size.
  void MoveTo(const QRect& rect) override;
  // (Content width, plus 16 pixels at 96 DPI for the scroll bar when it is on and neither
  // sizing nor print mode is) over the content height.
  float AspectRatio() const override;

  // Background 0x00BBGGRR, under every cell without colours of its own.
  uint32_t Background() const { return background_; }
  // Sets the background (0x00BBGGRR); the next Redraw shows it.
  void SetBackground(uint32_t colorref) { background_ = colorref; }
  // The back buffer, drawn first when a redraw was put off while the window was hidden.
  COstrelDC& BackBuffer();

  // The view that receives the notifications and converts the block's coordinates.
  void SetOwner(CParentView* owner);
  CParentView* GridOwner() const { return gridOwner_; }
  // First argument of every notification.
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }

  // Row 0 / column 0 is a header.
  bool HeaderRow() const { return headerRow_; }
  void SetHeaderRow(bool on) { headerRow_ = on; }
  bool HeaderColumn() const { return headerColumn_; }
  void SetHeaderColumn(bool on) { headerColumn_ = on; }
  // Draw the grid lines.
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool on) { gridLines_ = on; }
  // Scale the drawing uniformly to the window.
  bool Proportional() const { return proportional_; }
  void SetProportional(bool on) { proportional_ = on; }
  // A left press remembers its cell and the release acts on it.
  bool ClickTracking() const { return clickTracking_; }
  void SetClickTracking(bool on) { clickTracking_ = on; }
  // Selection by rows instead of by cells.
  bool RowMode() const { return rowMode_; }
  void SetRowMode(bool on) { rowMode_ = on; }
  // In row mode a selected row drops the others.
  bool SingleSelection() const { return singleSelection_; }
  void SetSingleSelection(bool on) { singleSelection_ = on; }
  // The owner tells the checked rows and takes the selection requests.
  bool OwnerChecks() const { return ownerChecks_; }
  void SetOwnerChecks(bool on) { ownerChecks_ = on; }
  // True while the scroll bar is shown.
  bool ScrollBarShown() const { return scrollBarShown_; }
  // Pixels round the table, and added on each side of a text.
  int Margin() const { return margin_; }
  int Padding() const { return padding_; }
  // Default text colour, 0x00BBGGRR.
  uint32_t TextColor() const { return textColor_; }
  void SetTextColor(uint32_t color) { textColor_ = color; }
  // The cell last pressed with click tracking; -1 -1 for none.
  HitCell PressedCell() const { return {pressedColumn_, pressedRow_}; }

  // Texts of cells. Every cell operation but SetSelected throws std::invalid_argument for a
  // cell outside the table or a font not in the list.
  void SetCellText(int row, int column, int font, std::u16string_view text, bool measure,
                   int align);
  // The text "%d" of `value`, centred.
  void SetCellNumber(int row, int column, int font, int value, bool measure);
  // A text of the one character `c`; measured with growth.
  void SetCellChar(int row, int column, int font, char16_t c);
  // No text, no own colours, not selected; measured with growth.
  void ClearCell(int row, int column);
  const std::u16string& GetCellText(int row, int column) const;
  const Cell& CellAt(int row, int column) const;

  // The cell's own colours (0x00BBGGRR); measured (with growth and a redraw when `measure`).
  void SetCellColors(int row, int column, uint32_t back, uint32_t text, bool measure);
  // Every cell's and column's colours to 0, no row colours.
  void ResetColors();
  // Sets or inserts (in row order) the row's back colour, with text colour 0.
  void SetRowColor(int row, uint32_t back);
  const std::vector<RowColor>& RowColors() const { return rowColors_; }
  // A column's flag and colours (0x00BBGGRR).
  void SetColumnRecord(int column, uint8_t flag, uint32_t back, uint32_t text);
  const ColumnRecord& ColumnAt(int column) const;

  // Rows whose top line is thick (the first entry keeps a thin line), in row order.
  void AddThickLine(int row);
  void ClearThickLines() { thickLines_.clear(); }
  const std::vector<int>& ThickLines() const { return thickLines_; }

  // The owner's data of a cell.
  void SetCellData(int row, int column, void* pointer, int64_t value);
  CellData GetCellData(int row, int column) const;

  // 0xRRGGBB of three colour parts 0..255.
  static constexpr uint32_t PackRgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red << 16 | green << 8 | blue;
  }

  // Selection. SetSelected ignores a cell outside the table; in owner-check mode it only tells
  // the owner (OnItemClick); in row mode it adds or removes the row; else it sets the cell's
  // flag. The window is redrawn.
  void SetSelected(int row, int column, bool on);
  // Row mode: row 0 of a header row never; single selection keeps this row alone; else the
  // row is added or removed. Cell mode: the cell's flag flips. The window is redrawn.
  void ToggleSelected(int row, int column);
  // The cell's own selected flag.
  bool IsSelected(int row, int column) const;
  // No row selected, or no cell selected; redrawn.
  void ClearSelection();
  // The row selection of row mode, in row order.
  const std::vector<int>& SelectedRows() const { return selectedRows_; }

  // Measures the cell's text (nothing before drawing is ready, or without cells); with `grow`
  // its column and row grow to fit it, the content size is recomputed and the table redrawn.
  // In stretch mode the content size becomes the client size and the table is redrawn.
  void MeasureCell(int row, int column, bool grow);
  // Sizes every column and row to its texts (in stretch mode: shares the client size) and
  // redraws.
  void AutoSize();
  // Lays the table out for a client of `width` × `height` pixels (-1: the window's size): the
  // stretched sizes, the scroll bar, the block's size, the back buffer and its picture.
  void Resize(int width, int height);
  // Fills the back buffer with the background and draws the whole table into it; the window
  // is repainted later. Between BeginUpdate and EndUpdate it only notes that a redraw is due;
  // while the window is hidden the drawing waits for its next paint or a read of BackBuffer.
  void Redraw();
  // Holds redraws back until the matching EndUpdate; calls nest.
  void BeginUpdate() { ++updateDepth_; }
  // Ends one BeginUpdate; the outermost redraws once when a redraw was held back meanwhile.
  void EndUpdate();
  // EndUpdate of every table of `tables`; the ones it redraws are drawn in one paint.
  static void EndUpdates(std::span<CTableWindow> tables);
  // Redraws of the back buffer done since the window was made.
  int64_t RedrawCount() const { return redrawCount_; }
  // Draws rows `first` .. `last` (-1: all) into a device of `width` × `height` pixels (-1: the
  // window's size). Nothing without cells or before drawing is ready.
  void Draw(QPainter& painter, int width, int height, int first, int last);
  void Draw(COstrelDC& surface, int width, int height, int first, int last);
  // The same for a printer: no selection colours; with selected rows only row 0 and those.
  void DrawForPrint(QPainter& painter, int width, int height, int first, int last);
  void DrawForPrint(COstrelDC& surface, int width, int height, int first, int last);
  // The cell under `point` (window pixels).
  HitCell HitTest(QPoint point) const;

 protected:
  // Draws a put-off redraw that no paint group drew, with those of the shown tables beside it,
  // then copies the back buffer to the screen.
  void OnPaint() override;
  // A put-off redraw is drawn by the window's paint group beside the other blocks.
  bool DrawsWhole() const override { return drawPutOff_; }
  void DrawWhole() override { DrawBackBuffer(); }
  void WholeDrawn() override;
  COstrelDC& Surface() override { return backBuffer_; }
  // Makes the scroll bar child, not yet shown.
  void OnCreate() override;
  // Resize at the window's new size.
  void OnSize(int width, int height) override;
  // Draws the grid into the back buffer at `width` × `height`.
  virtual void DrawGrid(COstrelDC& surface, int width, int height);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The rows a drawing shows, in order, and the height its scale fits, pixels.
  struct RowPlan {
    std::vector<int> Rows;
    int FitHeight = 0;
  };

  Cell& At(int row, int column);
  const Cell& At(int row, int column) const;
  void CheckFont(int font) const;
  QFont CellFont(int font, double scale) const;
  // A font of the list at its own size with its measuring key, made once per entry.
  struct MeasuringFontEntry {
    QFont Font;
    QString Key;
  };
  const MeasuringFontEntry& MeasuringFont(int font);
  // Measures `text` in font `font` of the list at its own size, pixels.
  QSizeF MeasureInFont(int font, std::u16string_view text);
  // The fonts of the list scaled by `scale` with their metrics on a device of `dpi` dots per
  // inch, kept from the last drawing while the scale and device stay.
  struct DrawingFonts {
    double Scale = 0;
    int Dpi = -1;
    std::vector<QFont> Fonts;
    std::vector<QFontMetricsF> Metrics;
  };
  const DrawingFonts& FontsForDrawing(double scale, const QPaintDevice* device);
  // Measures a cell's text without growing anything; true when it has a text.
  bool MeasureText(Cell& cell);
  void GrowToCell(int row, int column);
  void SumContent();
  // Shares `width` × `height` evenly among the columns and rows; the scroll bar is hidden.
  void ShareEvenly(int width, int height);
  void LayScrollBar(int width, int height);
  RowPlan PlanRows(int first, int last) const;
  double ScaleFor(int width, int height, int fitHeight) const;
  bool RowChecked(int row) const;
  const RowColor* FindRowColor(int row) const;
  bool IsHeaderCell(int row, int column) const;
  // `edge`: where a text crossing it is elided, surface pixels; negative for none.
  void DrawCellText(QPainter& painter, const QRectF& layout, const QFont& font,
                    const QFontMetricsF& metrics, const Cell& cell, double edge) const;

  CParentView* gridOwner_ = nullptr;
  int id_ = 0;
  std::vector<ColumnRecord> columnRecords_;
  std::vector<int> thickLines_;
  std::vector<int> selectedRows_;
  std::vector<RowColor> rowColors_;
  uint32_t textColor_ = 0;
  bool headerRow_ = false;
  bool headerColumn_ = false;
  bool clickTracking_ = false;
  bool rowMode_ = false;
  bool singleSelection_ = false;
  bool ownerChecks_ = false;
  bool scrollBarShown_ = false;
  int rows_ = 0;
  int columns_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int storedWidth_ = 0;
  int storedHeight_ = 0;
  COstrelDC backBuffer_;
  std::vector<Cell> cells_;
  std::vector<int> columnWidths_;
  std::vector<int> rowHeights_;
  std::vector<Font> fonts_;
  std::vector<MeasuringFontEntry> measuringFonts_;  // fonts_ at scale 1, made when first measured
  DrawingFonts drawingFonts_;
  // Draws the back buffers of the shown `tables` in one paint and schedules their repaints;
  // the hidden ones are left to their next paint.
  static void RedrawTogether(std::span<CTableWindow* const> tables);
  // Draws the back buffers of `tables`, shown or not, in one paint; schedules their repaints.
  static void DrawTogether(std::span<CTableWindow* const> tables);
  // Fills the back buffer with the background and draws the whole table into it.
  void DrawBackBuffer();

  int updateDepth_ = 0;
  bool redrawPending_ = false;
  bool drawPutOff_ = false;  // a redraw waits until the window is painted or its buffer read
  int64_t redrawCount_ = 0;
  int scrollPosition_ = 0;
  int scrollMaximum_ = 0;
  int pageSize_ = 0;
  QScrollBar* scrollBar_ = nullptr;  // a Qt child of the window
  int pressedRow_ = -1;
  int pressedColumn_ = -1;
  bool gridLines_ = true;
  bool proportional_ = true;
  bool scrollBarOn_ = false;
  int margin_ = 2;
  int padding_ = 1;
  uint32_t background_ = 0xFFFFFF;
  uint32_t headerFill_ = 0xF5F5F5;
  uint32_t lineColor_ = 0xC8C8C8;
  bool autoSize_ = false;
  bool elidedAtEdge_ = false;
};
