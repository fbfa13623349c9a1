// The grid control: cell setters, measuring and stretching, the scroll bar, the scale, the
// drawing rules checked by pixels, printing, hit-testing, clicks and selection, and the
// day-and-month filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/DisplayScale.h"
#include "ui/views/CParentView.h"
#include "ui/blocks/CTableUpdateGuard.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/blocks/DayMonthFilter.h"
#include "ui/drawing/Drawing.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using testsupport::SendMouse;

// QRgb is 0xAARRGGBB, while the colours given to the table have red in the low byte: 0xFF8040
// passed to SetRowColor is expected as 0xFF4080FF in the picture.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kLine = 0xFFC8C8C8;
constexpr QRgb kHeaderFill = 0xFFF5F5F5;
constexpr QRgb kSelectionFill = 0xFF0000B4;
constexpr QRgb kSelectedText = 0xFFFFFFC8;
constexpr QRgb kUnflaggedFill = 0xFFFFFFFA;

std::string Utf8(std::u16string_view text) {
  return QString::fromUtf16(text.data(), text.size()).toStdString();
}

// A view that records the grid's notifications.
class RecordingOwner : public CParentView {
 public:
  bool IsItemChecked(int table, int row, int column) override {
    // The order of the rows is kept so that a test can see how often and in what sequence the
    // table asks. A checked row is asked for through column 0, whatever cell is being drawn.
    asked.push_back(row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(table, 7);
    return checked.count(row) != 0;
  }
  void OnItemClick(int table, int row, int column, bool on, std::u16string_view text) override {
    // Calls are kept as text, so one comparison of vectors checks their number, order and
    // arguments together.
    calls.push_back("click " + std::to_string(table) + " " + std::to_string(row) + " " +
                    std::to_string(column) + " " + (on ? "on" : "off") + " " + Utf8(text));
  }
  void OnItemActivate(int table, int row, int column) override {
    calls.push_back("activate " + std::to_string(table) + " " + std::to_string(row) + " " +
                    std::to_string(column));
  }
  void OnColumnClick(int table, int row, int column) override {
    calls.push_back("column " + std::to_string(table) + " " + std::to_string(row) + " " +
                    std::to_string(column));
  }
  void OnItemMenu(QPoint screen, int item) override {
    calls.push_back("menu " + std::to_string(screen.x()) + " " + std::to_string(screen.y()) + " " +
                    std::to_string(item));
  }

  std::vector<std::string> calls;
  std::set<int> checked;
  std::vector<int> asked;
};

// Drawing is ready for the time of each test.
class Grid : public testing::Test {
 protected:
  // The flag is shared by the whole program, so TearDown puts it back and no test inherits it from
  // another.
  void SetUp() override { SetDrawingReady(true); }
  void TearDown() override { SetDrawingReady(false); }
};

// A table window in a host, with the fonts "Tahoma" 8 pt (0) and 8 pt bold (1), owned by a
// recording view under id 7.
struct Fixture {
  // The host stays hidden unless a test shows it, and a hidden table puts off its drawing. The
  // order of the AddFont calls gives the font numbers used by the cell setters.
  Fixture() {
    host.resize(800, 800);
    table.Create(&host);
    table.SetId(7);
    table.SetOwner(&owner);
    table.AddFont(8, u"Tahoma", false, false);
    table.AddFont(8, u"Tahoma", true, false);
  }
  // rows × columns cells with `text` in each (unmeasured), then AutoSize and a client of the
  // content size.
  void Fill(int rows, int columns, std::u16string_view text = u"0") {
    table.SetGridSize(rows, columns);
    for (int r = 0; r < rows; ++r) {
      // Not measured one by one: the column widths stay 0 here and AutoSize below works them out
      // in one pass.
      for (int c = 0; c < columns; ++c) table.SetCellText(r, c, 0, text, false, 0);
    }
    table.AutoSize();
    Show(table.ContentWidth(), table.ContentHeight());
  }
  // rows × columns cells of "█", the last row "██████" so that every column is wider than
  // the texts above it; then AutoSize and a client of the content size.
  void FillWide(int rows, int columns) {
    table.SetGridSize(rows, columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // The wide last row leaves bare fill on both sides of the centred single blocks above it.
        // The colour tests read the fill near the left edge and the ink in the centre.
        table.SetCellText(r, c, 0, r == rows - 1 ? u"██████" : u"█", false, 0);
      }
    }
    table.AutoSize();
    Show(table.ContentWidth(), table.ContentHeight());
  }
  // Scrolling on, drawn unscaled, with or without a header row.
  void Scrolling(bool headerRow) {
    table.SetScrollBarOn(true);
    table.SetProportional(false);
    table.SetHeaderRow(headerRow);
  }
  void Show(int width, int height) {
    // Qt holds back the resize event of a hidden widget until it is shown, so the table is also
    // told its size directly.
    table.resize(width, height);
    table.Resize(width, height);
  }
  QRgb Pixel(int x, int y) const { return table.Cells().empty() ? 0 : Image().pixel(x, y); }
  // BackBuffer() is not const because reading it carries out a drawing that is still waiting. The
  // reference is to the live buffer; a test that draws again and compares must take a copy first.
  const QImage& Image() const { return const_cast<CTableWindow&>(table).BackBuffer().ArgbImage(); }
  // Left edge of a column and top of a row at scale 1, without scrolling.
  int ColumnX(int column) const {
    // Passing the number of columns gives the right edge of the last one, as the line and hit
    // tests use it; RowY works the same way for the closing line.
    int x = table.Margin();
    for (int c = 0; c < column; ++c) x += table.ColumnWidths()[c];
    return x;
  }
  int RowY(int row) const {
    int y = table.Margin();
    for (int r = 0; r < row; ++r) y += table.RowHeights()[r];
    return y;
  }
  QPoint CellCentre(int row, int column) const {
    return {ColumnX(column) + table.ColumnWidths()[column] / 2,
            RowY(row) + table.RowHeights()[row] / 2};
  }

  // Members are destroyed in reverse order, so the table goes first, while its owner and its
  // parent widget still exist. With the host declared last, the host would delete a child that is
  // a member and not on the heap.
  RecordingOwner owner;
  QWidget host;
  CTableWindow table;
};

QSizeF Measured(std::u16string_view text, bool bold = false) {
  // The same face, size and weight as the fixture's fonts 0 and 1, measured apart from the table,
  // to give the expected cell sizes.
  return MeasureString(MakeFont(u"Tahoma", 8, bold ? kFontBold : 0, false), text);
}

TEST_F(Grid, EmptyTablesDrawNothingAndHitNothing) {
  for (const auto& [rows, columns] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
    Fixture f;
    f.table.SetGridSize(rows, columns);
    f.Show(100, 80);
    COstrelDC dc;
    ASSERT_TRUE(dc.CreateSurface(100, 80));
    // An unusual colour, so that even a white background painted by the table would be noticed.
    dc.Fill(0xFF102030);
    f.table.Draw(dc, 100, 80, -1, -1);
    f.table.DrawForPrint(dc, 100, 80, -1, -1);
    const QImage& image = dc.ArgbImage();
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) ASSERT_EQ(image.pixel(x, y), 0xFF102030u) << rows << columns;
    }
    for (QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(99, 79)}) {
      const CTableWindow::HitCell hit = f.table.HitTest(p);
      EXPECT_EQ(hit.Column, -1);
      EXPECT_EQ(hit.Row, -1);
    }
  }
}

TEST_F(Grid, NothingIsMeasuredOrDrawnBeforeDrawingIsReady) {
  Fixture f;
  f.Fill(2, 2);
  SetDrawingReady(false);
  // Ten wide letters with measuring asked for. If they were measured, this cell would be wider
  // than its neighbour, which still has the width of "0".
  f.table.SetCellText(0, 0, 0, u"ШШШШШШШШШШ", true, 0);
  EXPECT_EQ(f.table.CellAt(0, 0).Width, f.table.CellAt(0, 1).Width);
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(50, 50));
  dc.Fill(0xFF000000);
  f.table.Draw(dc, 50, 50, -1, -1);
  EXPECT_EQ(dc.ArgbImage().pixel(2, 2), 0xFF000000u);
}

struct SetterCase {
  const char* name;
  // Acts on a fresh table of 3 rows and 4 columns; check then sees the same table as const.
  std::function<void(CTableWindow&)> act;
  std::function<void(const CTableWindow&)> check;
};

TEST_F(Grid, Setters) {
  // The SetCellData case keeps the address of this variable, so it is declared outside the cases
  // and outlives them.
  int token = 0;
  const std::vector<SetterCase> cases = {
      {"SetCellText measured",
       [](CTableWindow& t) { t.SetCellText(1, 2, 1, u"Луна", true, CTableWindow::kAlignLeft); },
       [](const CTableWindow& t) {
         const CTableWindow::Cell& cell = t.CellAt(1, 2);
         EXPECT_EQ(cell.Grid.Text, u"Луна");
         EXPECT_EQ(cell.Font, 1);
         EXPECT_EQ(cell.Alignment, CTableWindow::kAlignLeft);
         EXPECT_FLOAT_EQ(cell.Width, float(Measured(u"Луна", true).width()));
         EXPECT_FLOAT_EQ(cell.Height, float(Measured(u"Луна", true).height()));
         // The measured size is cut to an integer and 2 pixels are added: a text 30.7 wide makes a
         // column of 32.
         EXPECT_EQ(t.ColumnWidths()[2], int(cell.Width) + 2);
         EXPECT_EQ(t.RowHeights()[1], int(cell.Height) + 2);
       }},
      {"SetCellText unmeasured",
       [](CTableWindow& t) { t.SetCellText(1, 2, 0, u"Луна", false, CTableWindow::kAlignRight); },
       [](const CTableWindow& t) {
         // Without measuring, the cell knows its own size but the column and the content stay at 0
         // until something measures them.
         EXPECT_FLOAT_EQ(t.CellAt(1, 2).Width, float(Measured(u"Луна").width()));
         EXPECT_EQ(t.CellAt(1, 2).Alignment, CTableWindow::kAlignRight);
         EXPECT_EQ(t.ColumnWidths()[2], 0);
         EXPECT_EQ(t.ContentWidth(), 0);
       }},
      {"SetCellNumber",
       [](CTableWindow& t) {
         // The left alignment is set first to show that SetCellNumber replaces it with centring.
         t.SetCellText(0, 0, 0, u"x", false, CTableWindow::kAlignLeft);
         t.SetCellNumber(0, 0, 1, -42, true);
       },
       [](const CTableWindow& t) {
         EXPECT_EQ(t.GetCellText(0, 0), u"-42");
         EXPECT_EQ(t.CellAt(0, 0).Alignment, CTableWindow::kAlignCentre);
         EXPECT_EQ(t.CellAt(0, 0).Font, 1);
         EXPECT_EQ(t.ColumnWidths()[0], int(Measured(u"-42", true).width()) + 2);
       }},
      {"SetCellChar", [](CTableWindow& t) { t.SetCellChar(2, 3, 1, u'Ж'); },
       [](const CTableWindow& t) {
         EXPECT_EQ(t.GetCellText(2, 3), u"Ж");
         EXPECT_EQ(t.CellAt(2, 3).Font, 1);
         EXPECT_EQ(t.ColumnWidths()[3], int(Measured(u"Ж", true).width()) + 2);
       }},
      {"ClearCell",
       [](CTableWindow& t) {
         t.SetCellText(1, 1, 0, u"Марс", true, 1);
         t.SetCellColors(1, 1, 0x112233, 0x445566, false);
         t.SetSelected(1, 1, true);
         t.SetCellData(1, 1, &t, 5);
         t.ClearCell(1, 1);
       },
       [](const CTableWindow& table) {
         const CTableWindow::Cell& cell = table.CellAt(1, 1);
         EXPECT_EQ(cell.Grid.Text, u"");
         EXPECT_EQ(cell.Grid.FillColor, 0u);
         EXPECT_EQ(cell.Grid.TextColor, 0u);
         EXPECT_FALSE(cell.Selected);
         EXPECT_EQ(cell.Width, 0.0f);
         EXPECT_EQ(table.GetCellData(1, 1).Value, 5);  // the owner's data stays
       }},
      {"SetCellColors", [](CTableWindow& t) { t.SetCellColors(2, 0, 0xFFFFFF, 0x0000FF, true); },
       [](const CTableWindow& t) {
         EXPECT_EQ(t.CellAt(2, 0).Grid.FillColor, 0xFFFFFFu);
         EXPECT_EQ(t.CellAt(2, 0).Grid.TextColor, 0x0000FFu);
         EXPECT_TRUE(t.CellAt(2, 0).Grid.HasOwnColors());
       }},
      {"ResetColors",
       [](CTableWindow& t) {
         t.SetCellColors(0, 1, 0x10, 0x20, false);
         t.SetColumnRecord(2, 1, 0x30, 0x40);
         t.SetRowColor(1, 0x50);
         t.ResetColors();
       },
       [](const CTableWindow& t) {
         EXPECT_EQ(t.CellAt(0, 1).Grid.FillColor, 0u);
         EXPECT_EQ(t.CellAt(0, 1).Grid.TextColor, 0u);
         EXPECT_EQ(t.ColumnAt(2).Back, 0u);
         EXPECT_EQ(t.ColumnAt(2).Text, 0u);
         // The flag is not a colour and survives the reset.
         EXPECT_EQ(t.ColumnAt(2).Flag, 1);
         EXPECT_TRUE(t.RowColors().empty());
       }},
      {"SetRowColor",
       [](CTableWindow& t) {
         // The entries are kept sorted by row, and setting row 2 again replaces its colour without
         // a second entry. Rows 5 and 9 are taken although the table has 3 rows.
         for (int row : {5, 2, 9}) t.SetRowColor(row, 0x100 + uint32_t(row));
         t.SetRowColor(2, 0xABCDEF);
       },
       [](const CTableWindow& t) {
         ASSERT_EQ(t.RowColors().size(), 3u);
         const int rows[] = {2, 5, 9};
         const uint32_t backs[] = {0xABCDEF, 0x105, 0x109};
         for (int i = 0; i < 3; ++i) {
           EXPECT_EQ(t.RowColors()[i].Row, rows[i]);
           EXPECT_EQ(t.RowColors()[i].Back, backs[i]);
           EXPECT_EQ(t.RowColors()[i].Text, 0u);
         }
       }},
      {"AddThickLine",
       [](CTableWindow& t) {
         // Given out of order and twice; the list stays sorted without duplicates. As with row
         // colours, the row is not checked against the table's size.
         for (int row : {5, 1, 9, 5, 1}) t.AddThickLine(row);
       },
       [](const CTableWindow& t) {
         EXPECT_EQ(t.ThickLines(), (std::vector<int>{1, 5, 9}));
       }},
      {"ClearThickLines",
       [](CTableWindow& t) {
         t.AddThickLine(3);
         t.ClearThickLines();
       },
       [](const CTableWindow& t) { EXPECT_TRUE(t.ThickLines().empty()); }},
      {"SetCellData", [&token](CTableWindow& t) { t.SetCellData(2, 3, &token, -77); },
       [&token](const CTableWindow& t) {
         EXPECT_EQ(t.GetCellData(2, 3).Pointer, &token);
         EXPECT_EQ(t.GetCellData(2, 3).Value, -77);
         EXPECT_EQ(t.GetCellData(0, 0).Pointer, nullptr);
         EXPECT_EQ(t.GetCellData(0, 0).Value, 0);
       }},
      {"GetCellText without text", [](CTableWindow&) {},
       [](const CTableWindow& t) { EXPECT_EQ(t.GetCellText(1, 1), u""); }},
      {"IsSelected", [](CTableWindow& t) { t.SetSelected(0, 2, true); },
       [](const CTableWindow& t) {
         EXPECT_TRUE(t.IsSelected(0, 2));
         EXPECT_FALSE(t.IsSelected(0, 1));
       }},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so no setting leaks into the next one.
    Fixture f;
    f.table.SetGridSize(3, 4);
    c.act(f.table);
    c.check(f.table);
  }
  // The first argument lands in the highest byte, and the function can be evaluated at compile
  // time.
  static_assert(CTableWindow::PackRgb(1, 2, 3) == 0x010203);
  EXPECT_EQ(CTableWindow::PackRgb(255, 0, 128), 0xFF0080u);
}

TEST_F(Grid, CellsOutsideTheTableRaiseTheInvalidArgumentError) {
  Fixture f;
  f.table.SetGridSize(3, 4);
  // Just past each end of both ranges, and one pair far outside.
  const std::pair<int, int> outside[] = {{3, 0}, {-1, 0}, {0, 4}, {0, -1}, {99, 99}};
  for (const auto& [r, c] : outside) {
    SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
    EXPECT_THROW(f.table.SetCellText(r, c, 0, u"a", true, 0), std::invalid_argument);
    EXPECT_THROW(f.table.SetCellNumber(r, c, 0, 1, true), std::invalid_argument);
    EXPECT_THROW(f.table.SetCellChar(r, c, 0, u'a'), std::invalid_argument);
    EXPECT_THROW(f.table.ClearCell(r, c), std::invalid_argument);
    EXPECT_THROW(f.table.SetCellColors(r, c, 1, 2, true), std::invalid_argument);
    EXPECT_THROW(f.table.SetCellData(r, c, nullptr, 1), std::invalid_argument);
    EXPECT_THROW(f.table.GetCellData(r, c), std::invalid_argument);
    EXPECT_THROW(f.table.GetCellText(r, c), std::invalid_argument);
    EXPECT_THROW(f.table.IsSelected(r, c), std::invalid_argument);
    EXPECT_THROW(f.table.ToggleSelected(r, c), std::invalid_argument);
    EXPECT_THROW(f.table.MeasureCell(r, c, true), std::invalid_argument);
    // The exception among these calls: a selection outside the table is dropped in silence, as
    // checked again below.
    EXPECT_NO_THROW(f.table.SetSelected(r, c, true));
  }
  // Two fonts were added, so 1 is the last valid font number.
  EXPECT_THROW(f.table.SetCellText(0, 0, 2, u"a", true, 0), std::invalid_argument);
  // With 4 columns the last valid column is 3, although ColumnWidths() has one entry more.
  EXPECT_THROW(f.table.SetColumnRecord(4, 1, 0, 0), std::invalid_argument);
  // SetSelected outside changed nothing, in cell and in row mode.
  f.table.SetRowMode(true);
  f.table.SetSelected(3, 0, true);
  EXPECT_TRUE(f.table.SelectedRows().empty());
  for (const CTableWindow::Cell& cell : f.table.Cells()) EXPECT_FALSE(cell.Selected);
}

TEST_F(Grid, MeasuringGrowsColumnsAndRows) {
  Fixture f;
  f.table.SetGridSize(2, 3);
  f.table.SetCellText(0, 0, 0, u"Юпитер", true, 0);
  f.table.SetCellText(1, 0, 1, u"Уран", true, 0);
  f.table.SetCellText(1, 2, 0, u"ш", true, 0);
  const QSizeF wide = Measured(u"Юпитер");
  const QSizeF bold = Measured(u"Уран", true);
  const QSizeF small = Measured(u"ш");
  // A column takes its widest cell. Both texts are cut to integers before the comparison, and the
  // 2 pixels are added once.
  const int column0 = std::max(int(wide.width()), int(bold.width())) + 2;
  // The list has one entry more than the table has columns, and it stays 0; the row heights below
  // are built alike.
  EXPECT_EQ(f.table.ColumnWidths(), (std::vector<int>{column0, 0, int(small.width()) + 2, 0}));
  const int row0 = int(wide.height()) + 2;
  const int row1 = std::max(int(bold.height()), int(small.height())) + 2;
  EXPECT_EQ(f.table.RowHeights(), (std::vector<int>{row0, row1, 0}));
  // The columns plus 4, which is the margin of 2 pixels on both sides.
  EXPECT_EQ(f.table.ContentWidth(), column0 + int(small.width()) + 2 + 4);
  EXPECT_EQ(f.table.ContentHeight(), row0 + row1 + 4);

  // A cell without text measures 0; growth never shrinks, but the totals are summed again.
  const int contentWidth = f.table.ContentWidth();
  // A wrong total is planted so that the checks below can tell a fresh sum from a value left
  // alone.
  f.table.SetContentSize(1, 1);
  f.table.ClearCell(0, 0);
  EXPECT_EQ(f.table.CellAt(0, 0).Width, 0.0f);
  EXPECT_EQ(f.table.CellAt(0, 0).Height, 0.0f);
  EXPECT_EQ(f.table.ColumnWidths()[0], column0);
  EXPECT_EQ(f.table.ContentWidth(), contentWidth);
  EXPECT_EQ(f.table.ContentHeight(), row0 + row1 + 4);

  // AutoSize starts from nothing: column 0 now fits "Уран" and row 0 is empty.
  f.table.AutoSize();
  EXPECT_EQ(f.table.ColumnWidths(),
            (std::vector<int>{int(bold.width()) + 2, 0, int(small.width()) + 2, 0}));
  EXPECT_EQ(f.table.RowHeights(), (std::vector<int>{0, row1, 0}));
  // The first 4 is the 2 pixels added to each of the two filled columns, the second the margins.
  EXPECT_EQ(f.table.ContentWidth(), int(bold.width()) + int(small.width()) + 4 + 4);
  EXPECT_EQ(f.table.ContentHeight(), row1 + 4);
}

// A fill of measured and grown texts, colours and selection, as the record view makes it.
void FillMixed(CTableWindow& table) {
  table.SetCellText(0, 0, 0, u"Юпитер", true, CTableWindow::kAlignLeft);
  table.SetCellChar(1, 1, 1, u'Ж');
  table.SetCellNumber(2, 2, 0, 1234, true);
  table.SetCellColors(1, 0, 0x00FF0000, 0x0000FF00, true);
  // Set without measuring, so its width enters the column through the AutoSize at the end.
  table.SetCellText(2, 0, 1, u"Уран", false, CTableWindow::kAlignRight);
  table.ClearCell(0, 2);
  table.SetSelected(2, 1, true);
  table.AutoSize();
}

TEST_F(Grid, AHiddenTableDrawsOnceWhenItIsReadOrPainted) {
  Fixture shown;
  shown.host.show();
  Fixture read;
  Fixture painted;
  // Two tables of one host waiting together are drawn when the host shows.
  CTableWindow beside;
  beside.Create(&painted.host);
  beside.AddFont(8, u"Tahoma", false, false);
  for (Fixture* f : {&shown, &read, &painted}) {
    f->table.SetGridSize(3, 3);
    f->Show(300, 120);
    FillMixed(f->table);
  }
  beside.SetGridSize(2, 2);
  beside.SetCellText(0, 0, 0, u"42", true, 0);
  beside.resize(100, 60);
  // Resized and filled cell by cell: the shown table drew each time, the hidden ones not yet.
  EXPECT_GT(shown.table.RedrawCount(), 1);
  for (const CTableWindow* table : {&read.table, &painted.table, &beside}) {
    EXPECT_EQ(table->RedrawCount(), 0);
  }

  // Reading the buffer triggers the drawing that was waiting. The second read finds nothing
  // waiting, so the count stays at 1.
  EXPECT_EQ(read.Image(), shown.Image());
  EXPECT_EQ(read.table.RedrawCount(), 1);
  EXPECT_EQ(read.Image(), shown.Image());
  EXPECT_EQ(read.table.RedrawCount(), 1);

  painted.host.show();
  // Showing the host queues paint events; the tables draw when these are handled here.
  QApplication::processEvents();
  EXPECT_EQ(painted.table.RedrawCount(), 1);
  EXPECT_EQ(beside.RedrawCount(), 1);
  EXPECT_EQ(painted.Image(), shown.Image());
  // The picture was already drawn by the paint, so reading it just above added no second drawing.
  EXPECT_EQ(painted.table.RedrawCount(), 1);
  const QImage& besideImage = beside.BackBuffer().ArgbImage();
  // A count of 1 could also come from drawing an empty table, so at least one pixel that is not
  // white is looked for.
  bool inked = false;
  for (int y = 0; y < besideImage.height() && !inked; ++y) {
    for (int x = 0; x < besideImage.width() && !inked; ++x) inked = besideImage.pixel(x, y) != kWhite;
  }
  EXPECT_TRUE(inked);
}

TEST_F(Grid, AnUpdateGuardDrawsOnceWithTheSamePixels) {
  for (const bool stretch : {false, true}) {
    SCOPED_TRACE(stretch ? "stretched" : "measured");
    Fixture plain;
    Fixture held;
    for (Fixture* f : {&plain, &held}) {
      f->host.show();  // a hidden table draws when it is painted
      f->table.SetStretch(stretch);
      f->table.SetGridSize(3, 3);
      f->Show(300, 120);
    }
    FillMixed(plain.table);
    // Showing and resizing have drawn already, so the guard is measured by the difference.
    const int64_t before = held.table.RedrawCount();
    {
      // Guards nest: the end of the inner one leaves the table held, and the one drawing comes
      // when the outer one ends.
      const CTableUpdateGuard outer(held.table);
      {
        const CTableUpdateGuard inner(held.table);
        FillMixed(held.table);
      }
      EXPECT_EQ(held.table.RedrawCount(), before);
      held.table.SetCellText(0, 1, 0, u"", true, 0);
      // The plain table gets the same last change, or the comparison of the pictures would fail
      // for the wrong reason.
      plain.table.SetCellText(0, 1, 0, u"", true, 0);
    }
    EXPECT_EQ(held.table.RedrawCount(), before + 1);
    EXPECT_EQ(held.table.ColumnWidths(), plain.table.ColumnWidths());
    EXPECT_EQ(held.table.RowHeights(), plain.table.RowHeights());
    EXPECT_EQ(held.table.ContentWidth(), plain.table.ContentWidth());
    EXPECT_EQ(held.table.ContentHeight(), plain.table.ContentHeight());
    EXPECT_EQ(held.Image(), plain.Image());

    // Nothing asked for a redraw: none at the end either; an unmatched end changes nothing.
    { const CTableUpdateGuard idle(held.table); }
    // An end without a begin must not upset the count of open updates; the Redraw after it still
    // draws exactly once.
    held.table.EndUpdate();
    EXPECT_EQ(held.table.RedrawCount(), before + 1);
    held.table.Redraw();
    EXPECT_EQ(held.table.RedrawCount(), before + 2);
  }
}

// Bounding box of the pixels in `box` that differ from white.
QRect InkBox(const QImage& image, QRect box) {
  // A null rectangle united with another gives the other one, so the first pixel found starts the
  // box, and a box without ink comes back empty.
  QRect ink;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      // The box may reach past the picture. In the stretch test the last column covers x 302 to
      // 351 while the picture ends at 349.
      if (x < image.width() && y < image.height() && image.pixel(x, y) != kWhite) {
        ink |= QRect(x, y, 1, 1);
      }
    }
  }
  return ink;
}

TEST_F(Grid, StretchSharesTheClientAndCentresEveryText) {
  Fixture f;
  f.table.SetStretch(true);
  f.table.SetGridLines(false);
  f.table.SetProportional(false);
  f.table.SetGridSize(6, 7);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      // Numbers run from 1 to 42 as in a month grid; one and two digits have different widths,
      // which makes wrong centring visible.
      const int day = r * 7 + c + 1;
      f.table.SetCellNumber(r, c, 0, day, false);
      f.table.SetCellData(r, c, nullptr, day);
    }
  }
  f.Show(350, 240);
  f.table.AutoSize();
  // 350 / 7 = 50 and 240 / 6 = 40. The shares cover the whole client without taking off the
  // margins, and the extra entry at the end stays 0.
  EXPECT_EQ(f.table.ColumnWidths(), (std::vector<int>{50, 50, 50, 50, 50, 50, 50, 0}));
  EXPECT_EQ(f.table.RowHeights(), (std::vector<int>{40, 40, 40, 40, 40, 40, 0}));
  for (const CTableWindow::Cell& cell : f.table.Cells()) {
    // After stretching, a cell's size is its share of the client and no longer the size of its
    // text.
    EXPECT_EQ(cell.Width, 50.0f);
    EXPECT_EQ(cell.Height, 40.0f);
  }
  EXPECT_FALSE(f.table.ScrollBar()->isVisibleTo(&f.table));
  const QImage& image = f.Image();
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const QRect cell(2 + 50 * c, 2 + 40 * r, 50, 40);
      const QRect ink = InkBox(image, cell);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_TRUE(cell.contains(ink));
      // QRect::right() and bottom() are the last pixels inside, so 1 is added before halving. Ink
      // from 20 to 29 has its centre at 25.
      const QPointF inkCentre((ink.left() + ink.right() + 1) / 2.0,
                              (ink.top() + ink.bottom() + 1) / 2.0);
      EXPECT_NEAR(inkCentre.x(), cell.left() + 25.0, 1.5);
      EXPECT_NEAR(inkCentre.y(), cell.top() + 20.0, 1.5);
    }
  }
  // Measuring in stretch mode keeps the shares and takes the client as the content.
  f.table.SetContentSize(1, 1);
  // A text far wider than 50 pixels: outside stretch mode it would widen column 0 and the content.
  f.table.SetCellText(0, 0, 0, u"ШШШШШШШШШШШШ", true, 0);
  EXPECT_EQ(f.table.ColumnWidths()[0], 50);
  EXPECT_EQ(f.table.ContentWidth(), 350);
  EXPECT_EQ(f.table.ContentHeight(), 240);
}

TEST_F(Grid, TextsSitByTheirAlignment) {
  Fixture f;
  f.table.SetProportional(false);
  f.table.SetGridLines(false);
  f.table.SetGridSize(4, 1);
  f.table.SetCellText(0, 0, 0, u"█", false, CTableWindow::kAlignLeft);
  f.table.SetCellText(1, 0, 0, u"█", false, CTableWindow::kAlignCentre);
  f.table.SetCellText(2, 0, 0, u"█", false, CTableWindow::kAlignRight);
  // The long text sets the column width, which leaves the single blocks above it room to move.
  f.table.SetCellText(3, 0, 0, u"ШШШШШШШШШШ", false, CTableWindow::kAlignLeft);
  f.table.AutoSize();
  f.Show(f.table.ContentWidth(), f.table.ContentHeight());
  const int width = f.table.ColumnWidths()[0];
  const double glyph = f.table.CellAt(0, 0).Width;
  // The block character fills its own width, so the edges of the ink show where the text was
  // placed: at 0, at half the spare room and at the full spare room.
  const double lefts[] = {0, (width - glyph) / 2, width - glyph};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QRect cell(f.ColumnX(0), f.RowY(row), width, f.table.RowHeights()[row]);
    const QRect ink = InkBox(f.Image(), cell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), cell.left() + lefts[row], 1.5);
    EXPECT_NEAR(ink.right() + 1, cell.left() + lefts[row] + glyph, 1.5);
  }
}

// A label and a text after it, left aligned without grid lines, the window's right edge
// `cut(f)` pixels from its left.
void ShowCutRow(Fixture& f, bool elided, std::u16string_view label, std::u16string_view text,
                const std::function<int(Fixture&)>& cut) {
  f.table.SetProportional(false);
  f.table.SetGridLines(false);
  f.table.SetElidedAtEdge(elided);
  f.table.SetGridSize(1, 2);
  f.table.SetCellText(0, 0, 0, label, false, CTableWindow::kAlignLeft);
  f.table.SetCellText(0, 1, 0, text, false, CTableWindow::kAlignLeft);
  f.table.AutoSize();
  // The edge is asked for after AutoSize, because the callback reads column widths that do not
  // exist earlier.
  f.Show(cut(f), f.table.ContentHeight());
}

TEST_F(Grid, ATextCrossingTheRightEdgeEndsInAnEllipsisWhenAskedFor) {
  for (bool elided : {false, true}) {
    SCOPED_TRACE(elided);
    Fixture f;
    ShowCutRow(f, elided, u"Лунный день:", u"ШШШШШШШШШШШШШШШШШШШШ", [](Fixture& g) {
      // Half of the long text is cut off, and 3 more pixels put the edge inside a letter and not
      // between two.
      return g.ColumnX(1) + g.table.ColumnWidths()[1] / 2 + 3;  // within a letter
    });
    const int edge = f.table.width();
    const QRect first(f.ColumnX(0), f.RowY(0), f.table.ColumnWidths()[0], f.table.RowHeights()[0]);
    EXPECT_FALSE(InkBox(f.Image(), first).isEmpty());
    // The last ellipsis width before the edge: only the dots low in the line, no cut letter.
    const int dots = int(std::ceil(Measured(u"…").width()));
    // Just the upper half of the row is examined. The dots of an ellipsis sit on the baseline, so
    // this area is blank when the text was shortened and holds parts of letters when it was simply
    // cut.
    const QRect last(edge - dots + 1, f.RowY(0), dots - 2, f.table.RowHeights()[0] / 2);
    EXPECT_EQ(InkBox(f.Image(), last).isEmpty(), elided);
  }
  // A single letter crossing the edge: no room for it and its ellipsis, nothing drawn.
  for (bool elided : {false, true}) {
    SCOPED_TRACE(elided);
    Fixture f;
    ShowCutRow(f, elided, u"День:", u"Ш", [](Fixture& g) {
      // Half a letter of room, less than the letter and its ellipsis need.
      return g.ColumnX(1) + int(Measured(u"Ш").width()) / 2;
    });
    const QRect cut(f.ColumnX(1), f.RowY(0), f.table.width() - f.ColumnX(1),
                    f.table.RowHeights()[0]);
    EXPECT_EQ(InkBox(f.Image(), cut).isEmpty(), elided);
  }
}

struct ScrollBarCase {
  const char* name;
  int width;
  int height;
  bool stretch;
  bool print;
  bool layout;
  bool shown;
};

TEST_F(Grid, ScrollBarFollowsTheSize) {
  const ScrollBarCase cases[] = {
      {"short", 300, 100, false, false, false, true},
      {"narrow", 0, 100, false, false, false, true},        // 0: content width + 5
      {"tall enough", 300, 0, false, false, false, false},  // 0: the content height
      {"stretch", 300, 100, true, false, false, false},
      {"print", 300, 100, false, true, false, false},
      {"page layout", 300, 100, false, false, true, false},
  };
  for (const ScrollBarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Scrolling(true);
    f.Fill(30, 3, u"Ш");
    // A shown bar with a position beyond everything, to see it cut or cleared.
    f.Show(300, 60);
    ASSERT_TRUE(f.table.ScrollBarShown());
    // The 60-pixel window gives the largest position; the taller windows of the cases have a
    // smaller maximum, so the position has to be cut.
    f.table.OnVScroll(CTableWindow::kBottom, 0);
    ASSERT_GT(f.table.ScrollPosition(), 0);
    const int oldPosition = f.table.ScrollPosition();

    const int rowHeight = f.table.RowHeights()[0];
    const int contentWidth = f.table.ContentWidth();
    const int contentHeight = f.table.ContentHeight();
    ASSERT_EQ(contentHeight, 30 * rowHeight + 4);
    const int width = c.width != 0 ? c.width : contentWidth + 5;
    const int height = c.height != 0 ? c.height : contentHeight;
    // The modes are set before Show, which lays the table out again under them.
    f.table.SetStretch(c.stretch);
    f.table.SetPrintMode(c.print);
    f.table.SetSizingEnabled(c.layout);
    f.Show(width, height);
    EXPECT_EQ(f.table.ScrollBarShown(), c.shown);
    EXPECT_EQ(f.table.ScrollBar()->isVisibleTo(&f.table), c.shown);
    if (!c.shown) {
      // Hiding the bar must also reset the position, or the table would stay scrolled with no way
      // to scroll back.
      EXPECT_EQ(f.table.ScrollPosition(), 0);
      EXPECT_EQ(f.table.ScrollMaximum(), 0);
      EXPECT_EQ(f.table.PageSize(), 0);
      continue;
    }
    // The header row stays in place and takes one row off the page. With rows of 15 pixels, 100 /
    // 15 - 1 gives a page of 5.
    EXPECT_EQ(f.table.PageSize(), height / rowHeight - 1);
    // The number of rows minus those that fit, by the share of the content that is visible. With
    // rows of 15 pixels the content is 454 high, 30 / 454 * 100 = 6.6 counts as 6, and the maximum
    // is 24.
    const int maximum = 30 - int(30.0 / contentHeight * height);
    EXPECT_EQ(f.table.ScrollMaximum(), maximum);
    // Makes sure that the case really tests the cut: the old position must lie beyond the new
    // maximum.
    EXPECT_LT(maximum, oldPosition);
    EXPECT_EQ(f.table.ScrollPosition(), maximum);  // cut to the new maximum
    EXPECT_EQ(f.table.ScrollBar()->maximum(), maximum);
    const int barWidth = DpiScaleX(16);
    // The bar stands right after the content when both fit, else at the window's right edge, over
    // the content. In the narrow case with a 16-pixel bar, x is the content width + 5 - 16.
    const int x = contentWidth + barWidth <= width ? contentWidth : width - barWidth;
    EXPECT_EQ(f.table.ScrollBar()->geometry(), QRect(x, 2, barWidth, height - 2));
    // Requests stay within 0 .. maximum.
    f.table.OnVScroll(CTableWindow::kThumbPosition, maximum + 50);
    EXPECT_EQ(f.table.ScrollPosition(), maximum);
    f.table.OnVScroll(CTableWindow::kThumbTrack, -3);
    EXPECT_EQ(f.table.ScrollPosition(), 0);
    f.table.OnVScroll(CTableWindow::kPageDown, 0);
    // From position 0 one page down moves by a page, or less when the maximum comes first.
    EXPECT_EQ(f.table.ScrollPosition(), std::min(maximum, f.table.PageSize()));
  }
}

TEST_F(Grid, WithoutAHeaderRowThePageIsTheWholeHeight) {
  Fixture f;
  f.Scrolling(false);
  f.Fill(20, 2, u"Ш");
  f.Show(200, 70);
  ASSERT_TRUE(f.table.ScrollBarShown());
  // No row is taken off here: 70 pixels and rows of 15 give a page of 4.
  EXPECT_EQ(f.table.PageSize(), 70 / f.table.RowHeights()[0]);
}

TEST_F(Grid, AnEmptyFirstRowShowsNoScrollBar) {
  Fixture f;
  f.Scrolling(true);
  f.table.SetGridSize(20, 2);
  // Rows 1 to 19 are filled, so the content is far taller than the 40-pixel window. Thus it is the
  // empty first row that keeps the bar away; its height is the divisor of the page size, and here
  // it is 0.
  for (int r = 1; r < 20; ++r) f.table.SetCellText(r, 0, 0, u"Ш", false, 0);
  f.table.AutoSize();
  ASSERT_EQ(f.table.RowHeights()[0], 0);
  f.Show(200, 40);
  EXPECT_FALSE(f.table.ScrollBarShown());
  EXPECT_FALSE(f.table.ScrollBar()->isVisibleTo(&f.table));
  EXPECT_EQ(f.table.ScrollPosition(), 0);
  EXPECT_EQ(f.table.ScrollMaximum(), 0);
  EXPECT_EQ(f.table.PageSize(), 0);
}

// A 3 × 3 table of "█" cells; cell (1, 1) is the one the cases look at.
struct ColourCase {
  const char* name;
  std::function<void(CTableWindow&, RecordingOwner&)> set;
  int row;
  int column;
  QRgb back;  // the cell's fill
  QRgb ink;   // its text
  // When set, the cell is drawn by DrawForPrint into a separate surface instead of being read from
  // the window.
  bool print = false;
};

TEST_F(Grid, BackgroundAndTextFollowTheirRules) {
  // Together the cases fix the order in which colours win: the selected cell, the cell's own
  // colours, the column's colours, the selected or checked row, the row colour, then the fill for
  // unflagged columns. Two equal colours count as not set.
  const ColourCase cases[] = {
      {"plain", [](CTableWindow&, RecordingOwner&) {}, 1, 1, kWhite, 0xFF000000},
      {"default text colour", [](CTableWindow& t, RecordingOwner&) { t.SetTextColor(0x00FF00); }, 1,
       1, kWhite, 0xFF00FF00},
      {"selected cell", [](CTableWindow& t, RecordingOwner&) { t.SetSelected(1, 1, true); }, 1, 1,
       kSelectionFill, kSelectedText},
      {"selected over own colours",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetCellColors(1, 1, 0x00FF00, 0xFF0000, false);
         t.SetSelected(1, 1, true);
       },
       1, 1, kSelectionFill, kSelectedText},
      {"white fill, red text",
       [](CTableWindow& t, RecordingOwner&) { t.SetCellColors(1, 1, 0xFFFFFF, 0x0000FF, true); }, 1,
       1, kWhite, 0xFFFF0000},
      {"equal colours are none",
       [](CTableWindow& t, RecordingOwner&) { t.SetCellColors(1, 1, 0x0000FF, 0x0000FF, true); }, 1,
       1, kWhite, 0xFF000000},
      {"own colours over the column's",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetColumnRecord(1, 0, 0x00FFFF, 0xFF00FF);
         // Red is in the low byte, so 0x00FF00 and 0xFF0000 mean a green fill and a blue text.
         t.SetCellColors(1, 1, 0x00FF00, 0xFF0000, false);
       },
       1, 1, 0xFF00FF00, 0xFF0000FF},
      {"column colours",
       [](CTableWindow& t, RecordingOwner&) { t.SetColumnRecord(1, 0, 0x00FFFF, 0xFF00FF); }, 1, 1,
       0xFFFFFF00, 0xFFFF00FF},
      {"column colours over a checked row",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetRowMode(true);
         t.SetSelected(1, 0, true);
         t.SetColumnRecord(1, 0, 0x00FFFF, 0xFF00FF);
       },
       1, 1, 0xFFFFFF00, 0xFFFF00FF},
      {"row selected in row mode",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetRowMode(true);
         // Selected through column 2 while column 1 is examined: in row mode the whole row takes
         // the selection colours.
         t.SetSelected(1, 2, true);
       },
       1, 1, kSelectionFill, kSelectedText},
      {"row checked by the owner",
       [](CTableWindow& t, RecordingOwner& o) {
         t.SetOwnerChecks(true);
         o.checked = {1};
       },
       1, 1, kSelectionFill, kSelectedText},
      {"checked row over the row colour",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetRowMode(true);
         t.SetSelected(1, 2, true);
         t.SetRowColor(1, 0x808080);
       },
       1, 1, kSelectionFill, kSelectedText},
      {"row colour", [](CTableWindow& t, RecordingOwner&) { t.SetRowColor(1, 0xFF8040); }, 1, 1,
       0xFF4080FF, 0xFF000000},
      {"row colour over the flag fill",
       [](CTableWindow& t, RecordingOwner&) {
         // Flagging column 0 is what changes column 1: the fill for unflagged columns appears once
         // another column has a flag.
         t.SetColumnRecord(0, 1, 0, 0);
         t.SetRowColor(1, 0xFF8040);
       },
       1, 1, 0xFF4080FF, 0xFF000000},
      {"unflagged column when another is flagged",
       [](CTableWindow& t, RecordingOwner&) { t.SetColumnRecord(0, 1, 0, 0); }, 1, 1,
       kUnflaggedFill, 0xFF000000},
      {"flagged column itself",
       [](CTableWindow& t, RecordingOwner&) { t.SetColumnRecord(1, 1, 0, 0); }, 1, 1, kWhite,
       0xFF000000},
      {"header row cell keeps the header fill",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetHeaderRow(true);
         t.SetColumnRecord(0, 1, 0, 0);
       },
       0, 1, kHeaderFill, 0xFF000000},
      {"header column cell keeps the header fill",
       [](CTableWindow& t, RecordingOwner&) {
         t.SetHeaderColumn(true);
         t.SetColumnRecord(2, 1, 0, 0);
       },
       1, 0, kHeaderFill, 0xFF000000},
      {"printing shows no selection",
       [](CTableWindow& t, RecordingOwner&) { t.SetSelected(1, 1, true); }, 1, 1, kWhite,
       0xFF000000, true},
      {"printing shows no checked row",
       [](CTableWindow& t, RecordingOwner& o) {
         t.SetOwnerChecks(true);
         o.checked = {1};
       },
       1, 1, kWhite, 0xFF000000, true},
      {"printing keeps own colours",
       [](CTableWindow& t, RecordingOwner&) { t.SetCellColors(1, 1, 0xFFFFFF, 0x0000FF, true); }, 1,
       1, kWhite, 0xFFFF0000, true},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.FillWide(3, 3);
    c.set(f.table, f.owner);
    // Lays the table out and draws it again, so that the colours just set are in the buffer.
    f.Show(f.table.ContentWidth(), f.table.ContentHeight());
    QImage image;
    if (c.print) {
      COstrelDC dc;
      ASSERT_TRUE(dc.CreateSurface(f.table.ContentWidth(), f.table.ContentHeight()));
      dc.Fill(kWhite);
      f.table.DrawForPrint(dc, dc.Width(), dc.Height(), -1, -1);
      // A deep copy, independent of the surface, which ends with this block.
      image = dc.ArgbImage().copy();
      // DrawForPrint turns print mode on for its own run; left on, it would hide the selection on
      // the screen.
      EXPECT_FALSE(f.table.PrintMode());
    } else {
      image = f.Image().copy();
    }
    const QPoint centre = f.CellCentre(c.row, c.column);
    // The fill left of the centred text, the ink in the middle of the text.
    const QPoint corner(f.ColumnX(c.column) + 3, centre.y());
    // A tolerance of 0: both points lie in flat colour, away from the smoothed edges of the block.
    EXPECT_TRUE(testsupport::PixelNear(image.pixel(corner), c.back, 0))
        << std::hex << image.pixel(corner) << " " << c.back;
    EXPECT_TRUE(testsupport::PixelNear(image.pixel(centre), c.ink, 0))
        << std::hex << image.pixel(centre) << " " << c.ink;
  }
}

TEST_F(Grid, TheWindowShowsTheBackBuffer) {
  Fixture f;
  f.FillWide(3, 2);
  f.table.SetRowMode(true);
  f.table.SetSelected(1, 0, true);
  f.host.show();
  QApplication::processEvents();
  // Read from the widget and not from the buffer, to prove that painting copies the buffer to the
  // same place.
  const QImage shown = testsupport::GrabWidget(f.table);
  // Row mode was selected through column 0, so column 1 shows the selection as well.
  EXPECT_EQ(shown.pixel(f.ColumnX(1) + 3, f.CellCentre(1, 1).y()), kSelectionFill);
  EXPECT_EQ(shown.pixel(f.CellCentre(1, 1)), kSelectedText);
  EXPECT_EQ(shown.pixel(f.ColumnX(1) + 3, f.CellCentre(0, 1).y()), kWhite);
}

TEST_F(Grid, OwnerChecksAskForEveryRowWhileDrawing) {
  Fixture f;
  f.host.show();  // a hidden table draws when it is painted
  f.table.SetOwnerChecks(true);
  f.Fill(4, 2);
  // Fill has already drawn and asked, so the record is emptied to see one drawing alone.
  f.owner.asked.clear();
  f.table.Redraw();
  // Each row is asked for once per drawing, not once for each of its two cells.
  EXPECT_EQ(f.owner.asked, (std::vector<int>{0, 1, 2, 3}));
}

// Length of the run of line pixels through (x, y) in the column x, within y - 3 .. y + 3.
int LineRun(const QImage& image, int x, int y) {
  int run = 0;
  // Close to the top of the picture the scan starts at row 0 of the pixels: for y = 2 it runs from
  // -2. The caller must leave 3 pixels below y.
  for (int dy = std::max(-3, -y); dy <= 3; ++dy) run += image.pixel(x, y + dy) == kLine ? 1 : 0;
  return run;
}

TEST_F(Grid, ThickLinesFromTheSecondEntryOn) {
  Fixture f;
  f.table.SetProportional(false);
  f.table.SetGridSize(12, 2);
  for (int r = 0; r < 12; ++r) f.table.SetCellText(r, 0, 0, u"1", false, 0);
  // Apart from this text in row 0, column 1 is empty, so the scan at its left side meets lines and
  // no letters.
  f.table.SetCellText(0, 1, 0, u"ШШШШШШ", false, 0);
  // Given out of order; the table sorts them to 1, 5, 9. The first entry, 1, is drawn as a normal
  // line.
  for (int row : {9, 1, 5}) f.table.AddThickLine(row);
  f.table.AutoSize();
  // The extra 10 pixels leave white space behind the last lines, so that an overrun would show.
  f.Show(f.table.ContentWidth() + 10, f.table.ContentHeight() + 10);
  const QImage& image = f.Image();
  const int x = f.ColumnX(1) + 3;
  // Row 12 does not exist; its top is the line that closes the table.
  for (int row = 0; row <= 12; ++row) {
    SCOPED_TRACE(row);
    const int y = f.RowY(row);
    // A thick line covers the line's own pixel and one on either side, which makes a run of 3.
    const int expected = row == 5 || row == 9 ? 3 : 1;
    EXPECT_EQ(LineRun(image, x, y), expected);
    EXPECT_EQ(image.pixel(x, y), kLine);
  }
  // Nothing below the closing line.
  EXPECT_EQ(image.pixel(x, f.RowY(12) + 2), kWhite);
  // Vertical lines at the margin and at every column's right edge.
  const int y = f.RowY(3) + 2;
  for (int lineX : {2, f.ColumnX(1), f.ColumnX(2)}) {
    SCOPED_TRACE(lineX);
    EXPECT_EQ(image.pixel(lineX, y), kLine);
    EXPECT_EQ(image.pixel(lineX + 1, y) == kLine, false);
  }
  EXPECT_EQ(image.pixel(f.ColumnX(2) + 2, y), kWhite);
  // Without grid lines nothing of them is drawn.
  f.table.SetGridLines(false);
  f.table.Redraw();
  EXPECT_EQ(f.Image().pixel(x, f.RowY(5)), kWhite);
}

// The colour of each band of rows in the printed picture, read in the empty column 1.
std::vector<QRgb> Bands(const QImage& image, const Fixture& f, int count) {
  std::vector<QRgb> bands;
  const int rowHeight = f.table.RowHeights()[1];
  for (int i = 0; i < count; ++i) {
    // The first band starts at the margin of 2 and each is read at half its height. This holds for
    // a picture drawn at scale 1 with rows of equal height.
    bands.push_back(image.pixel(f.ColumnX(1) + 3, 2 + i * rowHeight + rowHeight / 2));
  }
  return bands;
}

// Green is the middle byte in both colour orders, so the value set and the pixel read agree
// without swapping. The shift is done before the OR: row 3 gives 60 and the colour 0xFF003C00.
QRgb RowArgb(int row) { return 0xFF000000u | uint32_t(row * 20) << 8; }

TEST_F(Grid, PrintingDrawsTheHeaderAndTheSelectedRowsOnly) {
  Fixture f;
  f.table.SetHeaderRow(true);
  f.table.SetRowMode(true);
  f.table.SetGridSize(10, 2);
  for (int r = 0; r < 10; ++r) {
    f.table.SetCellText(r, 0, 0, u"1", false, 0);
    // Each body row has a colour of its own, by which the bands tell which rows were printed.
    if (r > 0) f.table.SetRowColor(r, uint32_t(r * 20) << 8);
  }
  f.table.SetCellText(0, 1, 0, u"ШШШШШШ", false, 0);
  f.table.AutoSize();
  // Selected in the order 7, 3; the print still follows the order of the rows.
  f.table.SetSelected(7, 0, true);
  f.table.SetSelected(3, 0, true);
  const int rowHeight = f.table.RowHeights()[1];
  const int width = f.table.ContentWidth();
  COstrelDC dc;
  // Exactly the header and two rows plus the margins, so the picture is drawn at scale 1 and the
  // bands are where Bands() looks for them.
  ASSERT_TRUE(dc.CreateSurface(width, 4 + 3 * rowHeight));
  dc.Fill(kWhite);
  f.table.DrawForPrint(dc, dc.Width(), dc.Height(), -1, -1);
  const QImage& image = dc.ArgbImage();
  EXPECT_EQ(Bands(image, f, 3), (std::vector<QRgb>{kHeaderFill, RowArgb(3), RowArgb(7)}));
  // The selection picks the rows to print but must leave no trace of its own colours on paper.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ASSERT_NE(image.pixel(x, y), kSelectionFill) << x << "," << y;
      ASSERT_NE(image.pixel(x, y), kSelectedText) << x << "," << y;
    }
  }
  // On the screen the selection stays as it was.
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{3, 7}));
  EXPECT_FALSE(f.table.PrintMode());
}

TEST_F(Grid, EveryPrintedPageRepeatsTheHeader) {
  Fixture f;
  f.table.SetHeaderRow(true);
  f.table.SetGridSize(10, 2);
  for (int r = 0; r < 10; ++r) {
    f.table.SetCellText(r, 0, 0, u"1", false, 0);
    if (r > 0) f.table.SetRowColor(r, uint32_t(r * 20) << 8);
  }
  f.table.SetCellText(0, 1, 0, u"ШШШШШШ", false, 0);
  f.table.AutoSize();
  const int rowHeight = f.table.RowHeights()[1];
  struct PageCase {
    int first;
    int last;
    std::vector<QRgb> bands;
  };
  // The header takes a band of its own on each page. A page from row 0 has it once, not twice, and
  // a last row beyond the table, 30 here, ends at row 9.
  const PageCase pages[] = {
      {0, 2, {kHeaderFill, RowArgb(1), RowArgb(2)}},
      {5, 7, {kHeaderFill, RowArgb(5), RowArgb(6), RowArgb(7)}},
      {8, 30, {kHeaderFill, RowArgb(8), RowArgb(9)}},
  };
  for (const PageCase& page : pages) {
    SCOPED_TRACE(page.first);
    COstrelDC dc;
    // The height follows the number of bands, which keeps the scale at 1.
    ASSERT_TRUE(dc.CreateSurface(f.table.ContentWidth(), 4 + int(page.bands.size()) * rowHeight));
    dc.Fill(kWhite);
    f.table.DrawForPrint(dc, dc.Width(), dc.Height(), page.first, page.last);
    EXPECT_EQ(Bands(dc.ArgbImage(), f, int(page.bands.size())), page.bands);
  }
}

TEST_F(Grid, ScaleFitsTheWindowInPageLayoutProportionalAndPrintModes) {
  struct ScaleCase {
    const char* name;
    bool proportional;
    bool layout;
    bool stretch;
    double scale;
  };
  const ScaleCase cases[] = {
      {"proportional", true, false, false, 2.0},
      {"page layout", false, true, false, 2.0},
      {"neither", false, false, false, 1.0},
      {"stretch", true, false, true, 1.0},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.table.SetProportional(c.proportional);
    f.FillWide(3, 3);
    f.table.SetCellColors(1, 1, 0x00FF00, 0xFF0000, false);
    const int width = f.table.ContentWidth();
    const int height = f.table.ContentHeight();
    f.table.SetSizingEnabled(c.layout);
    f.table.SetStretch(c.stretch);
    // The smaller of the two factors counts, 2 across against 3 down, so the picture keeps its
    // proportions and leaves space below.
    f.Show(2 * width, 3 * height);  // the width binds: s = 2
    if (c.stretch) {
      // Stretching shares the client; drawn at scale 1, cell (1, 1) starts at the margin plus
      // one share.
      EXPECT_EQ(f.table.ColumnWidths()[0], 2 * width / 3);
      // The height of 3 * height is shared by three rows, so row 1 starts one content height below
      // the margin. Two more pixels each way step off the grid line.
      EXPECT_EQ(f.Image().pixel(2 + 2 * width / 3 + 2, 2 + height + 2), 0xFF00FF00u);
      continue;
    }
    const double s = c.scale;
    const QImage& image = f.Image();
    // Positions at scale 1 are multiplied by the scale and then cut, margin included.
    const int left = int(f.ColumnX(1) * s);
    const int right = int(f.ColumnX(2) * s);
    const int middle = int((f.RowY(1) + f.table.RowHeights()[1] / 2) * s);
    EXPECT_EQ(image.pixel(left + 3, middle), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(right - 3, middle), 0xFF00FF00u);
    EXPECT_NE(image.pixel(right + 3, middle), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(int(f.CellCentre(1, 1).x() * s), middle), 0xFF0000FFu);
    // The hit test uses the same scale.
    const CTableWindow::HitCell hit = f.table.HitTest(QPoint(left + 3, middle));
    EXPECT_EQ(hit.Column, 1);
    EXPECT_EQ(hit.Row, 1);
    EXPECT_EQ(f.table.HitTest(QPoint(right + 3, middle)).Column, 2);
  }
  // A printed page is scaled to its own size.
  Fixture f;
  // Proportional drawing is off, so the factor of 3 below comes from printing alone.
  f.table.SetProportional(false);
  f.FillWide(3, 3);
  f.table.SetCellColors(1, 2, 0x00FF00, 0xFF0000, false);
  COstrelDC dc;
  ASSERT_TRUE(dc.CreateSurface(3 * f.table.ContentWidth(), 3 * f.table.ContentHeight()));
  dc.Fill(kWhite);
  f.table.DrawForPrint(dc, dc.Width(), dc.Height(), -1, -1);
  const int middle = 3 * (f.RowY(1) + f.table.RowHeights()[1] / 2);
  EXPECT_EQ(dc.ArgbImage().pixel(3 * f.ColumnX(2) + 4, middle), 0xFF00FF00u);
  EXPECT_EQ(dc.ArgbImage().pixel(3 * f.ColumnX(3) - 4, middle), 0xFF00FF00u);
  // Just left of the coloured cell: the neighbour keeps its white fill, so the edge is where the
  // scale puts it.
  EXPECT_EQ(dc.ArgbImage().pixel(3 * f.ColumnX(2) - 4, middle), kWhite);
}

TEST_F(Grid, EachDrawingUsesTheFontsOfItsOwnScale) {
  const auto filled = [](Fixture& f) {
    f.table.SetProportional(true);
    f.Fill(3, 4, u"Дата 12");
    f.table.SetCellText(1, 1, 1, u"Жирный", true, CTableWindow::kAlignLeft);
    // The bold text may have widened its column, so the client is set to the new content size
    // before the first picture is taken.
    f.Show(f.table.ContentWidth(), f.table.ContentHeight());
  };
  Fixture f;
  filled(f);
  const int width = f.table.ContentWidth();
  const int height = f.table.ContentHeight();
  // The live buffer is drawn over by the next Show, so this picture is copied.
  const QImage small = f.Image().copy();
  f.Show(2 * width, 2 * height);
  const QImage large = f.Image().copy();
  f.Show(width, height);
  // Back at the first size the picture must equal the first one to the pixel; fonts left over from
  // the double size would change it.
  EXPECT_TRUE(f.Image() == small);

  // A second table goes straight to the double size, which shows that the large picture does not
  // depend on a smaller one drawn before.
  Fixture fresh;
  filled(fresh);
  fresh.Show(2 * width, 2 * height);
  EXPECT_TRUE(fresh.Image() == large);
}

TEST_F(Grid, HitTestFindsColumnsAndRows) {
  Fixture f;
  f.table.SetProportional(false);
  f.table.SetGridSize(3, 3);
  f.table.SetCellText(0, 0, 0, u"ШШ", false, 0);
  f.table.SetCellText(0, 1, 0, u"ШШШШ", false, 0);
  f.table.SetCellText(1, 2, 0, u"Ш", false, 0);
  f.table.SetCellText(2, 2, 0, u"Ш", false, 0);
  f.table.AutoSize();
  // Adds free space right of and below the cells, still inside the window, for the two cases
  // beyond the table.
  f.Show(f.table.ContentWidth() + 30, f.table.ContentHeight() + 20);
  struct HitCase {
    QPoint point;
    int column;
    int row;
  };
  const int x1 = f.ColumnX(1);
  const int x2 = f.ColumnX(2);
  const int y1 = f.RowY(1);
  const int y3 = f.RowY(3);
  // A cell owns its left and top edge but not its right and bottom one: x1 - 1 is still column 0,
  // x1 is column 1. The margin counts as part of the first column and row. Points outside the
  // window give -1 for both.
  const HitCase cases[] = {
      {{0, 0}, 0, 0},
      {{x1 - 1, y1 - 1}, 0, 0},
      {{x1, y1}, 1, 1},
      {{x2, y3 - 1}, 2, 2},
      {{f.table.width() - 1, y1}, 2, 1},  // right of the last column: the last column
      {{x1, y3}, 1, -1},                  // below the last row: no row
      {{-1, 5}, -1, -1},
      {{5, -1}, -1, -1},
      {{f.table.width(), 5}, -1, -1},
      {{5, f.table.height()}, -1, -1},
  };
  for (const HitCase& c : cases) {
    const CTableWindow::HitCell hit = f.table.HitTest(c.point);
    EXPECT_EQ(hit.Column, c.column) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(hit.Row, c.row) << c.point.x() << "," << c.point.y();
  }
}

TEST_F(Grid, HitTestAddsTheScrollPositionOutsideTheHeaderRow) {
  for (bool header : {true, false}) {
    SCOPED_TRACE(header);
    Fixture f;
    f.Scrolling(header);
    f.Fill(30, 2, u"Ш");
    f.Show(200, 80);
    ASSERT_TRUE(f.table.ScrollBarShown());
    f.table.OnVScroll(CTableWindow::kThumbPosition, 4);
    ASSERT_EQ(f.table.ScrollPosition(), 4);
    // The header stays in place while the body scrolls by 4: the first band is row 0 with a
    // header, row 4 without. The second band is 1 + 4 = 5 either way.
    EXPECT_EQ(f.table.HitTest({5, f.RowY(0) + 1}).Row, header ? 0 : 4);
    EXPECT_EQ(f.table.HitTest({5, f.RowY(1) + 1}).Row, 5);
    EXPECT_EQ(f.table.HitTest({5, f.RowY(2) + 1}).Row, 6);
    // What is drawn agrees: row 5 (coloured) shows in the second band.
    f.table.SetCellColors(5, 0, 0x00FF00, 0xFF0000, false);
    f.table.Redraw();
    // One pixel right of and below the lines, so the fill is read and not the grid.
    EXPECT_EQ(f.Image().pixel(f.ColumnX(0) + 1, f.RowY(1) + 1), 0xFF00FF00u);
  }
}

struct ClickCase {
  const char* name;
  bool tracking;
  bool headerRow;
  bool headerColumn;
  bool rowMode;
  // Events: type, cell (row, column) and button.
  struct Event {
    QEvent::Type type;
    int row;
    int column;
    // Left unless given; the case of the context menu sets the right button.
    Qt::MouseButton button = Qt::LeftButton;
  };
  std::vector<Event> events;
  std::vector<std::string> calls;
};

TEST_F(Grid, ClicksReachTheOwner) {
  using E = ClickCase::Event;
  const QEvent::Type press = QEvent::MouseButtonPress;
  const QEvent::Type release = QEvent::MouseButtonRelease;
  const QEvent::Type twice = QEvent::MouseButtonDblClick;
  // With tracking, a body click needs press and release on the same cell and reports the new
  // state, so a second click says off. Header cells go to OnColumnClick instead. Without tracking
  // the release alone decides: pressed at (0, 2) and released at (3, 2) reports 3, 2. After a
  // double click the activation comes first and the last release adds a column call.
  const ClickCase cases[] = {
      {"body cell",
       true,
       true,
       false,
       false,
       {{press, 2, 1}, {release, 2, 1}},
       {"click 7 2 1 on b21"}},
      {"body cell twice",
       true,
       true,
       false,
       false,
       {{press, 2, 1}, {release, 2, 1}, {press, 2, 1}, {release, 2, 1}},
       {"click 7 2 1 on b21", "click 7 2 1 off b21"}},
      {"body cell in row mode",
       true,
       true,
       false,
       true,
       {{press, 2, 1}, {release, 2, 1}},
       {"click 7 2 1 off b21"}},
      {"header row", true, true, false, false, {{press, 0, 1}, {release, 0, 1}}, {"column 7 0 1"}},
      {"header column",
       true,
       false,
       true,
       false,
       {{press, 2, 0}, {release, 2, 0}},
       {"column 7 2 0"}},
      {"released on another cell", true, true, false, false, {{press, 2, 1}, {release, 2, 2}}, {}},
      {"released on another row", true, true, false, false, {{press, 2, 1}, {release, 3, 1}}, {}},
      {"without tracking",
       false,
       false,
       false,
       false,
       {{press, 2, 1}, {release, 2, 1}},
       {"column 7 2 1"}},
      {"without tracking, header",
       false,
       true,
       false,
       false,
       {{press, 0, 2}, {release, 3, 2}},
       {"column 7 3 2"}},
      {"double click",
       true,
       true,
       false,
       false,
       {{press, 1, 2}, {release, 1, 2}, {twice, 1, 2}, {release, 1, 2}},
       {"click 7 1 2 on b12", "activate 7 1 2", "column 7 1 2"}},
      {"right button",
       true,
       true,
       false,
       false,
       {{press, 3, 1, Qt::RightButton}, {release, 3, 1, Qt::RightButton}},
       {"menu"}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.table.SetClickTracking(c.tracking);
    f.table.SetHeaderRow(c.headerRow);
    f.table.SetHeaderColumn(c.headerColumn);
    f.table.SetRowMode(c.rowMode);
    f.table.SetProportional(false);
    f.table.SetGridSize(4, 3);
    for (int r = 0; r < 4; ++r) {
      for (int col = 0; col < 3; ++col) {
        // The text names its cell, so "b21" in a call proves that the text of row 2, column 1 was
        // passed.
        const std::string text = "b" + std::to_string(r) + std::to_string(col);
        f.table.SetCellText(r, col, 0, std::u16string(text.begin(), text.end()), false, 0);
      }
    }
    f.table.AutoSize();
    f.Show(f.table.ContentWidth(), f.table.ContentHeight());
    for (const E& e : c.events) SendMouse(f.table, e.type, f.CellCentre(e.row, e.column), e.button);
    std::vector<std::string> expected = c.calls;
    // "menu" is a placeholder: the screen position depends on where the window lies, so the
    // expected line is built here once the table exists.
    if (expected == std::vector<std::string>{"menu"}) {
      const QPoint screen = f.table.mapToGlobal(f.CellCentre(3, 1));
      expected = {"menu " + std::to_string(screen.x()) + " " + std::to_string(screen.y()) + " 127"};
    }
    EXPECT_EQ(f.owner.calls, expected);
    // The remembered press must be gone after each sequence, also when the release was elsewhere,
    // or it would pair with a later release.
    EXPECT_EQ(f.table.PressedCell().Row, -1);
    EXPECT_EQ(f.table.PressedCell().Column, -1);
  }
}

TEST_F(Grid, APressInPageLayoutModeStartsTheBlocksDrag) {
  Fixture f;
  f.table.SetClickTracking(true);
  f.Fill(4, 3, u"ШШ");
  f.table.SetSizingEnabled(true);
  // Three pixels from the left edge at half height, within the frame's border band.
  const QPointF band(3, f.table.height() / 2);
  // A move without a button comes first: the press starts a drag from the zone the hover stored,
  // and with zone 0 there would be none.
  SendMouse(f.table, QEvent::MouseMove, band, Qt::NoButton);
  ASSERT_NE(f.table.Zone(), 0);
  SendMouse(f.table, QEvent::MouseButtonPress, band);
  EXPECT_TRUE(f.table.Moving() || f.table.Resizing());
  SendMouse(f.table, QEvent::MouseButtonRelease, band);
  EXPECT_FALSE(f.table.Moving() || f.table.Resizing());
  // The right button ends a drag as well.
  SendMouse(f.table, QEvent::MouseMove, band, Qt::NoButton);
  SendMouse(f.table, QEvent::MouseButtonPress, band);
  ASSERT_TRUE(f.table.Moving() || f.table.Resizing());
  SendMouse(f.table, QEvent::MouseButtonRelease, band, Qt::RightButton);
  EXPECT_FALSE(f.table.Moving() || f.table.Resizing());
}

TEST_F(Grid, RowSelection) {
  Fixture f;
  f.table.SetRowMode(true);
  f.table.SetHeaderRow(true);
  f.Fill(6, 2);
  // The header row cannot be selected by toggling.
  f.table.ToggleSelected(0, 1);
  EXPECT_TRUE(f.table.SelectedRows().empty());
  f.table.ToggleSelected(4, 0);
  f.table.ToggleSelected(2, 1);
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{2, 4}));
  // In row mode the column plays no part: row 4 was selected through column 0 and is cleared
  // through column 1.
  f.table.ToggleSelected(4, 1);
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{2}));
  // Selecting a selected row adds no second entry, and clearing row 3, which was not selected,
  // does nothing.
  f.table.SetSelected(5, 0, true);
  f.table.SetSelected(5, 1, true);
  f.table.SetSelected(2, 0, false);
  f.table.SetSelected(3, 0, false);
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{5}));
  // Row mode keeps its selection in the list of rows; the cells' own flags stay off.
  for (const CTableWindow::Cell& cell : f.table.Cells()) EXPECT_FALSE(cell.Selected);

  f.table.SetSingleSelection(true);
  f.table.ToggleSelected(1, 0);
  // With single selection the new row replaces the old one.
  f.table.ToggleSelected(3, 0);
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{3}));
  // Toggling the selected row leaves it selected, so a repeated click does not empty the
  // selection; nor does a click on the header.
  f.table.ToggleSelected(3, 1);
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{3}));
  f.table.ToggleSelected(0, 0);
  EXPECT_EQ(f.table.SelectedRows(), (std::vector<int>{3}));
  f.table.ClearSelection();
  EXPECT_TRUE(f.table.SelectedRows().empty());
}

TEST_F(Grid, CellSelection) {
  Fixture f;
  f.table.SetHeaderRow(true);  // no effect on cells
  f.Fill(3, 3);
  f.table.ToggleSelected(0, 1);
  f.table.ToggleSelected(2, 2);
  EXPECT_TRUE(f.table.IsSelected(0, 1));
  EXPECT_TRUE(f.table.IsSelected(2, 2));
  f.table.ToggleSelected(2, 2);
  EXPECT_FALSE(f.table.IsSelected(2, 2));
  f.table.SetSelected(1, 1, true);
  // Setting twice keeps the cell selected, unlike toggling.
  f.table.SetSelected(1, 1, true);
  EXPECT_TRUE(f.table.IsSelected(1, 1));
  // Cell mode uses the flags in the cells and leaves the list of rows empty.
  EXPECT_TRUE(f.table.SelectedRows().empty());
  f.table.ClearSelection();
  for (const CTableWindow::Cell& cell : f.table.Cells()) EXPECT_FALSE(cell.Selected);
}

TEST_F(Grid, OwnerCheckModeOnlyPassesSelectionRequests) {
  Fixture f;
  f.table.SetOwnerChecks(true);
  f.table.SetRowMode(true);
  f.Fill(3, 2);
  f.table.SetSelected(2, 1, true);
  f.table.SetSelected(1, 0, false);
  f.table.SetSelected(3, 0, true);  // outside: nothing
  // The owner holds the checks in this mode: the table passes on the wish, with the cell's text
  // "0" at the end, and stores nothing itself.
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"click 7 2 1 on 0", "click 7 1 0 off 0"}));
  EXPECT_TRUE(f.table.SelectedRows().empty());
  EXPECT_FALSE(f.table.IsSelected(2, 1));
}

TEST(DayMonthFilter, ComparesWithTheItems) {
  struct Case {
    int value;
    const char16_t* text;
    char16_t op;
    bool match;
  };
  // The value is day * 100 + month, so 15.3 is 1503. The range '~' includes both ends, 103 and
  // 2003, and needs two items. The letters l and g stand for '<' and '>' in lower case; an
  // operator that is not known matches nothing. A blank after the comma is accepted.
  const Case cases[] = {
      {1503, u"15.3", u'=', true},      {1503, u"15.4", u'=', false},
      {1503, u"15.4", u'!', true},      {1503, u"15.3", u'!', false},
      {1503, u"20.3", u'<', true},      {1503, u"20.3", u'l', true},
      {1503, u"10.3", u'<', false},     {1503, u"15.3", u'<', false},
      {1503, u"10.3", u'>', true},      {1503, u"10.3", u'g', true},
      {1503, u"20.3", u'>', false},     {1503, u"15.3", u'g', false},
      {1503, u"1.3,20.3", u'~', true},  {103, u"1.3,20.3", u'~', true},
      {2003, u"1.3,20.3", u'~', true},  {2004, u"1.3,20.3", u'~', false},
      {102, u"1.3,20.3", u'~', false},  {1503, u"1.3", u'~', false},
      {1503, u"15.3", u'?', false},     {1503, u"15.3", u'L', false},
      {1503, u"15.3", u'G', false},     {0, u"", u'=', true},
      {1503, u"1.3, 20.3", u'~', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchDayMonthFilter(c.value, c.text, c.op), c.match)
        << c.value << " " << Utf8(c.text) << " " << char(c.op);
  }
}

}  // namespace
