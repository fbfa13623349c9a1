/*
 * Keeps a grid of text cells, measures it, paints it into a back buffer and turns mouse clicks
 * into selections and calls to the owner. Fonts and the grid size come first, since cells refer to
 * both by index. A cell setter stores its text, MeasureCell grows the column and row to fit, and
 * Redraw either notes a pending redraw during an update, draws the visible table at once or puts
 * the drawing off until OnPaint or BackBuffer needs it. Draw and HitTest share PlanRows and
 * ScaleFor, so a click finds the row that was painted there.
 */
#include "ui/blocks/CTableWindow.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/DisplayScale.h"
#include "ui/blocks/ScrollRequests.h"
#include "ui/views/CParentView.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SerialPaint.h"

namespace {

// Width of the scroll bar at 96 DPI, pixels.
constexpr int kScrollBarWidth = 16;
// Resolution the sizes are measured at, dots per inch.
constexpr double kSurfaceDpi = 96.0;

// Fixed drawing colours, 0xAARRGGBB.
constexpr uint32_t kSelectionFill = 0xFF0000B4;
constexpr uint32_t kSelectedText = 0xFFFFFFC8;
constexpr uint32_t kUnflaggedFill = 0xFFFFFFFA;

// Needs ascending order, which InsertSorted keeps for the selected rows and the thick lines.
bool Contains(const std::vector<int>& sorted, int value) {
  return std::binary_search(sorted.begin(), sorted.end(), value);
}

// A value already present is not added again, so RemoveSorted needs to erase one entry at most.
void InsertSorted(std::vector<int>& sorted, int value) {
  const auto place = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (place == sorted.end() || *place != value) sorted.insert(place, value);
}

void RemoveSorted(std::vector<int>& sorted, int value) {
  const auto place = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (place != sorted.end() && *place == value) sorted.erase(place);
}

}  // namespace

CTableWindow::CTableWindow() = default;

CTableWindow::~CTableWindow() = default;

void CTableWindow::OnCreate() {
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->hide();
  // Arrow and page steps arrive here as actions, and changes of the bar's value through the second
  // connection. An action without a matching request gives a negative number and is dropped.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    const int request = ScrollRequestOfAction(action);
    if (request >= 0) OnVScroll(request, scrollBar_->sliderPosition());
  });
  connect(scrollBar_, &QScrollBar::valueChanged, this,
          [this](int value) { OnVScroll(kThumbPosition, value); });
}

// The position in the list is the font number the cells store. Both font caches notice an added
// font by comparing their length with this list.
void CTableWindow::AddFont(int size, std::u16string_view face, bool bold, bool isPrivate) {
  fonts_.push_back({std::u16string(face.substr(0, kMaxFaceLength)), size, bold, isPrivate});
}

// Builds the missing entries up to the length of the font list, at scale 1, and keeps them with
// their measuring key. The index is not checked here; the cell setters check it with CheckFont.
const CTableWindow::MeasuringFontEntry& CTableWindow::MeasuringFont(int font) {
  while (measuringFonts_.size() < fonts_.size()) {
    QFont made = CellFont(int(measuringFonts_.size()), 1.0);
    QString key = MeasureKey(made);
    measuringFonts_.push_back({std::move(made), std::move(key)});
  }
  return measuringFonts_[size_t(font)];
}

// The fonts of the last drawing are kept and rebuilt only when the scale, the device's resolution
// or the number of fonts differs. The metrics are made for the same device, so text widths agree
// with what is painted there.
const CTableWindow::DrawingFonts& CTableWindow::FontsForDrawing(double scale,
                                                              const QPaintDevice* device) {
  const int dpi = device != nullptr ? device->logicalDpiY() : 0;
  DrawingFonts& kept = drawingFonts_;
  if (kept.Scale != scale || kept.Dpi != dpi || kept.Fonts.size() != fonts_.size()) {
    kept = DrawingFonts{scale, dpi, {}, {}};
    kept.Fonts.reserve(fonts_.size());
    kept.Metrics.reserve(fonts_.size());
    for (size_t i = 0; i < fonts_.size(); ++i) {
      kept.Fonts.push_back(CellFont(int(i), scale));
      kept.Metrics.emplace_back(kept.Fonts.back(), device);
    }
  }
  return kept;
}

QSizeF CTableWindow::MeasureInFont(int font, std::u16string_view text) {
  const MeasuringFontEntry& entry = MeasuringFont(font);
  return MeasureString(entry.Font, entry.Key, text);
}

// Discards all cells, widths, heights and column records. Row colours, thick lines and selected
// rows live in lists of their own and stay as they are. The width and height lists get one entry
// more than there are columns and rows, which the sums leave out.
void CTableWindow::SetGridSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  cells_.assign(static_cast<size_t>(std::max(0, rows * columns)), Cell{});
  columnWidths_.assign(static_cast<size_t>(std::max(0, columns + 1)), 0);
  columnRecords_.assign(static_cast<size_t>(std::max(0, columns + 1)), ColumnRecord{});
  rowHeights_.assign(static_cast<size_t>(std::max(0, rows + 1)), 0);
  if (!autoSize_) return;
  // A stretched table that has not been given a size yet takes the widget's present one.
  if (storedWidth_ < 1 || storedHeight_ < 1) {
    storedWidth_ = width();
    storedHeight_ = height();
  }
  ShareEvenly(storedWidth_, storedHeight_);
}

// Gives every column and every row the same whole number of pixels: 100 across 3 columns makes 33
// each, and the pixel left over stays uncovered while the content width remains 100. The cells
// take the same size, so their layout boxes are the cells themselves and not the measured text.
void CTableWindow::ShareEvenly(int width, int height) {
  if (scrollBar_ != nullptr) scrollBar_->hide();
  scrollBarShown_ = false;
  const int cellWidth = columns_ > 0 ? width / columns_ : 0;
  const int cellHeight = rows_ > 0 ? height / rows_ : 0;
  std::fill(columnWidths_.begin(), columnWidths_.begin() + std::max(0, columns_), cellWidth);
  std::fill(rowHeights_.begin(), rowHeights_.begin() + std::max(0, rows_), cellHeight);
  for (Cell& cell : cells_) {
    cell.Width = float(cellWidth);
    cell.Height = float(cellHeight);
  }
  contentWidth_ = width;
  contentHeight_ = height;
}

// A column is pulled back to the last one, but a row may reach rows_ itself and then falls past
// the cells. With 3 rows of 4 columns, (1, 9) gives 3 + 1 × 4 = 7, while (5, 0) gives 12 and so
// -1.
int CTableWindow::CellIndex(int row, int column) const {
  row = std::clamp(row, 0, std::max(0, rows_));
  column = std::max(0, std::min(column, columns_ - 1));
  const int index = column + row * columns_;
  return index < int(cells_.size()) ? index : -1;
}

void CTableWindow::SetContentSize(int width, int height) {
  contentWidth_ = width;
  contentHeight_ = height;
}

void CTableWindow::SetScrollRange(int maximum, int page) {
  scrollMaximum_ = std::max(0, maximum);
  pageSize_ = std::max(0, page);
  // Clamped before the bar is touched: setRange and setValue can emit valueChanged, and OnVScroll
  // then finds the position already equal and does nothing.
  scrollPosition_ = std::clamp(scrollPosition_, 0, scrollMaximum_);
  if (scrollBar_ != nullptr) {
    scrollBar_->setRange(0, scrollMaximum_);
    scrollBar_->setPageStep(pageSize_);
    scrollBar_->setValue(scrollPosition_);
  }
}

// Turns a request into a first-row offset between 0 and scrollMaximum_, counted in rows and not
// pixels. From position 2 with a page of 5, a page up ends at 0.
void CTableWindow::OnVScroll(int request, int thumb) {
  int position = scrollPosition_;
  switch (request) {
    case kLineUp:
      position = std::max(0, position - 1);
      break;
    case kLineDown:
      position = std::min(scrollMaximum_, position + 1);
      break;
    case kPageUp:
      position = std::max(0, position - pageSize_);
      break;
    case kPageDown:
      position = std::min(scrollMaximum_, position + pageSize_);
      break;
    case kTop:
      position = 0;
      break;
    case kBottom:
      position = scrollMaximum_;
      break;
    case kThumbPosition:
    case kThumbTrack:
      position = std::clamp(thumb, 0, scrollMaximum_);
      break;
    default:
      return;
  }
  if (position == scrollPosition_) return;
  // Stored before setValue, whose valueChanged signal comes back into this method and ends at the
  // comparison above.
  scrollPosition_ = position;
  if (scrollBar_ != nullptr) scrollBar_->setValue(position);
  // The whole grid is drawn right here, so a drawing put off earlier is no longer due.
  drawPutOff_ = false;
  backBuffer_.Fill(ArgbFromColorref(background_));
  DrawGrid(backBuffer_, width(), height());
  repaint();
}

void CTableWindow::DrawGrid(COstrelDC& surface, int width, int height) {
  Draw(surface, width, height, -1, -1);
}

void CTableWindow::MoveTo(const QRect& rect) {
  CBlockWindow::MoveTo(rect);
  // The stored size is what a stretched table shares among its cells and reports as its content.
  storedWidth_ = rect.width();
  storedHeight_ = rect.height();
}

float CTableWindow::AspectRatio() const {
  int width = contentWidth_;
  // The bar takes room only on screen outside layout mode. ScaleFor adds it under the same
  // conditions, and the two must agree for a block sized to this ratio to be filled.
  if (scrollBarOn_ && !LayoutMode() && !PrintMode()) width += DpiScaleX(kScrollBarWidth);
  return static_cast<float>(width) / static_cast<float>(contentHeight_);
}

// The owner is kept twice: here for clicks, menus and check marks, and in the sizing frame for
// coordinates and layout changes.
void CTableWindow::SetOwner(CParentView* owner) {
  gridOwner_ = owner;
  CSizingFrame::SetOwner(owner);
}

CTableWindow::Cell& CTableWindow::At(int row, int column) {
  // Reuses the bounds check of the const overload; the cast is sound because this object is itself
  // not const.
  return const_cast<Cell&>(std::as_const(*this).At(row, column));
}

const CTableWindow::Cell& CTableWindow::At(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
    throw std::invalid_argument("cell outside the table");
  }
  return cells_[size_t(row) * size_t(columns_) + size_t(column)];
}

const CTableWindow::Cell& CTableWindow::CellAt(int row, int column) const {
  return At(row, column);
}

void CTableWindow::CheckFont(int font) const {
  if (font < 0 || font >= int(fonts_.size())) throw std::invalid_argument("font not in the list");
}

QFont CTableWindow::CellFont(int font, double scale) const {
  const Font& entry = fonts_[size_t(font)];
  return MakeFont(entry.Face, entry.Size * scale, entry.Bold ? kFontBold : 0, entry.Private);
}

void CTableWindow::SetCellText(int row, int column, int font, std::u16string_view text,
                               bool measure, int align) {
  Cell& cell = At(row, column);
  // Both checks come before the first change, so a bad position or font throws and leaves the cell
  // as it was.
  CheckFont(font);
  cell.Grid.SetText(text);
  cell.Font = font;
  cell.Alignment = align;
  MeasureCell(row, column, measure);
}

void CTableWindow::SetCellNumber(int row, int column, int font, int value, bool measure) {
  const std::string digits = std::to_string(value);
  SetCellText(row, column, font, std::u16string(digits.begin(), digits.end()), measure,
              kAlignCentre);
}

// The alignment stays what it was, unlike in SetCellText, which sets it each time.
void CTableWindow::SetCellChar(int row, int column, int font, char16_t c) {
  Cell& cell = At(row, column);
  CheckFont(font);
  cell.Grid.SetChar(c);
  cell.Font = font;
  MeasureCell(row, column, true);
}

// The column and row do not shrink when a cell is emptied, since measuring one cell only ever
// grows them; AutoSize gives the room back. The cell's font, data pointer and value stay.
void CTableWindow::ClearCell(int row, int column) {
  Cell& cell = At(row, column);
  cell.Grid.Clear();
  cell.Selected = false;
  MeasureCell(row, column, true);
}

const std::u16string& CTableWindow::GetCellText(int row, int column) const {
  return At(row, column).Grid.Text;
}

void CTableWindow::SetCellColors(int row, int column, uint32_t back, uint32_t text, bool measure) {
  At(row, column).Grid.SetColors(back, text);
  MeasureCell(row, column, measure);
}

// Column flags survive, as they are no colours. Nothing is redrawn here; the caller does that.
void CTableWindow::ResetColors() {
  for (Cell& cell : cells_) cell.Grid.ResetColors();
  for (ColumnRecord& record : columnRecords_) {
    record.Back = 0;
    record.Text = 0;
  }
  rowColors_.clear();
}

// The list is kept ascending by row, with one entry per row, so FindRowColor can search it by
// halves. A text colour of 0 makes Draw use the table's own text colour.
void CTableWindow::SetRowColor(int row, uint32_t back) {
  const auto place = std::lower_bound(rowColors_.begin(), rowColors_.end(), row,
                                      [](const RowColor& a, int r) { return a.Row < r; });
  if (place != rowColors_.end() && place->Row == row) {
    place->Back = back;
    place->Text = 0;
  } else {
    rowColors_.insert(place, RowColor{row, back, 0});
  }
}

// The pointer leads into the list and holds only until the next SetRowColor or ResetColors; null
// means the row has no colour.
const CTableWindow::RowColor* CTableWindow::FindRowColor(int row) const {
  const auto place = std::lower_bound(rowColors_.begin(), rowColors_.end(), row,
                                      [](const RowColor& a, int r) { return a.Row < r; });
  return place != rowColors_.end() && place->Row == row ? &*place : nullptr;
}

void CTableWindow::SetColumnRecord(int column, uint8_t flag, uint32_t back, uint32_t text) {
  if (column < 0 || column >= columns_) throw std::invalid_argument("column outside the table");
  columnRecords_[size_t(column)] = ColumnRecord{flag, back, text};
}

const CTableWindow::ColumnRecord& CTableWindow::ColumnAt(int column) const {
  if (column < 0 || column >= columns_) throw std::invalid_argument("column outside the table");
  return columnRecords_[size_t(column)];
}

void CTableWindow::AddThickLine(int row) { InsertSorted(thickLines_, row); }

void CTableWindow::SetCellData(int row, int column, void* pointer, int64_t value) {
  Cell& cell = At(row, column);
  cell.Data = pointer;
  cell.Value = value;
}

CTableWindow::CellData CTableWindow::GetCellData(int row, int column) const {
  const Cell& cell = At(row, column);
  return {cell.Data, cell.Value};
}

// A position outside the table is ignored here, where most cell methods throw. When the owner
// keeps the checks, the table stores nothing and only passes the request on; in row mode the
// column matters for the bounds test alone.
void CTableWindow::SetSelected(int row, int column, bool on) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  if (ownerChecks_) {
    if (gridOwner_ != nullptr) {
      gridOwner_->OnItemClick(id_, row, column, on, GetCellText(row, column));
    }
    return;
  }
  if (rowMode_) {
    if (on) {
      InsertSorted(selectedRows_, row);
    } else {
      RemoveSorted(selectedRows_, row);
    }
  } else {
    At(row, column).Selected = on;
    MeasureCell(row, column, true);
  }
  Redraw();
}

void CTableWindow::ToggleSelected(int row, int column) {
  Cell& cell = At(row, column);
  if (rowMode_) {
    // The header row cannot be selected. With single selection the list is replaced, so clicking
    // the selected row again leaves it selected instead of clearing it.
    if (!(headerRow_ && row == 0)) {
      if (singleSelection_) {
        selectedRows_.assign(1, row);
      } else if (Contains(selectedRows_, row)) {
        RemoveSorted(selectedRows_, row);
      } else {
        InsertSorted(selectedRows_, row);
      }
    }
  } else {
    cell.Selected = !cell.Selected;
    MeasureCell(row, column, true);
  }
  Redraw();
}

bool CTableWindow::IsSelected(int row, int column) const { return At(row, column).Selected; }

void CTableWindow::ClearSelection() {
  if (rowMode_) {
    selectedRows_.clear();
  } else {
    for (Cell& cell : cells_) cell.Selected = false;
  }
  Redraw();
}

// Returns false for empty text, which tells MeasureCell not to grow anything: an empty cell claims
// not even the padding.
bool CTableWindow::MeasureText(Cell& cell) {
  if (cell.Grid.Text.empty()) {
    cell.Width = 0;
    cell.Height = 0;
    return false;
  }
  const QSizeF size = MeasureInFont(cell.Font, cell.Grid.Text);
  cell.Width = float(size.width());
  cell.Height = float(size.height());
  return true;
}

void CTableWindow::GrowToCell(int row, int column) {
  const Cell& cell = cells_[size_t(row) * size_t(columns_) + size_t(column)];
  int& width = columnWidths_[size_t(column)];
  int& height = rowHeights_[size_t(row)];
  // The fraction is cut before the padding is added: text 40.6 wide with a padding of 3 asks for
  // 40 + 6 = 46 pixels. A wider column keeps its width.
  width = std::max(width, int(cell.Width) + 2 * padding_);
  height = std::max(height, int(cell.Height) + 2 * padding_);
}

// Adds up the entries in use and a margin on both sides: columns of 40 and 60 with a margin of 2
// make 104.
void CTableWindow::SumContent() {
  contentWidth_ =
      std::accumulate(columnWidths_.begin(), columnWidths_.begin() + columns_, 0) + 2 * margin_;
  contentHeight_ =
      std::accumulate(rowHeights_.begin(), rowHeights_.begin() + rows_, 0) + 2 * margin_;
}

void CTableWindow::MeasureCell(int row, int column, bool grow) {
  // Text set before drawing is ready is stored but not measured; AutoSize has to run later to give
  // it a size.
  if (columns_ <= 0 || rows_ <= 0 || !DrawingReady()) return;
  Cell& cell = At(row, column);
  // A stretched table never grows with its text, so restoring the content size and redrawing is
  // enough.
  if (autoSize_) {
    contentWidth_ = storedWidth_;
    contentHeight_ = storedHeight_;
    Redraw();
    return;
  }
  const bool hasText = MeasureText(cell);
  // Without growth the text's size is known but neither the layout nor the screen changes. Many
  // cells can be filled cheaply this way, with one AutoSize at the end.
  if (!grow) return;
  if (hasText) GrowToCell(row, column);
  SumContent();
  Redraw();
}

void CTableWindow::AutoSize() {
  if (autoSize_) {
    ShareEvenly(storedWidth_, storedHeight_);
    Redraw();
    return;
  }
  // Starting again from 0 is what lets columns and rows shrink, which MeasureCell cannot do.
  std::fill(columnWidths_.begin(), columnWidths_.end(), 0);
  std::fill(rowHeights_.begin(), rowHeights_.end(), 0);
  if (columns_ > 0 && rows_ > 0 && DrawingReady()) {
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        Cell& cell = cells_[size_t(row) * size_t(columns_) + size_t(column)];
        if (cell.Grid.Text.empty()) {
          cell.Width = 0;
          cell.Height = 0;
          continue;
        }
        const QSizeF size = MeasureInFont(cell.Font, cell.Grid.Text);
        cell.Width = float(size.width());
        cell.Height = float(size.height());
        GrowToCell(row, column);
      }
    }
  }
  SumContent();
  Redraw();
}

void CTableWindow::OnSize(int width, int height) { Resize(width, height); }

// A value of -1 stands for the widget's present side, and an empty size is ignored. The shares and
// the scroll bar are settled before the redraw because Draw reads both, and the new surface needs
// the redraw to get its content.
void CTableWindow::Resize(int width, int height) {
  if (width == -1) width = this->width();
  if (height == -1) height = this->height();
  if (width <= 0 || height <= 0) return;
  storedWidth_ = width;
  storedHeight_ = height;
  if (autoSize_) ShareEvenly(width, height);
  LayScrollBar(width, height);
  CSizingFrame::SetSize(width, height);
  backBuffer_.CreateSurface(width, height);
  Redraw();
}

void CTableWindow::LayScrollBar(int width, int height) {
  // The row count is tested before the first row's height is read, and that height must be
  // positive because it divides below.
  const bool wanted = scrollBar_ != nullptr && scrollBarOn_ && !autoSize_ && !PrintMode() &&
                      !LayoutMode() && rows_ > 0 && height < contentHeight_ && rowHeights_[0] > 0;
  if (!wanted) {
    if (scrollBar_ != nullptr) scrollBar_->hide();
    scrollBarShown_ = false;
    // Back to the top, so that no rows stay skipped once the bar is gone.
    scrollPosition_ = 0;
    SetScrollRange(0, 0);
    return;
  }
  // The header stays in view and so does not count towards a page. With 32 rows of 16 pixels, no
  // margin and a height of 256, the page is 16 - 1 = 15 and the maximum 32 - 16 = 16.
  const int page = height / rowHeights_[0] - (headerRow_ ? 1 : 0);
  const int maximum = rows_ - int(double(rows_) / double(contentHeight_) * double(height));
  const int barWidth = DpiScaleX(kScrollBarWidth);
  int x = contentWidth_;
  // The bar stands right beside the content, or against the window's right edge, over the columns,
  // when there is no room for it.
  if (x + barWidth > width) x = width - barWidth;
  scrollBar_->setGeometry(x, margin_, barWidth, height - margin_);
  SetScrollRange(maximum, page);
  scrollBarShown_ = true;
  scrollBar_->show();
}

// During an update the request is only noted, however often it comes, and EndUpdates draws once.
void CTableWindow::Redraw() {
  if (updateDepth_ > 0) {
    redrawPending_ = true;
    return;
  }
  CTableWindow* const self = this;
  RedrawTogether(std::span(&self, 1));
}

void CTableWindow::EndUpdate() { EndUpdates(std::span(this, 1)); }

void CTableWindow::EndUpdates(std::span<CTableWindow> tables) {
  std::vector<CTableWindow*> due;
  for (CTableWindow& table : tables) {
    // The order of the tests matters: a table with no update open is not counted below 0, and an
    // inner end only lowers the depth. From depth 2 the first end leaves 1 and draws nothing; the
    // second reaches 0 and draws if a redraw is pending.
    if (table.updateDepth_ == 0 || --table.updateDepth_ > 0 || !table.redrawPending_) continue;
    table.redrawPending_ = false;
    due.push_back(&table);
  }
  RedrawTogether(due);
}

// A drawing put off is made up first, so whoever asks for the buffer gets the present content even
// from a hidden table.
COstrelDC& CTableWindow::BackBuffer() {
  if (drawPutOff_) {
    CTableWindow* const self = this;
    DrawTogether(std::span(&self, 1));
  }
  return backBuffer_;
}

void CTableWindow::OnPaint() {
  if (drawPutOff_) {
    // The shown tables beside it waiting too are drawn in the same hand-over.
    std::vector<CTableWindow*> due{this};
    if (const QWidget* parent = parentWidget()) {
      for (QObject* child : parent->children()) {
        auto* table = dynamic_cast<CTableWindow*>(child);
        if (table != nullptr && table != this && table->drawPutOff_ && table->isVisible()) {
          due.push_back(table);
        }
      }
    }
    DrawTogether(due);
  }
  CBlockWindow::OnPaint();
}

void CTableWindow::WholeDrawn() {
  drawPutOff_ = false;
  ++redrawCount_;
}

void CTableWindow::RedrawTogether(std::span<CTableWindow* const> tables) {
  // A window not shown yet is often resized and filled again before it shows: it draws once,
  // when it is painted.
  std::vector<CTableWindow*> shown;
  shown.reserve(tables.size());
  for (CTableWindow* table : tables) {
    if (table->isVisible()) {
      shown.push_back(table);
    } else {
      // isVisible() is also false while a parent is hidden. The mark makes OnPaint or BackBuffer
      // do the drawing later.
      table->drawPutOff_ = true;
      table->UpdateWhole();
    }
  }
  DrawTogether(shown);
}

void CTableWindow::DrawTogether(std::span<CTableWindow* const> tables) {
  if (tables.empty()) return;
  for (CTableWindow* table : tables) table->drawPutOff_ = false;
  // One hand-over for all of them, in two halves of about as many cells drawn side by side.
  std::vector<WeighedPaint> paints;
  paints.reserve(tables.size());
  for (CTableWindow* table : tables) {
    // The weight is the number of cells, multiplied in 64 bits so that a large table cannot
    // overflow. Since tables may be drawn at the same time, DrawBackBuffer must keep to its own
    // table's state.
    paints.push_back({int64_t(table->rows_) * table->columns_, [table] { table->DrawBackBuffer(); }});
  }
  PaintBalanced(paints);
  for (CTableWindow* table : tables) {
    ++table->redrawCount_;
    table->update();
  }
}

// The fill comes first because Draw leaves cells without a colour of their own unpainted, and old
// text would show through.
void CTableWindow::DrawBackBuffer() {
  backBuffer_.Fill(ArgbFromColorref(background_));
  Draw(backBuffer_, -1, -1, -1, -1);
}

void CTableWindow::Draw(COstrelDC& surface, int width, int height, int first, int last) {
  if (!surface.HasSurface()) return;
  QPainter painter(&surface.Image());
  Draw(painter, width, height, first, last);
}

// Print mode changes which rows are planned, how they are scaled and whether selections show, so
// it is on for this drawing alone and then put back to what it was.
void CTableWindow::DrawForPrint(QPainter& painter, int width, int height, int first, int last) {
  const bool was = PrintMode();
  SetPrintMode(true);
  Draw(painter, width, height, first, last);
  SetPrintMode(was);
}

void CTableWindow::DrawForPrint(COstrelDC& surface, int width, int height, int first, int last) {
  if (!surface.HasSurface()) return;
  QPainter painter(&surface.Image());
  DrawForPrint(painter, width, height, first, last);
}

// Lists the rows to paint, top to bottom. Printing with selected rows takes row 0 and those rows,
// whatever range was asked for: a selection of 2 and 5 gives 0, 2, 5. Otherwise a first row of -1
// means the whole table, and a printed range of 5 to 9 gets the header row in front.
CTableWindow::RowPlan CTableWindow::PlanRows(int first, int last) const {
  RowPlan plan;
  const bool printing = PrintMode();
  if (printing && !selectedRows_.empty()) {
    plan.Rows.push_back(0);
    for (int row : selectedRows_) {
      if (row > 0 && row < rows_) plan.Rows.push_back(row);
    }
  } else {
    int from = 0;
    int to = rows_ - 1;
    if (first != -1) {
      from = std::max(0, first);
      to = std::min(last, rows_ - 1);
    }
    if (printing && headerRow_ && from > 0 && from <= to) plan.Rows.push_back(0);
    for (int row = from; row <= to; ++row) plan.Rows.push_back(row);
  }
  // Summed before the scrolled rows are taken out, so the scale does not change while scrolling.
  plan.FitHeight = 2 * margin_;
  for (int row : plan.Rows) plan.FitHeight += rowHeights_[size_t(row)];
  if (!printing && scrollBarShown_ && scrollPosition_ > 0 && !plan.Rows.empty()) {
    // The header row stays while the rows after it scroll away: ten rows at position 3 leave 0, 4,
    // 5 and so on to 9.
    const size_t kept = headerRow_ && plan.Rows.front() == 0 ? 1 : 0;
    const size_t resume = std::min(plan.Rows.size(), kept + size_t(scrollPosition_));
    plan.Rows.erase(plan.Rows.begin() + std::ptrdiff_t(kept),
                    plan.Rows.begin() + std::ptrdiff_t(resume));
  }
  return plan;
}

// The smaller ratio wins so that the whole table fits: content of 200 by 100 in 300 by 120 gives
// min(1.5, 1.2) = 1.2. A stretched table already fills its window and stays at 1.
double CTableWindow::ScaleFor(int width, int height, int fitHeight) const {
  if (autoSize_) return 1.0;
  if (!LayoutMode() && !proportional_ && !PrintMode()) return 1.0;
  int fitWidth = contentWidth_;
  if (scrollBarOn_ && !LayoutMode() && !PrintMode()) fitWidth += DpiScaleX(kScrollBarWidth);
  if (fitWidth <= 0 || fitHeight <= 0) return 1.0;
  return std::min(double(width) / fitWidth, double(height) / fitHeight);
}

// When the owner keeps the checks it is asked for each row drawn, and the table's own list of
// selected rows is not used.
bool CTableWindow::RowChecked(int row) const {
  if (ownerChecks_) return gridOwner_ != nullptr && gridOwner_->IsItemChecked(id_, row, 0);
  return rowMode_ && Contains(selectedRows_, row);
}

bool CTableWindow::IsHeaderCell(int row, int column) const {
  return (headerRow_ && row == 0) || (headerColumn_ && column == 0);
}

void CTableWindow::Draw(QPainter& painter, int width, int height, int first, int last) {
  if (columns_ <= 0 || rows_ <= 0 || !DrawingReady()) return;
  // A width of -1 replaces both sides, whatever height was passed.
  if (width == -1) {
    width = this->width();
    height = this->height();
  }
  const RowPlan plan = PlanRows(first, last);
  const double s = ScaleFor(width, height, plan.FitHeight);
  const bool printing = PrintMode();

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Font sizes are points at the surface's resolution, whatever the device's.
  const int deviceDpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 0;
  // On a 192 dpi device the factor is 96 / 192 = 0.5, which makes the text cover as many pixels as
  // at 96 dpi and keeps it in step with the measured cells.
  const double fontScale = s * (deviceDpi > 0 ? kSurfaceDpi / deviceDpi : 1.0);
  const DrawingFonts& drawing = FontsForDrawing(fontScale, painter.device());
  const std::vector<QFont>& fonts = drawing.Fonts;
  const std::vector<QFontMetricsF>& metrics = drawing.Metrics;
  // The font and pen are set only when they change from one cell to the next; -1 and the invalid
  // colour match nothing, so the first text sets both.
  int fontInUse = -1;
  QColor inkInUse;

  const double margin = margin_ * s;
  double tableWidth = 0;
  for (int column = 0; column < columns_; ++column) tableWidth += columnWidths_[size_t(column)];
  tableWidth *= s;
  double tableHeight = 0;
  for (int row : plan.Rows) tableHeight += rowHeights_[size_t(row)];
  tableHeight *= s;

  const QColor headerFill = ColourFromColorref(headerFill_);
  if (headerRow_ && !plan.Rows.empty() && plan.Rows.front() == 0) {
    painter.fillRect(QRectF(margin, margin, tableWidth, rowHeights_[0] * s), headerFill);
  }
  if (headerColumn_) {
    painter.fillRect(QRectF(margin, margin, columnWidths_[0] * s, tableHeight), headerFill);
  }
  // One flagged column is enough for the cells of the unflagged ones to get a fill of their own.
  bool someFlagged = false;
  for (int column = 0; column < columns_; ++column) {
    someFlagged = someFlagged || columnRecords_[size_t(column)].Flag != 0;
  }

  const QColor selectionFill = ColourFromArgb(kSelectionFill);
  const QColor selectedText = ColourFromArgb(kSelectedText);
  double y = margin;
  for (int row : plan.Rows) {
    const double rowHeight = rowHeights_[size_t(row)] * s;
    const bool checked = !printing && RowChecked(row);
    const RowColor* rowColor = FindRowColor(row);
    double x = margin;
    for (int column = 0; column < columns_; ++column) {
      const double columnWidth = columnWidths_[size_t(column)] * s;
      const Cell& cell = cells_[size_t(row) * size_t(columns_) + size_t(column)];
      const ColumnRecord& record = columnRecords_[size_t(column)];
      const bool selected = cell.Selected && !printing;
      // Equal colours mean the column has none, as after ResetColors, which sets both to 0.
      const bool columnColours = record.Back != record.Text;
      const QRectF box(x, y, columnWidth, rowHeight);
      // The first match wins: a selected cell, the cell's colours, the column's, a checked row,
      // the row's colour, then the unflagged fill. A cell with its own colours therefore keeps
      // them in a checked row. The ink below follows the same order and has to change with it, or
      // text could take a colour meant for another fill.
      if (selected) {
        painter.fillRect(box, selectionFill);
      } else if (cell.Grid.HasOwnColors()) {
        painter.fillRect(box, ColourFromColorref(cell.Grid.FillColor));
      } else if (columnColours) {
        painter.fillRect(box, ColourFromColorref(record.Back));
      } else if (checked) {
        painter.fillRect(box, selectionFill);
      } else if (rowColor != nullptr) {
        painter.fillRect(box, ColourFromColorref(rowColor->Back));
      } else if (someFlagged && record.Flag == 0 && !IsHeaderCell(row, column)) {
        painter.fillRect(box, ColourFromArgb(kUnflaggedFill));
      }
      if (!cell.Grid.Text.empty()) {
        QColor ink = ColourFromColorref(textColor_);
        if (selected) {
          ink = selectedText;
        } else if (cell.Grid.HasOwnColors()) {
          ink = ColourFromColorref(cell.Grid.TextColor);
        } else if (columnColours) {
          ink = ColourFromColorref(record.Text);
        } else if (checked) {
          ink = selectedText;
        } else if (rowColor != nullptr && rowColor->Text != 0) {
          ink = ColourFromColorref(rowColor->Text);
        }
        const double textWidth = cell.Width * s;
        const double textHeight = cell.Height * s;
        // Text 40 wide in a column of 100 starts 30 in when centred, at the column's edge when
        // left aligned and 60 in when right aligned.
        double left = x + (columnWidth - textWidth) / 2;
        if (cell.Alignment == kAlignLeft) left = x;
        if (cell.Alignment == kAlignRight) left = x + columnWidth - textWidth;
        const QRectF layout(left, y + (rowHeight - textHeight) / 2, textWidth, textHeight);
        if (cell.Font != fontInUse) {
          fontInUse = cell.Font;
          painter.setFont(fonts[size_t(fontInUse)]);
        }
        if (ink != inkInUse) {
          inkInUse = ink;
          painter.setPen(ink);
        }
        // An edge of -1 switches the shortening off; print does not cut text at a window edge.
        DrawCellText(painter, layout, fonts[size_t(fontInUse)], metrics[size_t(fontInUse)], cell,
                     elidedAtEdge_ && !printing ? double(width) : -1.0);
      }
      x += columnWidth;
    }
    y += rowHeight;
  }

  // Lines come after the fills, which would otherwise cover them. Each row draws the line above
  // it, and one more closes the bottom.
  if (gridLines_) {
    const QColor lineColour = ColourFromColorref(lineColor_);
    const QPen thin(lineColour, s);
    const QPen thick(lineColour, 3 * s);
    const double right = margin + tableWidth;
    double top = margin;
    for (int row : plan.Rows) {
      // The lowest entry of the list stays thin: with 0, 3 and 6 listed, the lines above rows 3
      // and 6 are thick.
      const auto place = std::lower_bound(thickLines_.begin(), thickLines_.end(), row);
      const bool isThick =
          place != thickLines_.end() && *place == row && place != thickLines_.begin();
      painter.setPen(isThick ? thick : thin);
      painter.drawLine(QLineF(margin, top, right, top));
      top += rowHeights_[size_t(row)] * s;
    }
    painter.setPen(thin);
    painter.drawLine(QLineF(margin, top, right, top));
    double x = margin;
    painter.drawLine(QLineF(x, margin, x, top));
    for (int column = 0; column < columns_; ++column) {
      x += columnWidths_[size_t(column)] * s;
      painter.drawLine(QLineF(x, margin, x, top));
    }
  }
  painter.restore();
}

// The text centred both ways in its layout box; an empty box centres it on its point, unclipped.
void CTableWindow::DrawCellText(QPainter& painter, const QRectF& layout, const QFont& font,
                                const QFontMetricsF& metrics, const Cell& cell,
                                double edge) const {
  const QString shown = ShownText(font, cell.Grid.Text);
  // Text with line breaks needs Qt's layout; the single-line path below places one baseline only.
  if (shown.contains(u'\n') || shown.contains(u'\r')) {
    const int flags = Qt::AlignCenter | (layout.isEmpty() ? Qt::TextDontClip : 0);
    painter.drawText(layout, flags, shown);
    return;
  }
  const double lineHeight = metrics.ascent() + metrics.descent();
  const double baseline = layout.top() + (layout.height() - lineHeight) / 2 + metrics.ascent();
  if (edge >= 0 && layout.left() < edge && layout.left() + metrics.horizontalAdvance(shown) > edge) {
    // Crossing the window's edge: from the text's left, as much as fits, then an ellipsis;
    // nothing where no character fits before it (an ellipsis alone may be no glyph of the font).
    const QString fitted = metrics.elidedText(shown, Qt::ElideRight, edge - layout.left());
    if (fitted.size() > 1 && metrics.horizontalAdvance(fitted) <= edge - layout.left()) {
      painter.drawText(QPointF(layout.left(), baseline), fitted);
    }
    return;
  }
  // One line: placed as the centred layout places it, without laying it out again. The box
  // of a measured text is its own width; a stretched cell's box is the cell.
  const double advance = autoSize_ ? metrics.horizontalAdvance(shown) : layout.width();
  painter.drawText(QPointF(layout.left() + (layout.width() - advance) / 2, baseline), shown);
}

// Walks the column and row edges until one lies beyond the point. With columns of 50 and 50, no
// margin and scale 2, x = 120 is past 100 but before 200, so column 1. A point right of the table
// counts as the last column; below the last row, Row keeps its default.
CTableWindow::HitCell CTableWindow::HitTest(QPoint point) const {
  if (columns_ <= 0 || rows_ <= 0) return {};
  if (point.x() < 0 || point.y() < 0 || point.x() >= width() || point.y() >= height()) return {};
  double s = 1.0;
  if (!autoSize_ && (LayoutMode() || proportional_ || PrintMode())) {
    s = ScaleFor(width(), height(), contentHeight_);
  }
  HitCell hit;
  double right = margin_;
  hit.Column = columns_ - 1;
  for (int column = 0; column < columns_; ++column) {
    right += columnWidths_[size_t(column)];
    if (point.x() < right * s) {
      hit.Column = column;
      break;
    }
  }
  double bottom = margin_;
  // Planned as for the screen drawing, so scrolled rows are skipped and the row found is the one
  // seen.
  for (int row : PlanRows(-1, -1).Rows) {
    bottom += rowHeights_[size_t(row)];
    if (point.y() < bottom * s) {
      hit.Row = row;
      break;
    }
  }
  return hit;
}

void CTableWindow::mousePressEvent(QMouseEvent* event) {
  // Without click tracking the pressed cell stays unset, and the release then reports a plain
  // column click.
  if (event->button() == Qt::LeftButton && clickTracking_) {
    const HitCell hit = HitTest(event->position().toPoint());
    pressedColumn_ = hit.Column;
    pressedRow_ = hit.Row;
  }
  CBlockWindow::mousePressEvent(event);
}

void CTableWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (gridOwner_ != nullptr) {
      gridOwner_->OnItemMenu(mapToGlobal(event->position().toPoint()), kNoItem);
    }
    // The right button ends a drag too, and the base class does not see this release.
    EndDrag();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const HitCell hit = HitTest(event->position().toPoint());
  const bool onCell = hit.Column >= 0 && hit.Row >= 0;
  if (pressedRow_ < 0 || pressedColumn_ < 0) {
    if (onCell && gridOwner_ != nullptr) gridOwner_->OnColumnClick(id_, hit.Row, hit.Column);
  } else if (onCell && hit.Row == pressedRow_ && hit.Column == pressedColumn_) {
    if (IsHeaderCell(hit.Row, hit.Column)) {
      if (gridOwner_ != nullptr) gridOwner_->OnColumnClick(id_, hit.Row, hit.Column);
    } else {
      ToggleSelected(hit.Row, hit.Column);
      if (gridOwner_ != nullptr) {
        gridOwner_->OnItemClick(id_, hit.Row, hit.Column, IsSelected(hit.Row, hit.Column),
                                GetCellText(hit.Row, hit.Column));
      }
    }
  }
  // Forgotten after each left release, so the next one cannot be matched with an old press.
  pressedRow_ = -1;
  pressedColumn_ = -1;
  CBlockWindow::mouseReleaseEvent(event);
}

void CTableWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const HitCell hit = HitTest(event->position().toPoint());
  // Only the column is tested, and HitTest finds one for every point inside a table that has
  // cells, so the owner also hears of double clicks below the last row.
  if (hit.Column >= 0 && gridOwner_ != nullptr) {
    gridOwner_->OnItemActivate(id_, hit.Row, hit.Column);
  }
}
