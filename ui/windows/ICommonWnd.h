#pragma once

#include <QDialog>
#include <QSplitter>
#include <QTabBar>
#include <cstdint>
#include <vector>

#include "astro/chart/PlanetRec.h"
#include "astro/viewdata/CCommonRow.h"
#include "astro/viewdata/CPlanetTally.h"
#include "astro/viewdata/CommonGroups.h"
#include "ui/views/CParentView.h"
#include "ui/windows/CComTableWnd.h"
#include "ui/windows/CQFWndInfo.h"
#include "ui/windows/GroupTablePrinting.h"

class CColumnTally;

// The group window "Совместимость группы": the rows of a group of records (or of a record and
// its transit of the year) in the compatibility table over their formulas side by side, under
// the tabs of control 1006. A modeless tool window of the main frame; closing it only hides it.
class ICommonWnd : public QDialog, public CParentView, public GroupTablePrinting {
 public:
  // Dialog template and control ids.
  static constexpr int kTemplateId = 210;
  static constexpr int kTabControl = 1006;
  // Commands: Enter, Escape and the close box, and the planet-information command.
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kCmdPlanetInfo = 32834;
  // Tabs.
  static constexpr int kSourceTab = 0;
  static constexpr int kStatisticsTab = 1;
  // Gap around the splitter, pixels.
  static constexpr int kSplitterGap = 2;

  using Group = CommonGroup;

  // The window object with empty lists, no selected row, every flag off and scale 1.0; no
  // window yet.
  ICommonWnd();
  // Stores the placement and the pane division when the window was made (OnDestroy).
  ~ICommonWnd() override;

  // Makes the window, a top-level child of `frame` captioned "Совместимость группы", with the
  // tabs "Исходные данные" and "Статистика" of control 1006 over a splitter of the table
  // (pane 0) and the formula strip (pane 1); the window is the table's owner; then fills it
  // for the group. Not shown.
  void Create(QWidget* frame);

  // Rebuilds the rows, the tally and the groups and shows the current tab: the open record
  // windows in their order (false), or the active record with its sky at the latest birthday
  // (true; nothing without an active record).
  void Fill(bool transit);
  // Shows tab `tab` (kSourceTab, kStatisticsTab): the grid built for it, the strip shown with
  // the source tab only.
  void ShowTab(int tab);
  // Sorts rows `lo`..`hi` by table column `column` (CCommonRow::LessByColumn).
  void SortRows(int lo, int hi, int column);
  // The rows' similarity to the first checked row (row 0 when none); with `write` also into
  // grid columns 0..2.
  void ComputeSimilarity(bool write);

  // Handles a command: 1 and 2 hide the window and clear the shown flag, 32834 does nothing.
  // False for other commands.
  bool OnCommand(int id);

  // The tab control, the splitter and its panes.
  QTabBar& Tabs() { return tabs_; }
  QSplitter& Splitter() { return splitter_; }
  CComTableWnd& Table() { return table_; }
  CQFWndInfo& Info() { return info_; }

  // The rows, the tally of their places and the statistics' groups.
  std::vector<CCommonRow>& Rows() { return rows_; }
  CPlanetTally& Tally() { return tally_; }
  std::vector<Group>& Groups() { return groups_; }

  // The window's flag (off at creation).
  bool Flag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }
  // The selected row; -1 for none.
  int SelectedRow() const { return selectedRow_; }
  void SetSelectedRow(int row) { selectedRow_ = row; }
  // The window is meant to be on screen (set when it is shown, cleared when it is hidden).
  bool Shown() const { return shown_; }
  void SetShown(bool on) { shown_ = on; }
  // The statistics tab is shown.
  bool StatisticsTab() const { return statisticsTab_; }
  void SetStatisticsTab(bool on) { statisticsTab_ = on; }
  // The tab shown (kSourceTab, kStatisticsTab).
  int CurrentTab() const { return statisticsTab_ ? kStatisticsTab : kSourceTab; }
  // Scale of the printed table, tenths of a millimetre per table pixel.
  float Scale() const { return scale_; }
  void SetScale(float scale) { scale_ = scale; }
  // Rows on each printed page; -1 for all rows on one page.
  int RowsPerPage() const { return rowsPerPage_; }

  // Row `row` (from 1 below the header) carries the checked flag of row `row` - 1 of the group;
  // never while the statistics tab is shown.
  bool IsItemChecked(int table, int row, int column) override;
  // Source tab: a click on a row checks it alone and shows the similarity to it.
  void OnItemClick(int table, int row, int column, bool on, std::u16string_view text) override;
  // A click on the header sorts by the column and rebuilds the tab.
  void OnColumnClick(int table, int row, int column) override;
  // Source tab: the first checked row opens in a new record window unless it is open.
  void OnItemActivate(int table, int row, int column) override;
  // The frame's planet menu at `screen`; the choice changes nothing here.
  void OnItemMenu(QPoint screen, int item) override;

  // The group-table print job.
  bool GroupShown() const override { return shown_; }
  int TableWidth() const override;
  int TableHeight() const override;
  int RowCount() const override;
  int FirstRowHeight() const override;
  void SetPrintScale(float scale) override { scale_ = scale; }
  void SetRowsPerPage(int rows) override { rowsPerPage_ = rows; }
  void PrintPage(int page, QPainter& painter) override { DrawPage(page, painter); }
  // Draws page `page` (from 0) at the page origin: the header and the page's rows, or the
  // whole table with -1 rows per page. False when the page's first row lies past the last.
  bool DrawPage(int page, QPainter& painter);

  // Writes "CommonView" (the placement) and "CommonScrl" (the first pane's height).
  void OnDestroy();

  // Hides on Enter and Escape as commands 1 and 2.
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Lays the tabs and the splitter out in a client of `width` × `height` pixels; the first
  // time also the pane division.
  void OnSize(int width, int height);
  void BuildSourceGrid();
  void BuildStatisticsGrid();
  // The columns of row `row` from `first` on shared by both tabs: date, age, year and weekday
  // glyphs, lunar day, then the bodies.
  void FillCommonCells(int row, int first, const CChart& chart, CColumnTally* tally);
  // The transit chart of `chart` at its latest birthday.
  CChart TransitChart(const CChart& chart);
  // Bodies counted under the active record's formula type.
  bool Counted(int planet) const;
  int BodyColumns() const;
  void Repaint();

  // The panes are Qt children of the splitter, so the splitter goes last.
  QTabBar tabs_;
  QSplitter splitter_;
  CQFWndInfo info_;
  CComTableWnd table_;
  bool flag_ = false;
  CPlanetTally tally_;
  std::vector<Group> groups_;
  std::vector<CCommonRow> rows_;
  int selectedRow_ = -1;
  bool shown_ = false;
  bool statisticsTab_ = false;
  bool septener_ = false;
  bool created_ = false;
  bool sized_ = false;
  int splitterPosition_ = 0;
  float scale_ = 1.0f;
  int rowsPerPage_ = -1;
};
