#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/CFileDescriptor.h"
#include "ui/app/PrinterProvider.h"
#include "ui/app/StartupHooks.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QStackedWidget;
class QToolBar;
class CFieldSet;
class CPersonRecord;
class CQFView;
class GroupTablePrinting;
class ICommonWnd;
class IDbViewDlg;
class ISearchDlg;
class SymbolFontSource;

// The widest page margin the frame keeps, hundredths of a millimetre (half a metre).
inline constexpr int kMaxPageMargin = 50000;

// The menu sets the menu bar shows: the frame's own (no record window), the record window's,
// and the one of the print preview.
enum class MenuSet {
  kFrame = 128,
  kRecord = 129,
  kPreview = 1,
};

// Check states of a command.
enum CommandCheck : int {
  kUnchecked = 0,
  kChecked = 1,
  kIndeterminate = 2,
};

// The program's one main window: the menus, the toolbar and the area that holds the record
// windows; the printer and page of the print job; the slots through which a record reaches a
// new record window. Every command id is one action, shared by all menus.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the page margins, opens the default printer of `printers` (null: the system's),
  // builds the menus and loads the city atlas. `hooks` start the update check.
  explicit CMainFrame(StartupHooks hooks = {}, std::shared_ptr<PrinterProvider> printers = {});
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // The window's creation: toolbar, menu states, symbol fonts, record history, the update
  // check, and the posted new-record command. `fonts` null: the embedded fonts. False when no
  // window results.
  bool Create(std::shared_ptr<SymbolFontSource> fonts = {});

  // The close handler: stores every open record, writes the record base as a text base and
  // destroys the window; true when the window was destroyed.
  bool OnClose();
  // The window's destruction: tears down the tool windows and ends the message loop with 1.
  void OnDestroy();
  // Opens a record window for the pending line or record (57600).
  void OnNewRecord();
  // "&Открыть файл" (57601): one record window per chart line of a chosen ".ovk" file.
  void OnFileOpen();
  // "&Сохранить файл" (57604): the active record as one chart line into a chosen ".ovk" file.
  void OnSaveToFile();
  // "Сохранить текущую запись" (32839): the record report of the active record window.
  void OnWordExportCurrent();
  // "Сохранить список выбранных записей" (32840): the list report of the open records.
  void OnWordExportSelected();
  // The frame's field set: the report export runs on it and keeps its template lists.
  CFieldSet& FieldSet() { return *fieldSet_; }
  // "&Сохранить запись" (57603): the active record stored in the record base.
  void OnSaveRecord();
  // "Удалить запись" (32812): the active record's entry removed from the record base.
  void OnDeleteRecord();
  // "Импорт из базы ZET..." (32818): the record base dialog, made on first use.
  void OnImportZet();
  // 32791: "QFD" and the active record's chart line onto the clipboard, then "qf.cdr" of the
  // program folder opened by the desktop.
  void OnCopyFormulaCode();
  // "Описание..." (32815): the help page "helpm.html" of the maker's site.
  void OnHelpPage();
  // "&Каскад" (57650): the record windows cascaded.
  void OnCascade();
  // "&Панели" (57651): every shown record window that is not minimised at the area's full
  // width, one above the other, each 1/n of its height; the topmost window first.
  void OnTileHorizontally();
  // 57649: the minimised record windows in a row along the area's bottom edge from the left.
  void OnArrangeIcons();
  // "Выход" (57665): closes the frame as its close box does.
  void OnExit();
  // The commands that do nothing.
  void OnNoAction() {}
  // "Проверять обновления автоматически" (32814): flips "Auto Update", stores it, checks 32814
  // and disables 32813 while it is on.
  void OnAutoUpdate();
  // "Проверить наличие обновлений..." (32813): a check unless one or a download is under way.
  void OnCheckUpdates();
  // Sets the check flag and starts an update check.
  void CheckForUpdates();
  // "Экспорт формулы в файл..." (32797): the active record's formula as a picture file.
  void OnExportFormulaPicture();
  // "Экспорт космограммы в файл..." (32798): the active record's cosmogram as a picture file.
  void OnExportCosmoPicture();
  // 32793: the active record's formula picture onto the clipboard.
  void OnCopyFormulaBitmap();
  // "Поиск близких Формул" (32855): the formulas of the reference base close to the active
  // record's; only for ownership formulas.
  void OnSearchCloseFormulas();
  // "Совместимость группы" (32836): the group window, made on first use, shown and filled
  // with the open records.
  void OnGroupCompatibility();
  // "Транзит на текущий год" (32856): the group window with the active record's transit of
  // the year; nothing without a record window.
  void OnTransitCurrentYear();
  // Fills the group window with the open records again, shown or hidden; nothing without one.
  void RefreshGroupWindow();
  // "О программе..." (57664): the about box.
  void OnAbout();
  // "Параметры печати..." (57606): paper, orientation and margins from the page setup dialog.
  void OnPageSetup();
  // "Печать..." (57607): the active record on one page, after the print dialog.
  void OnFilePrint();
  // 57609: switches the print preview (TogglePrintPreview).
  void OnPrintPreview();
  // Shows the print preview of the active record in place of the record area, or back.
  void TogglePrintPreview();
  // "Печать всех открытых записей..." (32838): one page per open record, in opening order.
  void OnPrintAllOpen();
  // "Печать Таблицы совместимости" (32837): the group table over as many pages as it needs.
  void OnPrintCompatibility();
  // 32801..32809 and 32851: flips print flag `id`, stores the flags, lays out page views.
  void OnPrintElement(int id);
  // "Сохранить макет по умолчанию" (32810): the active view stores its page layout.
  void OnSaveDefaultLayout();
  // "Сбросить макет по умолчанию" (32863): removes every stored "SZ " layout, then 32811.
  void OnResetDefaultLayout();
  // "Сбросить макет" (32811): the active view takes the default layout.
  void OnResetLayout();
  // 32781, 32782, 32783: "Format CS" 0, 3 or 2; the cosmograms' labels follow.
  void OnCosmoFormat(int id);
  // 32788, 32789: "Format QF" 2 (views refreshed) or 4 (views repainted).
  void OnFormulaFormat(int id);
  // 32867, 32871, 32868, 32870, 32869: every open record gets formula type 6, 7, 0, 5 or 1.
  void OnFormulaType(int id);
  // "Элементы управления" (32785): the active view's header controls shown or hidden.
  void OnShowControls();
  // "Таблицы" (32800): "Show Tables" flipped; every view laid out again.
  void OnShowTables();
  // 32821, 32822, 32879: bit 1, 2 or 4 of "Show Aspects" flipped; every view's aspects rebuilt.
  void OnAspects(int id);
  // 32880, 32790, 32860, 32861, 32862, 32864, 32857, 32858: flips the command's flag setting and
  // brings the views up to date as the setting needs.
  void OnToggleSetting(int id);
  // "&Панель инструментов" (59392): "Show TBar" flipped, the toolbar shown or hidden.
  void OnViewToolbar();
  // "Место программы..." (32859): the default place chosen in the city atlas; a new unnamed
  // active record moves there too.
  void OnProgramLocation();
  // Draws page `page` of the running job into `painter` (on a printer); true.
  bool PrintPage(int page, QPainter& painter);
  // True while `page` is below the page count.
  bool IsValidPage(int page) const { return page < pageCount_; }
  // Shows or hides the toolbar and sets the check of 59392 to match; ToolBarShown() stays.
  void ShowToolbarBand(bool shown);

  // "Окно &Информации" (32825): the active record view's information window.
  void OnInfoWindow();
  // Ctrl+Shift+I (32835), with "InfoSave" on: the active record's information text to a file.
  void OnSaveInfoText();
  // Hands command `id` to the active record window (nothing when none is open).
  void ForwardToActiveChild(int id);

  // Runs command `id` as the command table routes it; an unrouted command does nothing.
  void Dispatch(int id);
  // The action of command `id` (null for an id the program does not know).
  QAction* Action(int id) const;
  // Sets the check state of command `id` (CommandCheck).
  void SetCommandCheck(int id, int state);
  // Enables or disables command `id`; a command without a handler stays disabled.
  void SetCommandEnabled(int id, bool on);
  // The check state of command `id` (CommandCheck).
  int CommandCheckState(int id) const;
  // True when command `id` may be chosen now.
  bool IsCommandEnabled(int id) const;

  // The area that holds the record windows.
  QMdiArea* MdiArea() const { return mdiArea_; }
  // The page stack of the central widget: the record area, later the print preview.
  QStackedWidget* CentralPages() const { return pages_; }
  // The toolbar with the new-record button.
  QToolBar* ToolBar() const { return toolBar_; }
  // The menus of a set, in menu-bar order.
  const std::vector<QMenu*>& Menus(MenuSet set) const;
  // Shows the menus of `set` in the menu bar.
  void ShowMenuSet(MenuSet set);
  // The set the menu bar shows.
  MenuSet ShownMenuSet() const { return shownSet_; }
  // The context menu of a body in a record view: "Инфо..." and the eight mark items.
  QMenu* PlanetMenu() const { return planetMenu_; }
  // The exclusive group of the eight mark items 32826..32833.
  QActionGroup* PlanetMarkGroup() const { return planetMarks_; }

  // The chart line the next record window takes over (empty: none).
  std::u16string& PendingLine() { return pendingLine_; }
  // The record the next record window takes over (not owned; null: none).
  CPersonRecord* PendingRecord() const { return pendingRecord_; }
  void SetPendingRecord(CPersonRecord* record) { pendingRecord_ = record; }
  // The record view created last (not owned; null: none).
  CQFView* NewestView() const { return newestView_; }
  void SetNewestView(CQFView* view) { newestView_ = view; }
  // Where the next record window is placed, in pixels of the record area.
  QPoint& CascadePosition() { return cascade_; }
  // The record base dialog (a top-level child of the frame; null until it is first opened).
  IDbViewDlg* RecordBaseDialog() const { return recordBaseDialog_.get(); }
  // Keeps `dialog` until the frame goes.
  void SetRecordBaseDialog(std::unique_ptr<IDbViewDlg> dialog);
  // The window of the close-formula search (null until the first search with a hit).
  ISearchDlg* SearchWindow() const { return searchWindow_.get(); }
  // Keeps `window` until the frame goes.
  void SetSearchWindow(std::unique_ptr<ISearchDlg> window);
  // The group table window (a child of the frame; null until it is first opened).
  ICommonWnd* GroupWindow() const { return groupWindow_; }
  // Keeps the group window; `widget` is the same window as a widget, destroyed with the frame,
  // and `printing` the same window as the group-table print job sees it.
  void SetGroupWindow(ICommonWnd* window, QWidget* widget, GroupTablePrinting* printing = nullptr);
  // The group window of the group-table print job (null: no group window).
  GroupTablePrinting* GroupPrinting() const { return groupWidget_ ? groupPrinting_ : nullptr; }

  // The record list changed since it was written.
  bool RecordListChanged() const { return recordListChanged_; }
  void SetRecordListChanged(bool changed) { recordListChanged_ = changed; }
  // An update check or a download is under way (read and set from any thread).
  bool UpdateCheckPending() const { return updateCheckPending_.load(); }
  void SetUpdateCheckPending(bool pending) { updateCheckPending_.store(pending); }
  // The toolbar is shown (setting "Show TBar").
  bool ToolBarShown() const { return toolBarShown_; }

  // The printer of the print job and its settings (present false: no printer), asked of the
  // printer provider on the first call.
  const PrinterSetup& Printer() const;
  PrinterSetup& Printer();
  // A printer is set up in landscape; asks for the printer only when it is not known yet and
  // "Page Portrait" says landscape (without a printer the page is portrait either way).
  bool PrinterIsLandscape() const;
  // Page margins left, top, right, bottom in hundredths of a millimetre (setting "Page"),
  // each read within 0 .. kMaxPageMargin.
  std::array<int, 4>& Margins() { return margins_; }
  // The print preview replaces the record area.
  bool PreviewOn() const { return previewOn_; }
  // Pages of the running print job.
  int& PageCount() { return pageCount_; }
  // The running print job prints the group table.
  bool& PrintGroupTable() { return printGroupTable_; }
  // The running print job prints one page per open record.
  bool& PrintAll() { return printAll_; }

 signals:
  // Command `id` was dispatched (before its handler runs).
  void CommandDispatched(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The frame's accelerators come before the controls of its windows: a control never claims
  // one of their keys (a line edit's Ctrl+Z undo among them).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  void SetMenuStatesFromSettings();
  void LoadSymbolFont(SymbolFontSource& fonts);
  void LoadHistory();
  void SaveHistory();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void RefreshEnabled(int id);
  // The message of a print command without a printer; true when there is a printer.
  bool CheckPrinterPresent() const;
  // Where the job goes: with the PDF printer the file the user names (proposed as `fileName`),
  // else the print dialog when `dialog` is set; false when cancelled.
  bool ChoosePrintTarget(QPrinter& printer, const std::u16string& fileName, bool dialog);
  // Prints the pages from 0 while they are valid onto `printer`, titled `title`; a PDF file
  // that cannot be written is reported.
  void RunPrintJob(QPrinter& printer, const QString& title);
  // 57607 and 32838: the print dialog, then the job of `pages` pages titled `title`.
  void PrintRecords(bool all, int pages, const QString& title);
  // Lays out and repaints every open view in page-layout mode.
  void RelayoutPageViews();
  // The printer's orientation becomes the device mode's and "Page Portrait", and every open
  // view takes its layout (page setup and the print dialog).
  void TakePageOrientation();

  StartupHooks hooks_;
  QStackedWidget* pages_ = nullptr;
  QMdiArea* mdiArea_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  std::map<int, QAction*> actions_;
  std::map<int, bool> uiEnabled_;  // the update-UI enabled state of each command
  std::map<MenuSet, std::vector<QMenu*>> menus_;
  MenuSet shownSet_ = MenuSet::kFrame;
  QMenu* planetMenu_ = nullptr;
  QActionGroup* planetMarks_ = nullptr;
  mutable std::optional<PrinterSetup> printer_;          // looked up when first needed
  mutable std::shared_ptr<PrinterProvider> printers_;  // until then
  std::array<int, 4> margins_ = {1000, 1000, 1000, 1000};
  bool previewOn_ = false;
  bool toolBarShown_ = true;
  QPoint cascade_{10, 10};
  std::atomic<bool> updateCheckPending_{false};
  CPersonRecord* pendingRecord_ = nullptr;
  std::u16string pendingLine_;
  CQFView* newestView_ = nullptr;
  std::unique_ptr<CFieldSet> fieldSet_;
  std::unique_ptr<IDbViewDlg> recordBaseDialog_;
  std::unique_ptr<ISearchDlg> searchWindow_;
  ICommonWnd* groupWindow_ = nullptr;
  QPointer<QWidget> groupWidget_;
  GroupTablePrinting* groupPrinting_ = nullptr;
  QPrintPreviewWidget* preview_ = nullptr;  // a page of the central stack while shown
  int pageCount_ = 1;
  bool printGroupTable_ = false;
  bool printAll_ = false;
  bool recordListChanged_ = false;
  bool destroyed_ = false;
  CFileDescriptor historyLock_;  // this copy's hold on the local folder; closed when another has it
};

// The one main frame; null until its window was created and again once the run ends. Drawing
// is skipped while it is null.
CMainFrame* MainFrame();
// Set by the start-up and cleared before the frame is destroyed.
void SetMainFrame(CMainFrame* frame);

// True when the symbol fonts are the program's embedded ones, false when installed ones are used.
bool SymbolFontIsPrivate();
// True while a print job runs for a printer set to monochrome (planet buttons draw black).
bool MonochromePrinting();
void SetMonochromePrinting(bool on);
