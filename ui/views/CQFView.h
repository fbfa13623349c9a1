#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "astro/ephemeris/ChartMomentCache.h"
#include "astro/formula/CChartDoc.h"
#include "ui/blocks/BlockPaintGroup.h"
#include "ui/blocks/CCalendar.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/views/CParentView.h"
#include "ui/views/PlaceChooser.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/blocks/CTextWindow.h"
#include "ui/blocks/UncomputedNotice.h"
#include "ui/views/RecordTables.h"
#include "ui/views/ViewLayout.h"

class CMainFrame;
class IInfoWnd;
class CPersonRecord;
class CRecordBase;
class QComboBox;
class QLabel;
class QScrollBar;
class QTabBar;
class QToolButton;
class UpDownControl;

// The record view: the whole client area of a record window. It owns the record's chart
// document, the date control, the cosmogram, the formula window, five tables and three text
// blocks, and the header controls of its dialog.
class CQFView : public QWidget, public CParentView {
 public:
  // Ids of the view's controls (each control's object name is its id).
  enum ControlId : int {
    kDateControl = 1000,
    kNameCombo = 1002,
    kTabBar = 1006,
    kNameLabel = 1021,
    kDateLabel = 1022,
    kSexLabel = 1024,
    kFormulaStep = 32820,
    kAtlasButton = 32849,
    kSexCombo = 32850,
  };
  static constexpr int kTableCount = 5;
  static constexpr int kTextCount = 3;
  // The tables: angles "AN", scores "FR", years "YR", formula time "RN", lunar day "DT".
  enum TableIndex : int { kAngles = 0, kScores = 1, kYears = 2, kPeriod = 3, kLunarDay = 4 };
  // The tables of the tables column, top to bottom (in the order of ColumnTable).
  static constexpr std::array<int, kColumnTableCount> kColumnTables = {kScores, kAngles, kYears,
                                                                       kPeriod};
  // The text blocks: date "TD", name "TN", place "TP".
  enum TextIndex : int { kDateText = 0, kNameText = 1, kPlaceText = 2 };
  static constexpr int kBlockCount = 10;
  // The view's modes (tabs); in page-layout mode the blocks can be moved and resized.
  static constexpr int kPageLayoutMode = 3;
  // No body's menu is open.
  static constexpr int kNoMenuPlanet = 127;

  // Builds every member window object; creates no window.
  CQFView();
  // Leaves the open-view list when the view is still in it.
  ~CQFView() override;

  // Makes the view's window a child of `parent` with the controls of its dialog, runs
  // OnInitDialog and shows the window.
  void Create(QWidget* parent);

  // Sets the print flag of the view, the cosmogram, the formula window, the five tables and the
  // planet buttons (bodies 7 to 9 left alone for formula types 7 and above).
  void SetPrintMode(bool on);
  bool PrintMode() const { return printMode_; }
  // Repaints at once the cosmogram, the formula window, the five tables, then the view.
  void RedrawBlocks();
  // Recomputes the chart and redraws; hand-moved bodies of an ownership formula stay where
  // they are.
  void RefreshKeepingHandPlaces();
  // The formula type changed: the chart recomputed (the bodies of an unchanged moment kept),
  // the wheel rendered and every block redrawn where it shows, at once while the view is in
  // sight, else before it or any of its blocks is next painted or when it is looked up among
  // the open views (OpenViewAt, CurrentView).
  void RefreshForNewType();
  // Runs a refresh put off while the view was out of sight; the view is drawn again with the
  // next paint of its window.
  void RefreshIfPending();
  // A refresh is put off.
  bool RefreshPending() const { return refreshPending_; }

  // Routes a command of the view's menus: 32834, 32826..32833 and 32849; false for others.
  bool OnCommand(int id);

  // The view became the active record view (window activation): the active index and the
  // frame's checks follow it.
  void OnSetFocus();
  // The frame's checks of a record view: 32800 from "Show Tables", 32821, 32822 and 32879 from
  // the bits 1, 2 and 4 of "Show Aspects", 32785 from `controlsShown`.
  static void SetFrameChecks(CMainFrame& frame, bool controlsShown);
  // The view's window goes away (once): the record is stored (SaveToBase, closing) and the view
  // leaves the open-view list.
  void OnDestroy();

  // Only for a modified, named record: ";" in the name and the place becomes ":", an ownership
  // record is stored in the global base after its prompts (a new one joins every name box),
  // the flags are cleared (with `closing` also manual positions and own layout) and the base
  // is written as a text base.
  void SaveToBase(bool closing);
  // Writes the record SaveToBase would store as one ZET line to a new file at the system name
  // `path`; false without a global base or when the file cannot be written.
  bool ExportRecordLine(std::u16string_view path) const;

  // The selected tab: 0 "Формула + Космограмма", 1 "Велмора", 2 "Космограмма", 3 "Макет
  // страницы".
  int Mode() const { return mode_; }
  // Lays out the blocks for a client of `width` x `height` pixels (-1: the client size).
  void LayoutBlocks(int width = -1, int height = -1);
  // Every block's page rectangle from its "SZ" setting or the default; the layout is no
  // longer the record's own.
  void LoadLayout();
  // After the page's orientation changed: the blocks take the rectangles of the new one (the
  // record's own layout kept for it, else as LoadLayout); the record's own layout of the old
  // orientation is kept until the page turns back. Nothing when the orientation is the same.
  void FollowOrientation();
  // Writes the page rectangles of the blocks whose print flag is on, and of "TN".
  void SaveDefaultLayout() const;
  // The record's layout text: ten 10-character block codes.
  std::u16string LayoutText() const;
  // Reads a layout text; false (and nothing changed) when its length is no multiple of 10.
  bool ApplyLayoutText(std::u16string_view text);
  // "PORT", or "LAND" for a printer set up in landscape.
  std::u16string_view Orientation() const;
  // The page picture of the last page layout.
  const PageGeometry& Page() const { return page_; }
  // Pixels from the view's top to the blocks.
  int ContentTop() const { return contentTop_; }
  // The years and formula-time tables were filled.
  bool TablesExtended() const { return tablesExtended_; }
  void SetTablesExtended(bool on) { tablesExtended_ = on; }
  // Places the date control for `moment` (the era shown for a date before the common era) and
  // right of it the atlas button, the "Пол:" label and the sex box.
  void PlaceDateControl(const CDateTime& moment);
  void PlaceDateControl() { PlaceDateControl(doc_.Chart.LocalMoment); }
  // Gives the atlas button the picture of the chart's zone: 32854 for a zone mode, 32849 for
  // offset 0, else 32852 (kept as the button's property "pictureId").
  void UpdateAtlasPicture();
  // The texts of "TD", "TP" and "TN" and the record window's caption; nothing without a main
  // frame.
  void UpdateCaption();
  // The record takes `place` (ApplyPlace); then the atlas button's picture, a refresh, and
  // the record marked modified.
  void MoveToPlace(const ChosenPlace& place);
  // A new record: now, the default place and zone of the settings, no name, not modified.
  void ResetToNewRecord();
  // Whether the view has a name or was given a record since its last new record; a view with
  // neither (the window of the moment opened at start) takes no part in the group window, its
  // compatibility table or the list report.
  bool TakesPartInGroups() const { return givenRecord_ || !doc_.Chart.Name.empty(); }
  // The name box lists the global records in the Russian order (item data: the index), the
  // view's name selected.
  void FillRecordCombo();
  // The record index (item data) of the name box's selected item; -1 for none.
  int SelectedRecordIndex() const;
  // Computes the chart from the date control and place (`recompute`) or keeps its bodies,
  // builds the formula and refills every block; a record's `positionText` puts its bodies
  // where the record keeps them. Does nothing while a refresh runs.
  void Refresh(bool recompute, std::u16string_view positionText = {});

  // The text shown in place of the formula and the cosmogram while the ephemeris could not
  // compute the chart's bodies; null before the view's window is made.
  const QLabel* ChartNotice() const { return chartNotice_; }

  // The block named `name` ("QF", "CS", "AN" ...), or null.
  CBlockWindow* Block(std::u16string_view name);

  // The header controls are shown (command 32785).
  bool ControlsShown() const { return controlsShown_; }
  void SetControlsShown(bool on) { controlsShown_ = on; }
  // Shows or hides the header controls and "DT"; the formula spinner only with "Full Calc".
  void ShowControls(bool show);

  CChartDoc& Document() { return doc_; }
  CCalendar& DateControl() { return calendar_; }
  // A year being typed in the date control becomes the record's, with its refresh; every
  // command that reads the record's date runs it first.
  void TakeTypedDate();
  // Stores the record window's placement as "QFView" for the frame entering `state`:
  // "-1|-1|-1|-1" maximised, else "0|0|width|height" (pixels); nothing while minimised or
  // outside a record window. The frame calls it for the user's moves, sizes and state changes.
  void StorePlacement(Qt::WindowStates state) const;
  // The smallest view at which every header control is whole, pixels.
  QSize MinimumViewSize() const;
  // A view at which the header with its lunar day and the tables column are whole and the
  // formula and the cosmogram stand beside the column at its height, pixels.
  QSize WholeViewSize() const;
  CCosmoWnd& Cosmogram() { return cosmo_; }
  CQFWnd& FormulaWindow() { return qfWnd_; }
  CTableWindow& Table(int index) { return tables_[index]; }
  CTextWindow& TextBlock(int index) { return texts_[index]; }

  // Against the view's own window.
  QPoint ScreenToClientPoint(QPoint screen) const override;
  QRect ScreenToClientRect(const QRect& screen) const override;
  QRect OwnerClientRect() const override;
  // Marks the record modified, its layout as its own and the frame's record list changed.
  void OnBlockLayoutChanged() override;
  // The planet menu, or the information window for body 127.
  void OnItemMenu(QPoint screen, int item) override;
  // The same without a point: the remembered point's x becomes 0, its y stays.
  void OnItemMenu(int item);
  // The body of the last item menu (127: none) and its point, global pixels.
  int MenuPlanet() const { return menuPlanet_; }
  QPoint MenuPoint() const { return menuPoint_; }
  // Recomputes the chart and redraws.
  void OnRefresh() override;

  // Opens the information window on the body of the last item menu: only for an ownership
  // formula; made and placed on first use ("InfoView", or at the menu's point).
  void ShowInfoWindow();
  // The information window (null until first use).
  IInfoWnd* InfoWindow() const { return infoWnd_.get(); }

 protected:
  // The dialog's initialisation: the child windows, the tabs and the pending record.
  virtual void OnInitDialog();
  // The view's size changed: lays it out.
  virtual void OnSize(int width, int height);
  virtual void OnPaint();
  virtual void OnDateChanged();
  virtual void OnTimeChanged();
  // Moves the date back by `delta` days and refreshes; no control of the view sends it.
  virtual void OnDaySpin(int delta);
  // The previous (delta +1) or next (delta -1) formula; only while "Full Calc" is on.
  virtual void OnFormulaStep(int delta);
  // Mode = `index`; sizing of the blocks in page-layout mode.
  virtual void OnTabChanged(int index);
  virtual void OnNameEdited();
  virtual void OnNameSelected(int index);
  virtual void OnInfoWindow();
  // One of the eight marks of the planet menu (commands 32826..32833).
  virtual void OnPlanetChoice(int id);
  virtual void OnAtlas();
  virtual void OnSexChanged(int index);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // A block about to paint brings a put-off refresh first.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts `name` into the name box at its place in the Russian order, with record `index` as
  // its item data.
  void InsertRecordName(const QString& name, int index);
  void BuildTemplate();
  // Places the tables of `layout`'s column, scrolled by the column's scroll bar; a table's part
  // above `top` (pixels) is masked off so the header stays clear.
  void PlaceColumnTables(const ModeLayout& layout, int top);
  // With a chart whose bodies could not be computed, hides the formula and the cosmogram and
  // shows the notice over the place of those of them the layout shows; otherwise hides it.
  void PlaceChartNotice();
  // The keyboard's way through the header: name, sex, the date fields, the era box, the place
  // button, the tabs; Ctrl+Tab switches the tabs.
  void SetTabChain();
  RecordTables RecordTableSet();
  void TakePendingRecord();
  // RefreshIfPending from a paint of the view or a block: the whole record window is drawn
  // again afterwards, nothing of it during the refresh.
  void RefreshBeforePaint();
  // The record of the view as SaveToBase stores it, named in `base`.
  CPersonRecord BuildRecord(CRecordBase& base) const;
  // Shows the planet menu of `item` at the remembered point, or the information window.
  void RunItemMenu(int item);
  // Refresh with a record's positions text, then its layout text (or the stored layout when
  // it has none or a bad one), the record's flags and, in page-layout mode, the blocks again.
  void ShowRecordTexts(std::u16string_view positions, std::u16string_view layout, bool manual,
                       bool modified);
  // Shows `moment` in the date control without the view hearing of it.
  void SetDateQuietly(const CDateTime& moment);
  // Adds `name` to the name box and selects it.
  void ShowPendingName(std::u16string_view name);
  // An ownership record's information window is emptied and, while shown, filled again on
  // its body.
  void RefreshInfoWindow();
  void LayoutPage(int width, int height);
  static int HourOf(const CDateTime& moment);
  // The blocks in the order of the layout text.
  std::array<CBlockWindow*, kBlockCount> Blocks();
  std::array<const CBlockWindow*, kBlockCount> Blocks() const;

  CCalendar calendar_;
  BlockPaintGroup paintGroup_;  // the formula, the cosmogram and the tables; outlives them
  CCosmoWnd cosmo_;
  CQFWnd qfWnd_;
  CChartDoc doc_;
  ChartMomentCache moment_;  // the chart's last computation, kept for the same moment
  std::array<CTableWindow, kTableCount> tables_;
  std::array<CTextWindow, kTextCount> texts_;
  bool printMode_ = false;
  bool busy_ = false;     // a refresh runs, or the view itself sets its controls
  bool refreshPending_ = false;  // a refresh put off while out of sight
  bool storing_ = false;  // the record is being stored (its prompts may be open)
  bool dateChangedWhileStoring_ = false;  // the date control changed while a prompt was open
  int mode_ = 0;
  int menuPlanet_ = kNoMenuPlanet;
  QPoint menuPoint_;  // global pixels of the last item menu
  bool controlsShown_ = true;
  bool destroyed_ = false;
  bool tablesExtended_ = false;
  bool givenRecord_ = false;
  int contentTop_ = 0;  // pixels
  int lastHour_ = 0;    // hour of the date control when the view last set or read it
  PageGeometry page_;
  bool landscapeLayout_ = false;  // the page rectangles are those of a landscape page
  // The record's own layout text of the other orientation, while the view shows this one.
  std::optional<std::u16string> otherOrientationLayout_;
  // Controls of the dialog, Qt children of the view.
  QComboBox* nameCombo_ = nullptr;
  QComboBox* sexCombo_ = nullptr;
  QToolButton* atlasButton_ = nullptr;
  QTabBar* tabBar_ = nullptr;
  UpDownControl* formulaStep_ = nullptr;
  // Scrolls the tables column where it is taller than the room below the header.
  QScrollBar* columnScroll_ = nullptr;
  // Says that the chart cannot be computed, in place of the formula and the wheel.
  QLabel* chartNotice_ = nullptr;
  std::unique_ptr<IInfoWnd> infoWnd_;
};
