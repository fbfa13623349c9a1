#pragma once

#include <QDialog>
#include <QSplitter>
#include <QTabBar>
#include <cstdint>
#include <vector>

#include "astro/chart/PlanetRec.h"
#include "astro/viewdata/CCommonRow.h"
#include "astro/viewdata/CPlanetTally.h"
#include "ui/views/CParentView.h"
#include "ui/windows/CComTableWnd.h"
#include "ui/windows/CQFWndInfo.h"

// The group window "Совместимость группы": the rows of a group of records in the compatibility
// table over their formulas side by side, under the tabs of control 1006. A modeless tool
// window of the main frame; closing it only hides it.
class ICommonWnd : public QDialog, public CParentView {
 public:
  // Dialog template and control ids.
  static constexpr int kTemplateId = 210;
  static constexpr int kTabControl = 1006;
  // Commands: Enter, Escape and the close box, and the planet-information command.
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kCmdPlanetInfo = 32834;

  // Rows that share the place of a key body (127: the rows sharing none).
  struct Group {
    uint8_t KeyBody = 127;
    PlanetRec KeyPlacement;
    std::vector<int> Rows;  // indices into Rows()
  };

  // The window object with empty lists, no selected row, every flag off and scale 1.0; no
  // window yet.
  ICommonWnd();
  ~ICommonWnd() override;

  // Makes the window, a top-level child of `frame` captioned "Совместимость группы", with the
  // tab control 1006 over a splitter of the table (pane 0) and the formula strip (pane 1); the
  // window is the table's owner. Not shown.
  void Create(QWidget* frame);

  // Handles a command: 1 and 2 hide the window and clear the shown flag, 32834 does nothing.
  // False for other commands.
  bool OnCommand(int id);

  // The tab control, the splitter and its panes.
  QTabBar& Tabs() { return tabs_; }
  QSplitter& Splitter() { return splitter_; }
  CComTableWnd& Table() { return table_; }
  CQFWndInfo& Info() { return info_; }

  // The group's rows, the tally of their places and the statistics' groups.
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
  // Scale of the printed table.
  float Scale() const { return scale_; }
  void SetScale(float scale) { scale_ = scale; }

  // Row `row` (from 1 below the header) carries the checked flag of row `row` - 1 of the group;
  // never while the statistics tab is shown.
  bool IsItemChecked(int table, int row, int column) override;
  // The context menu of a body: nothing yet.
  void OnItemMenu(QPoint screen, int item) override;

  // Hides on Enter and Escape as commands 1 and 2.
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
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
  float scale_ = 1.0f;
};
