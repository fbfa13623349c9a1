// The group window: its window, hiding instead of closing, the check marks of its rows and its
// destruction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTabBar>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroOptions.h"
#include "core/WaitCursor.h"
#include "ui/windows/ICommonWnd.h"

namespace {

// Tests the group window by itself under a plain widget, without the application's frame, so rows
// and groups have to be supplied by the test.
class CommonWndTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_.resize(1000, 700);
    window_ = std::make_unique<ICommonWnd>();
    window_->Create(&frame_);
  }

  // Sets the window's own flag as well as its visibility, since hiding has to clear both. The
  // ASSERT leaves only this helper and not the test that called it.
  void ShowWindow() {
    window_->SetShown(true);
    window_->show();
    ASSERT_TRUE(window_->isVisible());
  }

  // Must stay declared before `window_`. Members are destroyed in reverse order, so the window
  // goes first; if the parent went first, it would delete its child and the unique_ptr would
  // delete it again.
  QWidget frame_;
  std::unique_ptr<ICommonWnd> window_;
};

TEST_F(CommonWndTest, TheWindowIsAResizableToolWindowOfTheFrame) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Совместимость группы"));
  EXPECT_EQ(window_->parentWidget(), &frame_);
  EXPECT_TRUE(window_->isWindow());
  EXPECT_FALSE(window_->isModal());
  // QWIDGETSIZE_MAX is Qt's value for no upper limit, which means the size has not been fixed.
  EXPECT_EQ(window_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(window_->findChild<QTabBar*>(QStringLiteral("1006")), &window_->Tabs());
  EXPECT_EQ(window_->Splitter().widget(0), &window_->Table());
  EXPECT_EQ(window_->Splitter().widget(1), &window_->Info());
  EXPECT_EQ(window_->Table().Table().GridOwner(), window_.get());
  EXPECT_FALSE(window_->Shown());
  EXPECT_FALSE(window_->Flag());
  EXPECT_FALSE(window_->StatisticsTab());
  EXPECT_EQ(window_->SelectedRow(), -1);
  EXPECT_FLOAT_EQ(window_->Scale(), 1.0f);
  EXPECT_TRUE(window_->Rows().empty());
  EXPECT_TRUE(window_->Groups().empty());
  EXPECT_TRUE(window_->Tally().Entries().empty());
}

TEST_F(CommonWndTest, EnterEscapeAndTheCloseBoxHideIt) {
  // Each turn shows the window again and hides it another way: Enter, Escape, the close box and
  // the cancel command. All of them must end in the same state.
  for (int way = 0; way < 4; ++way) {
    ShowWindow();
    switch (way) {
      case 0: {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        break;
      }
      case 1: {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &escape);
        break;
      }
      case 2:
        window_->close();
        break;
      default:
        EXPECT_TRUE(window_->OnCommand(ICommonWnd::kIdCancel));
    }
    EXPECT_FALSE(window_->isVisible()) << way;
    EXPECT_FALSE(window_->Shown()) << way;
  }
  // The row is added while the window is hidden and must survive another showing and closing,
  // because closing only hides and keeps the data.
  window_->Rows().emplace_back();
  ShowWindow();
  window_->close();
  EXPECT_EQ(window_->Rows().size(), 1u);  // the object lives on
}

TEST_F(CommonWndTest, ThePlanetInformationCommandDoesNothing) {
  ShowWindow();
  // The command reports itself as handled although nothing changes; an id the window does not know
  // returns false.
  EXPECT_TRUE(window_->OnCommand(ICommonWnd::kCmdPlanetInfo));
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->Shown());
  EXPECT_FALSE(window_->OnCommand(32836));
}

TEST_F(CommonWndTest, RowsBelowTheHeaderCarryTheChecksOfTheirEntries) {
  // Entry n stands in table row n + 1 because of the header, so the check on entry 1 appears at
  // row 2. Rows 0 and 4 lie just outside the three entries, and -1 must be refused before it is
  // used as an index.
  window_->Rows().resize(3);
  window_->Rows()[1].Checked = 1;
  struct Case {
    int row;
    bool checked;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false},
                        Case{4, false}, Case{-1, false}}) {
    EXPECT_EQ(window_->IsItemChecked(0, c.row, 3), c.checked) << c.row;
  }
  // With every entry checked, a true result on the statistics tab could only come from a missing
  // test of the tab. Rows there do not stand for entries by position.
  for (CCommonRow& row : window_->Rows()) row.Checked = 1;
  window_->SetStatisticsTab(true);
  for (int row = 0; row <= 4; ++row) EXPECT_FALSE(window_->IsItemChecked(0, row, 0)) << row;
}

TEST_F(CommonWndTest, DestructionReleasesThePanes) {
  ShowWindow();
  // A QPointer turns null when its object is deleted, so it can be read after the window is gone,
  // where a plain pointer could not.
  QPointer<QWidget> table(&window_->Table());
  QPointer<QWidget> info(&window_->Info());
  QPointer<QWidget> splitter(&window_->Splitter());
  QPointer<QWidget> strip(&window_->Info().FormulaWindow());
  window_.reset();
  EXPECT_TRUE(table.isNull());
  EXPECT_TRUE(info.isNull());
  EXPECT_TRUE(splitter.isNull());
  EXPECT_TRUE(strip.isNull());
  // Nothing may stay behind as a child of the frame, not even a widget that was given the frame as
  // parent instead of the window.
  EXPECT_TRUE(frame_.findChildren<QWidget*>().isEmpty());
}

// Widens digit by digit, which is enough because a decimal number holds only ASCII characters.
std::u16string Number(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// A row of a chart named `name` at noon of the date whose bodies stand on places no other
// row made here shares (bodies 0..9 on the foreign orbit 10 + `record`, 10..13 under ruler 20 +
// `record`), direct.
CCommonRow MakeRow(int record, const std::u16string& name, int year, int month, int day) {
  CCommonRow row;
  row.Chart.Name = name;
  row.Chart.LocalMoment.Set(year, month, day, 12, 0, 0, true, false);
  // The lunar day differs per row too, so rows made here do not agree by chance in that column.
  row.Chart.LunarDay = 1 + record;
  // Orbit and ruler are both set for every body, so a test can rely on there being no match except
  // those it writes in afterwards.
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    PlanetRec& body = row.Chart.Planet(planet);
    body.Orbit = 10 + record;
    body.Ruler = uint8_t(20 + record);
    body.Retrograde = false;
  }
  return row;
}

class CommonGridTest : public CommonWndTest {
 protected:
  // The concise option lives in the global engine options; left on, it would change the column
  // counts of later tests.
  void TearDown() override { EngineOptions().ConciseTable = false; }

  // Does by hand what a fill from record windows would need: rows first, then their indexes, then
  // the groups computed from exactly these rows, and last the tab, which draws the table. Groups
  // left from earlier rows would not fit the new ones.
  void Load(std::vector<CCommonRow> rows, int tab) {
    window_->Rows() = std::move(rows);
    for (size_t i = 0; i < window_->Rows().size(); ++i) window_->Rows()[i].Index = int32_t(i);
    window_->Groups() = GroupCommonRows(window_->Rows(), window_->Tally(), false);
    window_->ShowTab(tab);
  }
  CTableWindow& Grid() { return window_->Table().Table(); }
  std::u16string Text(int row, int column) { return Grid().GetCellText(row, column); }
  const CGridCell& Cell(int row, int column) { return Grid().CellAt(row, column).Grid; }

  // Three rows sharing only the Sun on orbit 5 and the Moon in the centre.
  static std::vector<CCommonRow> SunAndMoon() {
    std::vector<CCommonRow> rows = {MakeRow(0, u"Анна", 1990, 1, 1),
                                    MakeRow(1, u"Борис", 1991, 2, 2),
                                    MakeRow(2, u"Вера", 1992, 3, 3)};
    for (CCommonRow& row : rows) {
      row.Chart.Planet(kSun).Orbit = 5;
      row.Chart.Planet(kMoon).Orbit = 0;
    }
    return rows;
  }
};

TEST_F(CommonGridTest, TheSourceTabShowsTheRecordsAndTheSummary) {
  Load(SunAndMoon(), ICommonWnd::kSourceTab);
  // A header, three records and the summary make 5 rows; 9 columns of text and 14 bodies make 23
  // columns, so body n stands in column 9 + n.
  ASSERT_EQ(Grid().Rows(), 5);
  ASSERT_EQ(Grid().Columns(), 23);
  const char16_t* header[] = {u"Цнт", u"Орб", u"Фкт", u"Имя", u"Дата",
                              u"ТЖ",  u"Год", u"День", u"Л.день"};
  for (int column = 0; column < 9; ++column) {
    EXPECT_EQ(Text(0, column), header[column]) << column;
    EXPECT_EQ(Grid().CellAt(0, column).Font, 1);
  }
  EXPECT_EQ(Text(0, 9), u"");
  EXPECT_EQ(Text(2, 3), u"Борис");
  EXPECT_EQ(Grid().CellAt(2, 3).Alignment, CTableWindow::kAlignLeft);
  EXPECT_EQ(Text(2, 4), u"02.02.1991");
  // The third row was made with record number 2, and its lunar day is 1 + 2.
  EXPECT_EQ(Text(3, 8), u"3");
  EXPECT_EQ(Grid().CellAt(1, 6).Font, 2);
  EXPECT_EQ(Grid().CellAt(1, 7).Font, 2);
  EXPECT_EQ(Text(1, 9), u"5");   // the Sun on orbit 5
  EXPECT_EQ(Text(1, 10), u"Ц");  // the Moon in the centre
  EXPECT_EQ(Grid().CellAt(1, 9).Font, 1);
  EXPECT_EQ(Grid().CellAt(1, 19).Font, 2);  // body 10 shows the glyph of its ruler
  // Row 0 is the reference: it is checked and equal to itself.
  EXPECT_EQ(window_->Rows()[0].Checked, 1);
  EXPECT_GT(window_->Rows()[0].Orbit, 0);
  EXPECT_EQ(Text(1, 1), Number(window_->Rows()[0].Orbit));
  // The summary row.
  ASSERT_EQ(Grid().RowColors().size(), 1u);
  EXPECT_EQ(Grid().RowColors()[0].Row, 4);
  EXPECT_EQ(Grid().RowColors()[0].Back, 0xF0F0F0u);
  EXPECT_EQ(Text(4, 3), u"Совместимость группы");
  EXPECT_EQ(Text(4, 4), u"%");
  EXPECT_EQ(Text(4, 0), u"");
  EXPECT_EQ(Text(4, 5), u"");
  // All three rows have the Sun on orbit 5, so the share is 3 of 3. Mercury stands on orbits 10,
  // 11 and 12, and a value that occurs only once counts as 0 and not as 33.
  EXPECT_EQ(Text(4, 9 + kSun), u"100");  // one Sun orbit owner for all
  EXPECT_EQ(Grid().CellAt(4, 9 + kSun).Font, 1);
  EXPECT_EQ(Text(4, 9 + kMercury), u"0");
  EXPECT_EQ(Grid().CellAt(4, 9 + kMercury).Font, 0);
  // From the year column on, each summary cell carries a number, 0 included; only the columns
  // before that may stay empty.
  for (int column = 6; column < 23; ++column) EXPECT_FALSE(Text(4, column).empty()) << column;
  EXPECT_TRUE(window_->Info().isVisibleTo(window_.get()));
}

TEST_F(CommonGridTest, TheSummaryCountsTheShareOfTheCommonestValue) {
  struct Case {
    std::vector<int> days;  // January 2024: 1 and 8 are Mondays, 2 a Tuesday, 3 a Wednesday
    const char16_t* percent;
    int font;
  };
  // Two Mondays of three give 66, as 66.67 is cut and not rounded. Three different weekdays give
  // 0, since no value repeats. Two of four give 50, which still has the plain font 0, while 66 has
  // font 1. No rows at all must give 0 without a division by zero.
  for (const Case& c : {Case{{1, 8, 3}, u"66", 1}, Case{{1, 2, 3}, u"0", 0},
                        Case{{1, 8, 2, 3}, u"50", 0}, Case{{}, u"0", 0}}) {
    std::vector<CCommonRow> rows;
    for (int day : c.days) rows.push_back(MakeRow(int(rows.size()), u"Имя", 2024, 1, day));
    Load(rows, ICommonWnd::kSourceTab);
    const int summary = int(c.days.size()) + 1;
    ASSERT_EQ(Grid().Rows(), summary + 1);
    // Column 7 is the weekday, the one column these cases control through the dates.
    EXPECT_EQ(Text(summary, 7), c.percent) << c.days.size();
    EXPECT_EQ(Grid().CellAt(summary, 7).Font, c.font) << c.days.size();
    if (c.days.empty()) {
      for (int column = 6; column < 23; ++column) EXPECT_EQ(Text(summary, column), u"0");
    }
  }
}

TEST_F(CommonGridTest, BodyCellsAreColouredByTheirPlace) {
  std::vector<CCommonRow> rows = {MakeRow(0, u"А", 2000, 1, 1)};
  PlanetRec& sun = rows[0].Chart.Planet(kSun);
  sun.Orbit = 0;
  sun.Retrograde = true;
  rows[0].Chart.Planet(kMoon).Orbit = 0;                 // centre, direct
  // The own orbit of a body has the number of the body less one, so kVenus - 1 places Venus on
  // hers.
  rows[0].Chart.Planet(kVenus).Orbit = kVenus - 1;       // its own orbit, direct
  rows[0].Chart.Planet(kMars).Orbit = kMars - 1;         // its own orbit, retrograde
  rows[0].Chart.Planet(kMars).Retrograde = true;
  rows[0].Chart.Planet(kJupiter).Retrograde = true;      // a foreign orbit, retrograde
  Load(rows, ICommonWnd::kSourceTab);
  struct Case {
    int planet;
    uint32_t fill;
    uint32_t text;
  };
  // Motion selects the colour, 0x0000FF for retrograde and 0xFF0000 for direct, and the place
  // decides where it goes. In the centre it fills the cell under white text, on the own orbit a
  // paler shade does, and on a foreign orbit it colours the text. Jupiter, Mercury and body 10
  // still have the foreign places given by MakeRow.
  for (const Case& c : {Case{kSun, 0x0000FF, 0xFFFFFF}, Case{kMoon, 0xFF0000, 0xFFFFFF},
                        Case{kVenus, 0xFF7F7F, 0xFFFFFF}, Case{kMars, 0x7F7FFF, 0xFFFFFF},
                        Case{kJupiter, 0xFFFFFF, 0x0000FF}, Case{kMercury, 0xFFFFFF, 0xFF0000},
                        Case{10, 0xFAFAFA, 0xFF0000}}) {
    EXPECT_EQ(Cell(1, 9 + c.planet).FillColor, c.fill) << c.planet;
    EXPECT_EQ(Cell(1, 9 + c.planet).TextColor, c.text) << c.planet;
  }
}

TEST_F(CommonGridTest, TheStatisticsTabNumbersTheGroups) {
  std::vector<CCommonRow> rows = SunAndMoon();
  // Only the second record's Mercury is turned, so the two text colours can be compared within one
  // group.
  rows[1].Chart.Planet(kMercury).Retrograde = true;
  Load(rows, ICommonWnd::kStatisticsTab);
  // The header and two groups of three make 7 rows, without a summary. 7 columns of text and 14
  // bodies make 21 columns, so body n is in column 7 + n here and not 9 + n.
  ASSERT_EQ(Grid().Rows(), 7);
  ASSERT_EQ(Grid().Columns(), 21);
  const char16_t* header[] = {u"№", u"Имя", u"Дата", u"ТЖ", u"Год", u"День", u"Л.день"};
  for (int column = 0; column < 7; ++column) EXPECT_EQ(Text(0, column), header[column]);
  // The numbers run on through the groups and do not start again at 1.
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(Text(row, 0), std::u16string(1, u'0' + row));
  EXPECT_EQ(Text(1, 1), u"Анна");
  // A record is listed once in each group it belongs to: "Анна" shares both the Sun and the Moon
  // and so heads both.
  EXPECT_EQ(Text(4, 1), u"Анна");
  // The thick lines are at the first row of each group: 1, and 1 + 3 = 4.
  EXPECT_EQ(Grid().ThickLines(), (std::vector<int>{1, 4}));
  ASSERT_EQ(Grid().RowColors().size(), 6u);
  for (const CTableWindow::RowColor& colour : Grid().RowColors()) {
    EXPECT_EQ(colour.Back, colour.Row <= 3 ? 0xFFFFFFu : 0xF0F0F0u) << colour.Row;
  }
  // Group 1 is keyed by the Sun, group 2 by the Moon; the other is light green.
  EXPECT_EQ(Cell(1, 7 + kSun).FillColor, 0x0000DCu);
  EXPECT_EQ(Cell(1, 7 + kSun).TextColor, 0xFFFFFFu);
  EXPECT_EQ(Cell(1, 7 + kMoon).FillColor, 0xC8FFC8u);
  EXPECT_EQ(Cell(4, 7 + kMoon).FillColor, 0x0000DCu);
  EXPECT_EQ(Cell(4, 7 + kSun).FillColor, 0xC8FFC8u);
  // A body that the group does not share keeps the background of its group, white in the first and
  // grey in the second.
  EXPECT_EQ(Cell(1, 7 + kMercury).FillColor, 0xFFFFFFu);
  EXPECT_EQ(Cell(4, 7 + kMercury).FillColor, 0xF0F0F0u);
  EXPECT_EQ(Cell(2, 7 + kMercury).TextColor, 0x0000FFu);
  EXPECT_EQ(Cell(1, 7 + kMercury).TextColor, 0xFF0000u);
  EXPECT_FALSE(window_->Info().isVisibleTo(window_.get()));
  // The first entry was in row 1 of the source tab; here the same row must show no check mark.
  EXPECT_FALSE(window_->IsItemChecked(0, 1, 0));
}

TEST_F(CommonGridTest, TheLastGroupHasNoKeyColour) {
  std::vector<CCommonRow> rows = SunAndMoon();
  rows.push_back(MakeRow(3, u"Глеб", 1993, 4, 4));
  Load(rows, ICommonWnd::kStatisticsTab);
  // The fourth record shares neither the Sun nor the Moon with the others, so it forms a last
  // group by itself: 1 + 3 + 3 + 1 = 8 rows.
  ASSERT_EQ(Grid().Rows(), 8);
  EXPECT_EQ(Text(7, 1), u"Глеб");
  EXPECT_EQ(Grid().ThickLines(), (std::vector<int>{1, 4, 7}));
  for (int column = 7; column < 21; ++column) {
    EXPECT_NE(Cell(7, column).FillColor, 0x0000DCu) << column;
    EXPECT_EQ(Cell(7, column).FillColor, 0xFFFFFFu) << column;  // group 3 is even
  }
}

TEST_F(CommonGridTest, TheConciseTableDropsTheFictitiousBodies) {
  // Set before loading, because the columns are laid out when a tab is filled. Four bodies go from
  // both tabs: 23 - 4 = 19 and 21 - 4 = 17.
  EngineOptions().ConciseTable = true;
  Load(SunAndMoon(), ICommonWnd::kSourceTab);
  EXPECT_EQ(Grid().Columns(), 19);
  for (int column = 6; column < 19; ++column) EXPECT_FALSE(Text(4, column).empty()) << column;
  window_->ShowTab(ICommonWnd::kStatisticsTab);
  EXPECT_EQ(Grid().Columns(), 17);
}

TEST_F(CommonGridTest, ARowClickChecksThatRowAlone) {
  Load(SunAndMoon(), ICommonWnd::kSourceTab);
  // Table row 3 is entry 2. The check moves there from entry 0, which had it since the load.
  window_->OnItemClick(0, 3, 4, true, u"");
  EXPECT_EQ(window_->Rows()[0].Checked, 0);
  EXPECT_EQ(window_->Rows()[1].Checked, 0);
  EXPECT_EQ(window_->Rows()[2].Checked, 1);
  EXPECT_TRUE(window_->IsItemChecked(0, 3, 0));
  // The clicked row becomes the reference, and all orbits are worked out again. Compared with
  // itself it reaches the highest value, so another row must stay below it.
  const int self = window_->Rows()[2].Orbit;
  EXPECT_EQ(Text(3, 1), Number(self));
  EXPECT_LT(window_->Rows()[0].Orbit, self);
  // The header, the summary and a row past the end: none of them stands for a record, so the check
  // stays where it was.
  for (int row : {0, 4, 9}) {
    window_->OnItemClick(0, row, 4, true, u"");
    EXPECT_EQ(window_->Rows()[2].Checked, 1) << row;
  }
}

TEST_F(CommonGridTest, HeaderClicksSortTheRows) {
  std::vector<CCommonRow> rows = SunAndMoon();
  rows[0].Chart.Name = u"вера";
  rows[2].Chart.Name = u"Анна";
  Load(rows, ICommonWnd::kSourceTab);
  window_->OnColumnClick(0, 0, 3);
  EXPECT_EQ(Text(1, 3), u"Анна");
  EXPECT_EQ(Text(2, 3), u"Борис");
  EXPECT_EQ(Text(3, 3), u"вера");
  // Only row 0 sorts; the same call on a data row must leave the order alone.
  window_->OnColumnClick(0, 2, 4);  // not the header: nothing
  EXPECT_EQ(Text(1, 3), u"Анна");
  // The statistics tab sorts inside every group by the source tab's column (column + 2).
  window_->ShowTab(ICommonWnd::kStatisticsTab);
  // Column 2 here is column 4 of the source tab, the date. The two text columns missing before it
  // are the centre and the orbit, as the number takes the place of the third. Both groups must be
  // sorted, hence the look at rows 1 and 4.
  window_->OnColumnClick(0, 0, 2);  // "Дата": 1990 ("вера"), 1991, 1992
  EXPECT_EQ(Text(1, 1), u"вера");
  EXPECT_EQ(Text(4, 1), u"вера");
  window_->OnColumnClick(0, 0, 1);  // "Имя"
  EXPECT_EQ(Text(1, 1), u"Анна");
  // Row 6 is the last of the second group, which shows that the names are sorted there as well and
  // not only in the first group.
  EXPECT_EQ(Text(6, 1), u"вера");
  window_->OnColumnClick(0, 0, 0);  // the number sorts nothing
  EXPECT_EQ(Text(1, 1), u"Анна");
}

TEST_F(CommonGridTest, FillsTabsAndSortsShowTheWaitCursor) {
  std::vector<bool> calls;
  // The hook refers to the local `calls` by reference, so the previous hook has to be put back
  // before this test returns.
  const CWaitCursor::Hook previous =
      CWaitCursor::SetHook([&calls](bool waiting) { calls.push_back(waiting); });
  Load(SunAndMoon(), ICommonWnd::kSourceTab);
  // Exactly one pair per action: on at the start and off at the end, even though a tab change also
  // fills the table.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  calls.clear();
  window_->OnColumnClick(0, 0, 3);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  calls.clear();
  window_->Fill(false);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  CWaitCursor::SetHook(previous);
}

TEST_F(CommonGridTest, PagesRepeatTheHeaderAndEndAfterTheLastRow) {
  std::vector<CCommonRow> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(MakeRow(i, u"Имя", 2000 + i, 1, 1));
  Load(rows, ICommonWnd::kStatisticsTab);
  // The count leaves out the header, which is drawn on each page in addition to the rows.
  ASSERT_EQ(window_->RowCount(), 5);
  EXPECT_EQ(window_->TableWidth(), Grid().ContentWidth());
  EXPECT_EQ(window_->FirstRowHeight(), Grid().RowHeights()[0]);
  QImage page(2000, 2000, QImage::Format_ARGB32);
  page.setDotsPerMeterX(3937);  // 100 dots per inch
  page.setDotsPerMeterY(3937);
  // The page starts black so that anything drawn, the white of empty cells included, differs from
  // it.
  page.fill(Qt::black);
  window_->SetPrintScale(10.0f);  // one table pixel: 1 mm
  window_->SetRowsPerPage(-1);
  {
    // The painter has its own block because it must be finished before the pixels are read and
    // before a second painter starts on the same image.
    QPainter painter(&page);
    EXPECT_TRUE(window_->DrawPage(0, painter));
  }
  // Without a frame the margins are 0: the ink starts at the corner.
  EXPECT_NE(page.pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(page.pixel(1999, 1999), 0xFF000000u);
  window_->SetRowsPerPage(2);
  QPainter painter(&page);
  // With two rows to a page, pages 0 and 1 hold rows 1 to 4, page 2 holds the fifth and page 3 has
  // none. The false result tells the caller to stop.
  EXPECT_TRUE(window_->DrawPage(2, painter));   // row 5
  EXPECT_FALSE(window_->DrawPage(3, painter));  // past the last row
}

}  // namespace
