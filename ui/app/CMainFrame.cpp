/*
 * Runs the program's main window: one action for each command, three menu sets that share those
 * actions, and an MDI area of record windows. Menus, toolbar and shortcuts all lead to Dispatch,
 * which settles half-typed dates before the command's handler runs. The constructor builds the
 * actions and menus, and Create then reads settings, loads the symbol font and the history, and
 * queues the first new record. Closing runs the other way: views save into the record base, the
 * base is written, the history lock is released, and only then are the windows destroyed.
 */
#include "ui/app/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <cstring>

#include "astro/atlas/AtlasLoading.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/HistoryFile.h"
#include "core/files/ExclusiveLock.h"
#include "core/settings/LocalWorkingCopy.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "platform/OsPath.h"
#include "platform/MessageBox.h"
#include "templates/tables/CFieldSet.h"
#include "ui/app/CommandEvent.h"
#include "ui/app/CommandTable.h"
#include "ui/app/FrameIcons.h"
#include "ui/app/Menus.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/WindowListMenu.h"
#include "ui/dialogs/IDbViewDlg.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFontSource.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/windows/CloseFormulaSearch.h"
#include "ui/windows/ISearchDlg.h"

namespace {

// These are atomic because the free functions below give them to any caller, which may be on
// another thread.
std::atomic<CMainFrame*> g_mainFrame = nullptr;
std::atomic<bool> g_symbolFontIsPrivate = false;
std::atomic<bool> g_monochromePrinting = false;

constexpr std::u16string_view kHistoryName = u"CHist.ini";
constexpr std::u16string_view kLocalFolderLockName = u"Velmora.lock";
constexpr std::u16string_view kReadOnlyCopyText =
    u"Эта копия открывает записи только для чтения: записи, сохраненные в ней, не будут записаны "
    u"в файл.";

// Pairs a key combination with a command. BuildActions makes shortcuts from the table and
// eventFilter keeps the same keys from the focused widget, so a new entry needs no other change.
struct stAccelerator {
  QKeyCombination keys;
  int id;
};

// Accelerator table 128.
const stAccelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, kCmdNewRecord},
    {Qt::CTRL | Qt::Key_O, kCmdFileOpen},
    {Qt::CTRL | Qt::Key_S, kCmdSaveRecord},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, kCmdSaveToFile},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_I, kCmdSaveInfoText},
    {Qt::CTRL | Qt::Key_P, kCmdPrint},
    {Qt::CTRL | Qt::Key_Z, kCmdNoAction4},
    {QKeyCombination(Qt::Key_F6), kCmdNextPane},
    {Qt::SHIFT | Qt::Key_F6, kCmdPrevPane},
};

// The year being typed in any record window becomes its record's; views out of sight keep their
// put-off refreshes.
void TakeTypedDates() {
  for (int index = 0; index < OpenViewCount(); ++index) {
    OpenViewAsItStands(index)->TakeTypedDate();
  }
}

}  // namespace

CMainFrame* MainFrame() { return g_mainFrame.load(); }

// The constructor doesn't register the frame: whoever creates it must call this. The destructor
// takes the registration back.
void SetMainFrame(CMainFrame* frame) { g_mainFrame.store(frame); }

bool SymbolFontIsPrivate() { return g_symbolFontIsPrivate.load(); }

bool MonochromePrinting() { return g_monochromePrinting.load(); }

void SetMonochromePrinting(bool on) { g_monochromePrinting.store(on); }

CMainFrame::CMainFrame(StartupHooks hooks, std::shared_ptr<PrinterProvider> printers)
    : QMainWindow(nullptr), hooks_(std::move(hooks)), fieldSet_(std::make_unique<CFieldSet>()) {
  setWindowTitle(QStringLiteral("Velmora"));
  setWindowIcon(ProgramIcon());
  setContextMenuPolicy(Qt::PreventContextMenu);

  // Missing margins default to 1000 on each side, and the allowed range is 0 to kMaxPageMargin.
  margins_ = ParseRectWithin(RegReadString(kRegPage, u"1000|1000|1000|1000"), 0, kMaxPageMargin);
  // A null provider means the system's printers; passing another one replaces them.
  printers_ = printers ? std::move(printers) : SystemPrinterProvider();

  pages_ = new QStackedWidget(this);
  mdiArea_ = new QMdiArea(pages_);
  pages_->addWidget(mdiArea_);
  setCentralWidget(pages_);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

  // The actions must exist before the menus, which look them up by command id.
  BuildActions();
  BuildMenus();
  // Read while the window is built; the first reader of a table waits for it.
  StartLoadingAtlasFiles();
  // Installed on the application object, so the filter sees events of all widgets and has to sort
  // out those of this window itself.
  QCoreApplication::instance()->installEventFilter(this);
}

// Opens the default printer on first use and keeps it. The provider is released right after, so
// printer_ must stay filled from then on: a second opening would have no provider to ask.
const PrinterSetup& CMainFrame::Printer() const {
  if (!printer_) {
    printer_ = OpenDefaultPrinter(*printers_);
    printers_.reset();
  }
  return *printer_;
}

bool CMainFrame::PrinterIsLandscape() const {
  // While no printer has been opened and the stored page is portrait, the answer is known without
  // opening one.
  if (!printer_ && RegReadBool(kRegPagePortrait, true)) return false;
  return Printer().present && Printer().mode.orientation == 2;
}

PrinterSetup& CMainFrame::Printer() {
  // The cast picks the const overload, which does the opening; without it this function would call
  // itself.
  static_cast<const CMainFrame&>(*this).Printer();
  return *printer_;
}

CMainFrame::~CMainFrame() {
  // The record area outlives this part of the frame while the widgets are torn down.
  disconnect(mdiArea_, nullptr, this, nullptr);
  // Clears the registration only if it is this frame's own, so another registered frame stays in
  // place.
  if (MainFrame() == this) SetMainFrame(nullptr);
  if (hooks_.updateCheck) hooks_.updateCheck->DetachFrame(this);
  // The constructor started this loading, and it must be over before the frame is gone.
  WaitForAtlasFiles();
}

// Qt offers each key to the focused widget as a ShortcutOverride before trying shortcuts, and a
// text field would claim keys such as Ctrl+Z for itself. For keys in the accelerator table the
// event is left unaccepted and withheld from the widget, so the frame's shortcut fires. Widgets in
// other windows, such as dialogs, keep their own handling.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  const QKeyCombination keys = static_cast<QKeyEvent*>(event)->keyCombination();
  for (const stAccelerator& accelerator : kAccelerators) {
    if (accelerator.keys != keys) continue;
    event->ignore();
    return true;
  }
  return false;
}

void CMainFrame::BuildActions() {
  for (int id : AllCommandIds()) {
    auto* action = new QAction(QStringView(CommandText(id, MenuSet::kFrame)).toString(), this);
    action->setData(id);
    action->setCheckable(IsCheckableCommand(id));
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    // Stored before RefreshEnabled, which finds the action through this map.
    actions_[id] = action;
    uiEnabled_[id] = true;
    RefreshEnabled(id);
  }
  for (const stAccelerator& accelerator : kAccelerators) {
    // An accelerator's command must be among AllCommandIds, because the pointer is used unchecked.
    QAction* action = Action(accelerator.id);
    action->setShortcut(QKeySequence(accelerator.keys));
    action->setShortcutContext(Qt::ApplicationShortcut);
    // A shortcut works only while its action belongs to a widget. Adding it to the frame keeps the
    // key alive when the shown menu set doesn't contain the command.
    addAction(action);
  }
  QAction* newRecord = Action(kCmdNewRecord);
  newRecord->setIcon(NewRecordIcon());
  newRecord->setToolTip(QStringLiteral("Новая запись"));

  // The keys of the record area: close the active record window, activate the next one.
  auto* closeChild = new QAction(this);
  closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  closeChild->setShortcutContext(Qt::ApplicationShortcut);
  // Goes straight to the record area and not through Dispatch, so no CommandDispatched signal is
  // sent for it; the same holds for the next-window key.
  connect(closeChild, &QAction::triggered, mdiArea_, &QMdiArea::closeActiveSubWindow);
  addAction(closeChild);
  auto* nextChild = new QAction(this);
  nextChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
  nextChild->setShortcutContext(Qt::ApplicationShortcut);
  connect(nextChild, &QAction::triggered, mdiArea_, &QMdiArea::activateNextSubWindow);
  addAction(nextChild);
}

// All the sets are built once and kept; ShowMenuSet later only swaps which of them the menu bar
// holds.
void CMainFrame::BuildMenus() {
  const ActionOf action = [this](int id) { return Action(id); };
  menus_[MenuSet::kFrame] = BuildFrameMenus(this, action);
  menus_[MenuSet::kRecord] = BuildRecordMenus(this, action);
  QMenu& windows = *menus_[MenuSet::kRecord][kRecordWindowMenu];
  // The listed titles show a year being typed: it is taken before the list is made.
  connect(&windows, &QMenu::aboutToShow, this, [] { TakeTypedDates(); });
  // Must stay after the connection above. Qt runs a signal's slots in the order they were
  // connected, so whatever this connects to the menu's opening sees the dates already taken.
  ListWindowsInMenu(windows, *mdiArea_);
  menus_[MenuSet::kPreview] = BuildPreviewMenus(this, action);
  planetMarks_ = new QActionGroup(this);
  planetMenu_ = BuildPlanetMenu(this, action, planetMarks_);
  ShowMenuSet(MenuSet::kFrame);
}

void CMainFrame::BuildToolBar() {
  toolBar_ = new QToolBar(QStringLiteral("Velmora"), this);
  toolBar_->setObjectName(QStringLiteral("toolBar128"));
  toolBar_->setIconSize(QSize(16, 15));
  toolBar_->setMovable(false);
  // Hiding this action keeps the toolbar out of the menus Qt makes for switching toolbars.
  toolBar_->toggleViewAction()->setVisible(false);
  toolBar_->addAction(Action(kCmdNewRecord));
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

// Call once after construction. The toolbar is built before the stored setting may hide it.
bool CMainFrame::Create(std::shared_ptr<SymbolFontSource> fonts) {
  toolBarShown_ = RegReadBool(kRegShowTBar, true);
  BuildToolBar();
  SetCommandCheck(kCmdToolBar, kChecked);
  SetMenuStatesFromSettings();
  if (!fonts) fonts = EmbeddedSymbolFontSource();
  LoadSymbolFont(*fonts);
  LoadHistory();
  if (!toolBarShown_) ShowToolbarBand(false);
  if (hooks_.updateCheck) hooks_.updateCheck->AttachFrame(this, Settings().autoUpdate);
  if (Settings().autoUpdate && !UpdateCheckPending()) CheckForUpdates();
  // A zero timer puts the first record off until the event loop runs, when Create has returned.
  QTimer::singleShot(0, this, [this] { Dispatch(kCmdNewRecord); });
  return true;
}

// Brings the checks in line with the stored settings. In each group of formats one command takes
// all remaining values: formatCS 0 checks angle, 3 checks age and anything else orbit, so an
// unexpected number still leaves one item checked.
void CMainFrame::SetMenuStatesFromSettings() {
  const ProgramSettings& s = Settings();
  const PrintFlagSet& print = PrintFlags();
  for (int i = 0; i < kPrintFlagCount; ++i) {
    SetCommandCheck(kPrintFlagCommands[i], print[size_t(i)] ? kChecked : kUnchecked);
  }
  auto check = [this](int id, bool on) { SetCommandCheck(id, on ? kChecked : kUnchecked); };
  check(kCmdAutoUpdate, s.autoUpdate);
  // Checking by hand is offered only while the automatic check is off.
  SetCommandEnabled(kCmdCheckUpdates, !s.autoUpdate);
  check(kCmdFormatAngle, s.formatCS == 0);
  check(kCmdFormatAge, s.formatCS == 3);
  check(kCmdFormatOrbit, s.formatCS != 0 && s.formatCS != 3);
  check(kCmdFormulaOrbital, s.formatQF == 2);
  check(kCmdFormulaClassic, s.formatQF != 2);
  // The formula type isn't read from the settings here: ownership is checked and the other four
  // are cleared.
  check(kCmdTypeOwnership, true);
  for (int id : {kCmdTypeExile, kCmdTypeFall, kCmdTypeExaltation, kCmdTypeSeptener}) {
    check(id, false);
  }
  CQFView::SetFrameChecks(*this, true);
  check(kCmdFullCalc, s.fullCalc);
  check(kCmdMoonRetro, s.moonRetro);
  check(kCmdSecondRuler, s.secondRuler);
  check(kCmdSyncMove, s.syncMove);
  check(kCmdSolarTime, s.solarTime);
  check(kCmdDateAD, s.dateAD);
  check(kCmdTransitTown, s.transitTown);
  check(kCmdConsizeTable, s.consizeTable);
}

void CMainFrame::LoadSymbolFont(SymbolFontSource& fonts) {
  const bool embedded = fonts.LoadEmbedded();
  // Records whether the font came from the program itself; SymbolFontIsPrivate reports it.
  g_symbolFontIsPrivate.store(embedded);
  if (!embedded && !fonts.InstalledFamiliesPresent()) {
    platform::ShowMessageBox(u"Программа не может найти шрифт Velmora.ttf\nУстановите его!",
                             u"Velmora: ошибка системы", platform::MB_ICONSTOP);
  }
  // Reached even after the message about a missing font, so drawing goes ahead in either case.
  SetDrawingReady(true);
}

// Takes the folder's lock, loads the history in a mode that depends on it, then shows at most one
// message. Not holding the lock comes first, a refusal set during loading second, and a plain note
// from the loader last.
void CMainFrame::LoadHistory() {
  // The program folder is never written: without the local folder there is no history.
  const stLocalFile history = FindLocalWorkingCopy(kHistoryName);
  if (!history.writable) return;
  CRecordBase* base = CRecordBase::Global();
  if (base == nullptr) return;
  // One copy of the program at a time writes the local folder; a copy that does not hold it,
  // the second one or one that cannot take the lock, reads it only.
  const std::u16string lockPath = FileInFolder(GetPathFolder(history.path), kLocalFolderLockName);
  LockResult lock = LockResult::kFailed;
  int lockError = 0;
  // The lock is kept in a member so that it outlives this function; OnClose lets it go.
  historyLock_ = TakeExclusiveLock(platform::ToOsPath(lockPath), lock, &lockError);
  const std::u16string found = LoadHistoryFile(*base, history.path, lock == LockResult::kTaken);
  if (lock != LockResult::kTaken) {
    std::u16string text =
        (lock == LockResult::kHeldElsewhere
             ? std::u16string(u"Программа уже запущена.\n")
             : FormatText(u"Не удалось создать или заблокировать файл %s: %s.\n",
                          platform::ShownPath(lockPath),
                          platform::FromOsPath(std::strerror(lockError)))) +
        std::u16string(kReadOnlyCopyText);
    // The base gets the reason before the loader's own note is added, so the stored text speaks
    // only of the lock.
    base->RefuseWrites(text);
    if (!found.empty()) text += u"\n\n" + found;
    platform::ShowMessageBox(text, u"Velmora", platform::MB_ICONWARNING);
  } else if (!base->WriteRefusal().empty()) {
    platform::ShowMessageBox(
        base->WriteRefusal() + u"\nЗаписи не будут сохраняться, пока программа не будет "
                               u"запущена с читаемым файлом.",
        u"Velmora: ошибка чтения", platform::MB_ICONSTOP);
  } else if (!found.empty()) {
    platform::ShowMessageBox(found, u"Velmora", platform::MB_ICONWARNING);
  }
}

// The order protects the history file: views save into the base, the base is written, and only
// then is the lock released. Released earlier, another copy could start writing while this one
// still does.
bool CMainFrame::OnClose() {
  for (int index = 0; index < OpenViewCount(); ++index) OpenViewAt(index)->SaveToBase(true);
  SaveHistory();
  historyLock_.Close();
  // Set before the windows are torn down, so that another close event is accepted without saving
  // again.
  destroyed_ = true;
  hide();
  OnDestroy();
  return true;
}

void CMainFrame::OnDestroy() {
  // The tool windows go first: the closing record windows find no group window to refill.
  recordBaseDialog_.reset();
  searchWindow_.reset();
  if (groupWidget_) delete groupWidget_.data();
  // These two came in with the widget through SetGroupWindow and are dropped with it.
  groupWindow_ = nullptr;
  groupPrinting_ = nullptr;
  mdiArea_->closeAllSubWindows();
  menuBar()->clear();
  QCoreApplication::exit(1);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (destroyed_ || OnClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainFrame::OnExit() {
  // Queued so that the command that asked for the exit returns before the window is torn down.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMainFrame::ForwardToActiveChild(int id) {
  // Unlike activeSubWindow, this still names the record window when the main window itself isn't
  // active.
  QMdiSubWindow* child = mdiArea_->currentSubWindow();
  if (child == nullptr) return;
  CommandEvent event(id);
  // sendEvent delivers before it returns, so an event on the stack is enough. A subwindow without
  // an inner widget gets it itself.
  QCoreApplication::sendEvent(child->widget() != nullptr ? child->widget() : child, &event);
}

// Listeners of CommandDispatched are told before the handler acts, and also for an id that has no
// handler.
void CMainFrame::Dispatch(int id) {
  // A year being typed counts for every command: the chart, the title and what is stored agree.
  TakeTypedDates();
  emit CommandDispatched(id);
  if (CommandHandler handler = FindCommandHandler(id)) handler(*this, id);
}

// Gives null for an unknown id.
QAction* CMainFrame::Action(int id) const {
  auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// QAction knows only checked and unchecked, so the exact state is kept in a property beside it.
// The property is written first, so a slot run by the toggle already reads the new state. Setting
// a check from code doesn't trigger the command.
void CMainFrame::SetCommandCheck(int id, int state) {
  QAction* action = Action(id);
  if (action == nullptr) return;
  action->setProperty("checkState", state);
  action->setChecked(state != kUnchecked);
}

int CMainFrame::CommandCheckState(int id) const {
  QAction* action = Action(id);
  if (action == nullptr) return kUnchecked;
  const QVariant state = action->property("checkState");
  // A click toggles the action but not the stored property. When the two disagree the property is
  // out of date and the action decides: stored kUnchecked with a checked action gives kChecked.
  if (state.isValid() && action->isChecked() == (state.toInt() != kUnchecked)) {
    return state.toInt();
  }
  return action->isChecked() ? kChecked : kUnchecked;
}

// Stores the wish separately from the result, so a command that isn't available stays disabled
// even when enabled here. RefreshEnabled combines the two.
void CMainFrame::SetCommandEnabled(int id, bool on) {
  if (Action(id) == nullptr) return;
  uiEnabled_[id] = on;
  RefreshEnabled(id);
}

bool CMainFrame::IsCommandEnabled(int id) const {
  QAction* action = Action(id);
  return action != nullptr && action->isEnabled();
}

// The id must belong to an existing action; SetCommandEnabled checks that first.
void CMainFrame::RefreshEnabled(int id) {
  Action(id)->setEnabled(uiEnabled_[id] && CommandAvailable(id));
}

const std::vector<QMenu*>& CMainFrame::Menus(MenuSet set) const { return menus_.at(set); }

void CMainFrame::ShowMenuSet(MenuSet set) {
  QMenuBar* bar = menuBar();
  // Clearing takes the menus off the bar without deleting them, so a set can be shown again later.
  bar->clear();
  for (auto& [id, action] : actions_) {
    std::u16string_view text = CommandText(id, set);
    // A command with no text in this set keeps the wording it had.
    if (!text.empty()) action->setText(QStringView(text).toString());
  }
  for (QMenu* menu : menus_.at(set)) bar->addMenu(menu);
  shownSet_ = set;
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  if (previewOn_) return;
  // Qt also reports a null window when the area merely loses activation. The record menus stay as
  // long as some record window is still current.
  const bool record = window != nullptr || mdiArea_->currentSubWindow() != nullptr;
  const MenuSet set = record ? MenuSet::kRecord : MenuSet::kFrame;
  if (set != shownSet_) ShowMenuSet(set);
}

// Takes ownership: the dialog held before is destroyed, and null just closes it.
void CMainFrame::SetRecordBaseDialog(std::unique_ptr<IDbViewDlg> dialog) {
  recordBaseDialog_ = std::move(dialog);
}

void CMainFrame::SetSearchWindow(std::unique_ptr<ISearchDlg> window) {
  searchWindow_ = std::move(window);
}

void CMainFrame::OnSearchCloseFormulas() {
  CQFView* view = CurrentView();
  if (view == nullptr) return;
  // Type 6 is the ownership formula, the only one this search accepts; others get the message.
  if (view->Document().Chart.Type != 6) {
    platform::ShowMessageBox(u"Поиск близких формул возможен только для формул по владению!",
                             u"Нестандартный тип формулы", platform::MB_ICONINFORMATION);
    return;
  }
  FindCloseFormulas(*view);
}

// The three pointers must describe the same window and are replaced together. Although they come
// as plain pointers, OnDestroy deletes the widget if it is still there.
void CMainFrame::SetGroupWindow(ICommonWnd* window, QWidget* widget,
                                GroupTablePrinting* printing) {
  groupWindow_ = window;
  groupWidget_ = widget;
  groupPrinting_ = printing;
}


// Writes only what is already in the base, so OnClose has the views save into it first.
void CMainFrame::SaveHistory() {
  if (CRecordBase* base = CRecordBase::Global()) base->SaveText(u"", false);
}
