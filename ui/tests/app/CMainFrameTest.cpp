// The main frame: menus, actions and accelerators, menu states from the settings, symbol fonts,
// the record history, the atlas, page and printer, the planet menu, the update check, the
// posted new-record command and the close.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "astro/atlas/AtlasLoading.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/ephemeris/DataFileLookup.h"
#include "astro/archive/CSxArr.h"
#include "core/bits/CWordDict.h"
#include "core/settings/SettingNames.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandEvent.h"
#include "ui/app/CommandTable.h"
#include "ui/app/Menus.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/tests/StartupFixture.h"

namespace {

using namespace startuptest;

std::string Utf8(const QString& text) { return text.toStdString(); }

// One line per menu entry: "-" for a separator, ">" and the title for a popup (its entries
// follow, indented), else the item text and its command id.
void Describe(const QMenu* menu, const std::string& indent, std::vector<std::string>& lines) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      lines.push_back(indent + "-");
    } else if (QMenu* popup = action->menu<QMenu*>()) {
      lines.push_back(indent + ">" + Utf8(popup->title()));
      Describe(popup, indent + "  ", lines);
    } else {
      lines.push_back(indent + Utf8(action->text()) + " (" +
                      std::to_string(action->data().toInt()) + ")");
    }
  }
}

std::vector<std::string> DescribeBar(const QMenuBar* bar) {
  std::vector<std::string> lines;
  for (QAction* action : bar->actions()) {
    QMenu* menu = action->menu<QMenu*>();
    lines.push_back(">" + Utf8(menu->title()));
    Describe(menu, "  ", lines);
  }
  return lines;
}

const std::vector<std::string> kMenu128 = {
    ">&Документ",
    "  &Открыть файл\tCtrl+O (57601)",
    "  &Новая запись\tCtrl+N (57600)",
    "  Импорт из базы ZET... (32818)",
    "  -",
    "  Выход (57665)",
    ">&Настройки",
    "  &Панель инструментов (59392)",
    ">&Помощь",
    "  &О программе... (57664)",
    "  Описание... (32815)",
    "  -",
    "  &Проверить наличие обновлений... (32813)",
    "  Проверять обновления автоматически (32814)",
};

const std::vector<std::string> kMenu129 = {
    ">&Документ",
    "  &Открыть файл\tCtrl+O (57601)",
    "  &Сохранить файл\tCtrl+Shift+S (57604)",
    "  >Экспорт в MS WORD",
    "    Сохранить текущую запись (32839)",
    "    Сохранить список выбранных записей (32840)",
    "  &Новая запись\tCtrl+N (57600)",
    "  &Сохранить запись\tCtrl+S (57603)",
    "  Удалить запись (32812)",
    "  Импорт из базы ZET... (32818)",
    "  -",
    "  Атлас городов (32842)",
    "  -",
    "  Печать... (57607)",
    "  Предварительный просмотр... (57609)",
    "  Печать всех открытых записей... (32838)",
    "  Печать Таблицы совместимости (32837)",
    "  Параметры печати... (57606)",
    "  >Выводить на печать...",
    "    Велмора (32801)",
    "    Время Формулы (32802)",
    "    Баллы Формулы (32803)",
    "    Дату Формулы (32804)",
    "    Населенный пункт (координаты) (32851)",
    "    Космограмму (32805)",
    "    Годы космограммы (32806)",
    "    Таблицу углов (32807)",
    "    Лунный день (32808)",
    "    Рамку (32809)",
    "  Сохранить макет по умолчанию (32810)",
    "  Сбросить макет по умолчанию (32863)",
    "  Сбросить макет (32811)",
    "  -",
    "  Экспорт формулы в файл... (32797)",
    "  Экспорт космограммы в файл... (32798)",
    "  -",
    "  Выход (57665)",
    ">&Анализ данных",
    "  Окно &Информации (32825)",
    "  Поиск близких Формул (32855)",
    "  Транзит на текущий год (32856)",
    "  Совместимость группы (32836)",
    ">&Настройки",
    "  &Панель инструментов (59392)",
    "  -",
    "  Элементы управления (32785)",
    "  Таблицы (32800)",
    "  >Аспекты",
    "    Мажорные (32821)",
    "    Минорные (32822)",
    "    Аспектировать точку жизни (32879)",
    "  >Формат космограммы",
    "    Угол (32781)",
    "    Возраст (32782)",
    "    Орбита (32783)",
    "  >Формат формулы",
    "    Орбитальный (32788)",
    "    Классический (32789)",
    "  >Тип формулы",
    "    По владению (32867)",
    "    -",
    "    По септенеру (32871)",
    "    -",
    "    По изгнанию (32868)",
    "    По экзальтации (32870)",
    "    По падению (32869)",
    "  &Показать вторую планету-управителя (32880)",
    "  &Расчет времени Формулы и фазы Луны (32790)",
    "  &Выбирать город транзитной Формулы (32857)",
    "  &Упрощенный вид таблицы совместимости (32858)",
    "  Место программы... (32859)",
    "  &Отображать Луну без курса (32860)",
    "  &Синхронное перемещение планет (32861)",
    "  &Использовать среднее солнечное время (LMT) (32862)",
    "  &Ввод дат до новой эры (32864)",
    ">&Окно",
    "  &Каскад (57650)",
    "  &Панели (57651)",
    ">&Помощь",
    "  О программе... (57664)",
    "  Описание... (32815)",
    "  -",
    "  Проверить наличие обновлений... (32813)",
    "  Проверять обновления автоматически (32814)",
};

// The commands whose handlers are built; every other action is disabled.
const int kBuiltCommands[] = {kCmdNewRecord, kCmdExit,      kCmdNoAction1,     kCmdNoAction2,
                              kCmdNoAction3, kCmdNoAction4, kCmdNextPane,      kCmdPrevPane,
                              kCmdMarkNone,  kCmdMarkStar,  kCmdMarkStarPlus,  kCmdMarkStarMinus,
                              kCmdMarkPlus,  kCmdMarkMinus, kCmdMarkPlusMinus, kCmdMarkMinusPlus,
                              kCmdExportFormula, kCmdExportCosmogram, kCmdCopyFormulaBitmap,
                              kCmdAbout, kCmdGroupCompatibility, kCmdTransitCurrentYear,
                              // printing and the page layout
                              kCmdPageSetup, kCmdPrint, kCmdPrintPreview, kCmdPrintAllOpen,
                              kCmdPrintCompatibility, kCmdPrintFormula, kCmdPrintFormulaTime,
                              kCmdPrintScores, kCmdPrintDate, kCmdPrintCosmogram,
                              kCmdPrintCosmogramYears, kCmdPrintAngles, kCmdPrintLunarDay,
                              kCmdPrintFrame, kCmdPrintPlace, kCmdSaveDefaultLayout,
                              kCmdResetDefaultLayout, kCmdResetLayout,
                              // the settings menu (32859 needs a place chooser)
                              kCmdFormatAngle, kCmdFormatAge, kCmdFormatOrbit,
                              kCmdFormulaOrbital, kCmdFormulaClassic, kCmdTypeOwnership,
                              kCmdTypeSeptener, kCmdTypeExile, kCmdTypeExaltation, kCmdTypeFall,
                              kCmdControls, kCmdShowTables, kCmdAspectsMajor, kCmdAspectsMinor,
                              kCmdAspectsLifePoint, kCmdSecondRuler, kCmdFullCalc, kCmdMoonRetro,
                              kCmdSyncMove, kCmdSolarTime, kCmdDateAD, kCmdTransitTown,
                              kCmdConsizeTable, kCmdToolBar,
                              // the information window
                              kCmdInfoWindow, kCmdSaveInfoText, kCmdPlanetInfo,
                              // the close-formula search
                              kCmdSearchCloseFormulas,
                              // the update commands
                              kCmdCheckUpdates, kCmdAutoUpdate,
                              // records, chart files, the record's code, help and windows
                              kCmdFileOpen, kCmdSaveToFile, kCmdSaveRecord, kCmdDeleteRecord,
                              kCmdImportZet, kCmdCopyFormulaCode, kCmdHelp, kCmdCascade, kCmdTile,
                              kCmdArrangeIcons,
                              // the Word export
                              kCmdWordExportCurrent, kCmdWordExportSelected};
// An id that names no command.
constexpr int kUnknownCommand = 32000;

// Hears the atlas lookups.
class AtlasTries : public DataFileObserver {
 public:
  void Tried(std::string_view path, DataFilePlace place, bool found) override {
    if (!path.starts_with("ATLAS")) return;
    tries.push_back(std::string(path) + (place == DataFilePlace::kDisk ? " disk" : " archive") +
                    (found ? " found" : " missing"));
  }
  std::vector<std::string> tries;
};

// A record window's widget that keeps the commands handed to it.
class CommandSink : public QWidget {
 public:
  bool event(QEvent* event) override {
    if (event->type() == CommandEvent::EventType()) {
      received.push_back(static_cast<CommandEvent*>(event)->Id());
      return true;
    }
    return QWidget::event(event);
  }
  std::vector<int> received;
};

class MainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetUserFolders();
    CSxArr::Instance().Close();
    program_ = testsupport::MakeScratchFolder("program");
    platform::SetProgramFolder(U16(program_) + u"/");
    CRecordBase::SetGlobal(&history_);
    SetDrawingReady(false);
    ReadStartSettings();
  }
  void TearDown() override {
    frame_.reset();
    CRecordBase::SetGlobal(nullptr);
  }

  // The settings as start-up reads them.
  static void ReadStartSettings() {
    ReadProgramSettings();
    LoadPrintFlags();
  }

  // Constructs and creates a frame; `fonts` null: embedded fonts that load.
  CMainFrame& MakeFrame(StartupHooks hooks = {}, std::shared_ptr<SymbolFontSource> fonts = {},
                        std::shared_ptr<PrinterProvider> printers = {}) {
    frame_.reset();
    if (!printers) printers = std::make_shared<NoPrinters>();
    if (!fonts) fonts = std::make_shared<FakeFonts>(true, true);
    frame_ = std::make_unique<CMainFrame>(std::move(hooks), std::move(printers));
    EXPECT_TRUE(frame_->Create(std::move(fonts)));
    return *frame_;
  }

  fs::path program_;
  CRecordBase history_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameTest, WithoutARecordWindowTheMenuBarHoldsMenu128) {
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kFrame);
  EXPECT_EQ(DescribeBar(frame.menuBar()), kMenu128);
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Velmora"));
  EXPECT_FALSE(frame.windowIcon().isNull());
}

TEST_F(MainFrameTest, Menu129HasItsFiveMenusAndSharesTheActions) {
  CMainFrame& frame = MakeFrame();
  ASSERT_EQ(frame.Menus(MenuSet::kRecord).size(), 5u);
  frame.ShowMenuSet(MenuSet::kRecord);
  EXPECT_EQ(DescribeBar(frame.menuBar()), kMenu129);
  // The same action stands in both sets.
  QAction* newRecord = frame.Action(kCmdNewRecord);
  EXPECT_TRUE(frame.Menus(MenuSet::kRecord)[0]->actions().contains(newRecord));
  EXPECT_TRUE(frame.Menus(MenuSet::kFrame)[0]->actions().contains(newRecord));
  frame.ShowMenuSet(MenuSet::kFrame);
  EXPECT_EQ(DescribeBar(frame.menuBar()), kMenu128);
}

TEST_F(MainFrameTest, AnActiveRecordWindowShowsMenu129AndItsCommandsReachIt) {
  CMainFrame& frame = MakeFrame();
  frame.show();
  QApplication::processEvents();  // the posted new record
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_EQ(frame.ShownMenuSet(), MenuSet::kFrame);
  auto* sink = new CommandSink;
  QMdiSubWindow* child = frame.MdiArea()->addSubWindow(sink);
  child->show();
  frame.MdiArea()->setActiveSubWindow(child);
  QApplication::processEvents();
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kRecord);
  frame.Dispatch(kCmdNextPane);
  frame.Dispatch(kCmdPrevPane);
  EXPECT_EQ(sink->received, (std::vector<int>{kCmdNextPane, kCmdPrevPane}));
  child->close();
  delete child;
  QApplication::processEvents();
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kFrame);
  frame.Dispatch(kCmdNextPane);  // no record window: nothing
}

TEST_F(MainFrameTest, TheRecordAreaKeysCloseAndCycleTheRecordWindows) {
  CMainFrame& frame = MakeFrame();
  frame.show();
  QApplication::processEvents();
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  QMdiSubWindow* first = frame.MdiArea()->addSubWindow(new QWidget);
  QMdiSubWindow* second = frame.MdiArea()->addSubWindow(new QWidget);
  first->show();
  second->show();
  frame.MdiArea()->setActiveSubWindow(first);
  auto shortcut = [&frame](const char* keys) {
    for (QAction* action : frame.actions()) {
      if (action->shortcut() == QKeySequence(QString::fromLatin1(keys))) return action;
    }
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(shortcut("Ctrl+F6"), nullptr);
  ASSERT_NE(shortcut("Ctrl+F4"), nullptr);
  shortcut("Ctrl+F6")->trigger();
  EXPECT_EQ(frame.MdiArea()->currentSubWindow(), second);
  shortcut("Ctrl+F4")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(frame.MdiArea()->subWindowList().value(0), first);
}

TEST_F(MainFrameTest, NoStatusBarAndOneToolbarButton) {
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.findChild<QStatusBar*>(), nullptr);
  ASSERT_NE(frame.ToolBar(), nullptr);
  const QList<QAction*> buttons = frame.ToolBar()->actions();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->data().toInt(), kCmdNewRecord);
  EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Новая запись"));
  EXPECT_FALSE(buttons[0]->icon().isNull());
  EXPECT_FALSE(frame.ToolBar()->isHidden());
  // The record area is a page of the central stack.
  EXPECT_EQ(frame.centralWidget(), frame.CentralPages());
  EXPECT_EQ(frame.CentralPages()->currentWidget(), frame.MdiArea());
}

TEST_F(MainFrameTest, EveryCommandIsOneActionAndOnlyBuiltHandlersAreEnabled) {
  CMainFrame& frame = MakeFrame();
  std::vector<int> seen;
  for (int id : AllCommandIds()) {
    QAction* action = frame.Action(id);
    ASSERT_NE(action, nullptr) << id;
    EXPECT_EQ(action->data().toInt(), id);
    const bool built = std::ranges::find(kBuiltCommands, id) != std::end(kBuiltCommands);
    EXPECT_EQ(action->isEnabled(), built) << id;
    seen.push_back(id);
  }
  EXPECT_EQ(seen.size(), std::set<int>(seen.begin(), seen.end()).size());
  // Enabling an id that is no command enables nothing.
  frame.SetCommandEnabled(kUnknownCommand, true);
  EXPECT_FALSE(frame.IsCommandEnabled(kUnknownCommand));
  frame.SetCommandEnabled(kCmdExit, false);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdExit));
  frame.SetCommandEnabled(kCmdExit, true);
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdExit));
}

TEST_F(MainFrameTest, TheNineAcceleratorsAreAttachedApplicationWide) {
  CMainFrame& frame = MakeFrame();
  const std::pair<const char*, int> kKeys[] = {
      {"Ctrl+N", kCmdNewRecord},          {"Ctrl+O", kCmdFileOpen},
      {"Ctrl+S", kCmdSaveRecord},         {"Ctrl+Shift+S", kCmdSaveToFile},
      {"Ctrl+Shift+I", kCmdSaveInfoText}, {"Ctrl+P", kCmdPrint},
      {"Ctrl+Z", kCmdNoAction4},          {"F6", kCmdNextPane},
      {"Shift+F6", kCmdPrevPane}};
  for (const auto& [keys, id] : kKeys) {
    QAction* action = frame.Action(id);
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(keys))) << keys;
    EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut) << keys;
    EXPECT_TRUE(frame.actions().contains(action)) << keys;
  }
  // The record-area keys.
  std::vector<QKeySequence> frameKeys;
  for (QAction* action : frame.actions()) frameKeys.push_back(action->shortcut());
  EXPECT_NE(std::ranges::find(frameKeys, QKeySequence(QStringLiteral("Ctrl+F4"))), frameKeys.end());
  EXPECT_NE(std::ranges::find(frameKeys, QKeySequence(QStringLiteral("Ctrl+F6"))), frameKeys.end());
}

struct CheckCase {
  std::vector<std::pair<std::u16string_view, int>> stored;
  std::vector<int> checked;
  std::vector<int> unchecked;
};

TEST_F(MainFrameTest, MenuStatesFollowTheSettings) {
  const CheckCase kCases[] = {
      {{},
       {kCmdFormatAge, kCmdFormulaOrbital, kCmdShowTables, kCmdFullCalc, kCmdSyncMove,
        kCmdTransitTown, kCmdTypeOwnership, kCmdControls, kCmdToolBar, kCmdPrintFormula,
        kCmdPrintFormulaTime, kCmdPrintScores, kCmdPrintDate, kCmdPrintCosmogram,
        kCmdPrintCosmogramYears, kCmdPrintAngles, kCmdPrintLunarDay, kCmdPrintFrame,
        kCmdPrintPlace},
       {kCmdFormatAngle, kCmdFormatOrbit, kCmdFormulaClassic, kCmdAspectsMajor, kCmdAspectsMinor,
        kCmdAspectsLifePoint, kCmdMoonRetro, kCmdSecondRuler, kCmdSolarTime, kCmdDateAD,
        kCmdConsizeTable, kCmdTypeExile, kCmdTypeFall, kCmdTypeExaltation, kCmdTypeSeptener,
        kCmdAutoUpdate}},
      {{{kRegFormatCS, 0}}, {kCmdFormatAngle}, {kCmdFormatAge, kCmdFormatOrbit}},
      {{{kRegFormatCS, 2}}, {kCmdFormatOrbit}, {kCmdFormatAngle, kCmdFormatAge}},
      {{{kRegFormatCS, 3}}, {kCmdFormatAge}, {kCmdFormatAngle, kCmdFormatOrbit}},
      {{{kRegFormatQF, 2}}, {kCmdFormulaOrbital}, {kCmdFormulaClassic}},
      {{{kRegFormatQF, 4}}, {kCmdFormulaClassic}, {kCmdFormulaOrbital}},
      {{{kRegShowTables, 0}, {kRegFullCalc, 0}, {kRegSyncMove, 0}, {kRegTransitTown, 0}},
       {},
       {kCmdShowTables, kCmdFullCalc, kCmdSyncMove, kCmdTransitTown}},
      {{{kRegMoonRetro, 1},
        {kRegSecondRuler, 1},
        {kRegSolarTime, 1},
        {kRegDateAD, 1},
        {kRegConsizeTable, 2}},
       {kCmdMoonRetro, kCmdSecondRuler, kCmdSolarTime, kCmdDateAD, kCmdConsizeTable},
       {}},
  };
  for (const CheckCase& entry : kCases) {
    ResetUserFolders();
    for (const auto& [name, value] : entry.stored)
      platform::SettingsStore().WriteInteger(name, value);
    ReadStartSettings();
    CMainFrame& frame = MakeFrame();
    const std::string label = "case with " + std::to_string(entry.stored.size()) + " values, " +
                              std::to_string(entry.checked.size()) + " checked";
    for (int id : entry.checked) EXPECT_EQ(frame.CommandCheckState(id), kChecked) << id << label;
    for (int id : entry.unchecked) {
      EXPECT_EQ(frame.CommandCheckState(id), kUnchecked) << id << label;
    }
  }
}

TEST_F(MainFrameTest, AspectChecksFollowTheBitsOfShowAspects) {
  for (int bits = 0; bits < 8; ++bits) {
    platform::SettingsStore().WriteInteger(kRegShowAspects, bits);
    ReadStartSettings();
    CMainFrame& frame = MakeFrame();
    EXPECT_EQ(frame.CommandCheckState(kCmdAspectsMajor), (bits & 1) ? kChecked : kUnchecked);
    EXPECT_EQ(frame.CommandCheckState(kCmdAspectsMinor), (bits & 2) ? kChecked : kUnchecked);
    EXPECT_EQ(frame.CommandCheckState(kCmdAspectsLifePoint), (bits & 4) ? kChecked : kUnchecked);
  }
}

TEST_F(MainFrameTest, PrintChecksFollowThePrintFlags) {
  platform::SettingsStore().WriteText(kRegPrintFlags, u"0110");
  ReadStartSettings();
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.CommandCheckState(kCmdPrintFormula), kUnchecked);
  EXPECT_EQ(frame.CommandCheckState(kCmdPrintFormulaTime), kChecked);
  EXPECT_EQ(frame.CommandCheckState(kCmdPrintScores), kChecked);
  EXPECT_EQ(frame.CommandCheckState(kCmdPrintDate), kUnchecked);
  for (int id : {kCmdPrintCosmogram, kCmdPrintCosmogramYears, kCmdPrintAngles, kCmdPrintLunarDay,
                 kCmdPrintFrame, kCmdPrintPlace}) {
    EXPECT_EQ(frame.CommandCheckState(id), kChecked) << id;
  }
  platform::SettingsStore().WriteText(kRegPrintFlags, u"1111111110");
  ReadStartSettings();
  EXPECT_EQ(MakeFrame().CommandCheckState(kCmdPrintPlace), kUnchecked);
}

TEST_F(MainFrameTest, AutoUpdateChecksItsCommandAndDisablesTheManualCheck) {
  platform::SettingsStore().WriteInteger(kRegAutoUpdate, 1);
  ReadStartSettings();
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.CommandCheckState(kCmdAutoUpdate), kChecked);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdCheckUpdates));
}

TEST_F(MainFrameTest, ShowTBarZeroHidesTheToolbarAndUnchecksItsCommand) {
  platform::SettingsStore().WriteInteger(kRegShowTBar, 0);
  CMainFrame& frame = MakeFrame();
  EXPECT_TRUE(frame.ToolBar()->isHidden());
  EXPECT_FALSE(frame.ToolBarShown());
  EXPECT_EQ(frame.CommandCheckState(kCmdToolBar), kUnchecked);
}

TEST_F(MainFrameTest, SymbolFontsComeFromTheEmbeddedDataOrTheInstalledFamilies) {
  struct Case {
    bool embedded;
    bool installed;
    bool isPrivate;
    bool message;
  };
  for (const Case& entry : {Case{true, true, true, false}, Case{false, true, false, false},
                            Case{false, false, false, true}}) {
    testsupport::ScriptedPresenter presenter;
    SetDrawingReady(false);
    CMainFrame& frame = MakeFrame({}, std::make_shared<FakeFonts>(entry.embedded, entry.installed));
    EXPECT_EQ(SymbolFontIsPrivate(), entry.isPrivate);
    EXPECT_TRUE(DrawingReady());
    const std::vector<testsupport::AskedBox> boxes = presenter.Asked();
    if (entry.message) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, u"Программа не может найти шрифт Velmora.ttf\nУстановите его!");
      EXPECT_EQ(boxes[0].caption, u"Velmora: ошибка системы");
      EXPECT_EQ(boxes[0].Icon(), platform::MB_ICONSTOP);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    frame.show();  // the window opens all the same
    EXPECT_TRUE(frame.isVisible());
  }
}

TEST_F(MainFrameTest, TheEmbeddedFontsLoadInTheProgram) {
  CMainFrame frame({}, std::make_shared<NoPrinters>());
  testsupport::ScriptedPresenter presenter;
  ASSERT_TRUE(frame.Create());
  EXPECT_TRUE(SymbolFontIsPrivate());
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(MainFrameTest, TheFirstRunCopiesTheSeedHistoryAndLaterRunsKeepTheCopy) {
  testsupport::ScriptedPresenter presenter;
  WriteHistory(program_ / "CHist.ini", {u"Анна", u"Борис"});
  MakeFrame();
  const fs::path copy = LocalFolder() / "CHist.ini";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(filetest::ReadBytes(copy), filetest::ReadBytes(program_ / "CHist.ini"));
  EXPECT_EQ(NamesOf(history_), (std::vector<std::u16string>{u"Анна", u"Борис"}));

  const filetest::Bytes first = filetest::ReadBytes(copy);
  WriteHistory(program_ / "CHist.ini", {u"Вера"});
  CRecordBase second;
  CRecordBase::SetGlobal(&second);
  MakeFrame();
  EXPECT_EQ(filetest::ReadBytes(copy), first);
  EXPECT_EQ(NamesOf(second), (std::vector<std::u16string>{u"Анна", u"Борис"}));
  frame_.reset();
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(MainFrameTest, NoSeedAndNoCopyGiveAnEmptyHistory) {
  testsupport::ScriptedPresenter presenter;
  MakeFrame();
  EXPECT_EQ(history_.Count(), 0);
  EXPECT_FALSE(fs::exists(LocalFolder() / "CHist.ini"));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(MainFrameTest, AnUnusableLocalFolderIsReportedAndNoHistoryIsRead) {
  WriteHistory(program_ / "CHist.ini", {u"Анна"});
  const fs::path blocker = testsupport::MakeScratchFolder("blocked") / "file";
  filetest::WriteBytes(blocker, std::string_view("x"));
  testsupport::ScopedEnv state("XDG_STATE_HOME", (blocker / "state").string());
  testsupport::ScriptedPresenter presenter;
  MakeFrame();
  const std::vector<testsupport::AskedBox> boxes = presenter.Asked();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"Сохранение записей невозможно!\nОбратитесь к системному администратору для "
            u"предоставления прав записи в каталог\n" +
                U16(blocker / "state" / "Velmora") + u".");
  EXPECT_EQ(boxes[0].caption, u"Velmora: ошибка записи");
  EXPECT_EQ(boxes[0].Icon(), platform::MB_ICONSTOP);
  EXPECT_EQ(history_.Count(), 0);
  // A record stored meanwhile cannot be saved at exit: the save box, and no file anywhere.
  CMainFrame& frame = *frame_;
  frame.show();
  CPersonRecord added;
  added.SetName(u"Глеб", history_);
  history_.StoreRecord(history_, true, false, true, added);
  frame.Dispatch(kCmdExit);
  QApplication::processEvents();
  const std::vector<testsupport::AskedBox> atExit = presenter.Asked();
  ASSERT_EQ(atExit.size(), 2u);
  EXPECT_EQ(atExit[1].text, u"Сохранение записей невозможно!");
  EXPECT_FALSE(fs::exists(blocker / "state"));
  // The program folder is not written.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(program_)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"CHist.ini"});
}

TEST_F(MainFrameTest, TheAtlasFilesAreOpenedInOrderAndAMissingOneIsSkipped) {
  const fs::path atlas = fs::path(VELMORA_BINARY_DIR) / "atlas";
  fs::create_directories(program_ / "ATLAS");
  fs::copy_file(atlas / "Towns.dic", program_ / "ATLAS" / "Towns.dic");
  fs::copy_file(atlas / "Regions.fil", program_ / "ATLAS" / "Regions.fil");
  auto tries = std::make_shared<AtlasTries>();
  std::shared_ptr<DataFileObserver> previous = SetDataFileObserver(tries);
  testsupport::ScriptedPresenter presenter;
  MakeFrame();
  WaitForAtlasFiles();  // read on a worker
  SetDataFileObserver(previous);
  EXPECT_EQ(tries->tries, (std::vector<std::string>{
                              "ATLAS\\Towns.dic disk found",
                              "ATLAS\\Corr.fil disk missing",
                              "ATLAS\\Corr.fil archive missing",
                              "ATLAS\\Regions.fil disk found",
                              "ATLAS\\Towns.fil disk missing",
                              "ATLAS\\Towns.fil archive missing",
                          }));
  EXPECT_GT(AtlasDictionary().WordCount(), 1000u);
  EXPECT_TRUE(AtlasZoneGroups().empty());
  EXPECT_GT(AtlasRegions().size(), 100u);
  EXPECT_TRUE(AtlasTowns().empty());
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(MainFrameTest, PageMarginsComeFromThePageSetting) {
  EXPECT_EQ(MakeFrame().Margins(), (std::array<int, 4>{1000, 1000, 1000, 1000}));
  platform::SettingsStore().WriteText(kRegPage, u"5|6");
  EXPECT_EQ(MakeFrame().Margins(), (std::array<int, 4>{5, 6, 0, 0}));
}

TEST_F(MainFrameTest, PageMarginsStayWithinHalfAMetre) {
  const struct {
    const char16_t* stored;
    std::array<int, 4> margins;
  } cases[] = {
      {u"1500|0|50000|1000", {1500, 0, 50000, 1000}},
      {u"-1|50001|2147483647|-2147483648", {0, 50000, 50000, 0}},
      {u"99999999999999|x||7", {50000, 0, 0, 7}},
  };
  for (const auto& c : cases) {
    platform::SettingsStore().WriteText(kRegPage, c.stored);
    EXPECT_EQ(MakeFrame().Margins(), c.margins);
    EXPECT_EQ(platform::SettingsStore().ReadText(kRegPage), std::u16string(c.stored));
  }
}

TEST_F(MainFrameTest, WithoutAPrinterThereIsNoPrinterAndNoMessage) {
  testsupport::ScriptedPresenter presenter;
  CMainFrame& frame = MakeFrame({}, {}, std::make_shared<NoPrinters>());
  EXPECT_FALSE(frame.Printer().present);
  EXPECT_EQ(frame.Printer().printer, nullptr);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(MainFrameTest, ThePrinterTakesItsOrientationFromPagePortrait) {
  CMainFrame& portrait = MakeFrame({}, {}, std::make_shared<PdfPrinters>());
  ASSERT_TRUE(portrait.Printer().present);
  EXPECT_EQ(portrait.Printer().mode.orientation, 1);
  EXPECT_EQ(portrait.Printer().mode.paperCode, 9);
  EXPECT_EQ(portrait.Printer().mode.paperWidth, 2100);
  EXPECT_EQ(portrait.Printer().mode.paperLength, 2970);
  EXPECT_EQ(portrait.Printer().mode.colour, 2);

  platform::SettingsStore().WriteInteger(kRegPagePortrait, 0);
  CMainFrame& landscape = MakeFrame({}, {}, std::make_shared<PdfPrinters>(true));
  EXPECT_EQ(landscape.Printer().mode.orientation, 2);
  EXPECT_EQ(landscape.Printer().printer->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(landscape.Printer().mode.colour, 1);
}

TEST_F(MainFrameTest, ThePlanetMenuHoldsInfoAndTheEightMarks) {
  CMainFrame& frame = MakeFrame();
  const QList<QAction*> items = frame.PlanetMenu()->actions();
  ASSERT_EQ(items.size(), 10);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Инфо..."));
  EXPECT_EQ(items[0]->data().toInt(), kCmdPlanetInfo);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_TRUE(frame.PlanetMarkGroup()->isExclusive());
  // The mark pictures are drawn when the menu first opens.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(items[2 + i]->icon().isNull()) << i;
  frame.PlanetMenu()->popup(QPoint(0, 0));
  frame.PlanetMenu()->close();
  for (int i = 0; i < 8; ++i) {
    QAction* item = items[2 + i];
    EXPECT_EQ(item->data().toInt(), kCmdMarkNone + i);
    EXPECT_EQ(item->actionGroup(), frame.PlanetMarkGroup());
    const QImage picture = item->icon().pixmap(20, 20).toImage();
    ASSERT_EQ(picture.size(), QSize(20, 20));
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) inked += qAlpha(picture.pixel(x, y)) > 0;
    }
    if (i == 0) {
      EXPECT_EQ(inked, 0);
    } else {
      EXPECT_GT(inked, 4) << i;
    }
  }
  // Two marks differ in their pictures.
  EXPECT_NE(items[3]->icon().pixmap(20, 20).toImage(), items[4]->icon().pixmap(20, 20).toImage());
}

TEST_F(MainFrameTest, ThePreviewMenuBarIsBuiltAndNotShown) {
  CMainFrame& frame = MakeFrame();
  const std::vector<QMenu*>& preview = frame.Menus(MenuSet::kPreview);
  ASSERT_EQ(preview.size(), 1u);
  std::vector<std::string> lines;
  Describe(preview[0], "", lines);
  EXPECT_EQ(Utf8(preview[0]->title()), "Окно");
  // The preview's command is named "Закрыть" only while the preview's bar is shown.
  EXPECT_EQ(lines, (std::vector<std::string>{"Печать... (57607)",
                                             "Предварительный просмотр... (57609)"}));
  EXPECT_EQ(CommandText(kCmdPrintPreview, MenuSet::kPreview), u"Закрыть");
  EXPECT_FALSE(frame.menuBar()->actions().contains(preview[0]->menuAction()));
}

TEST_F(MainFrameTest, AutoUpdateStartsTheCheckThroughItsHookOnce) {
  platform::SettingsStore().WriteInteger(kRegAutoUpdate, 1);
  ReadStartSettings();
  auto check = std::make_shared<RecordingUpdateCheck>();
  CMainFrame& frame = MakeFrame({nullptr, check});
  EXPECT_EQ(check->calls, 1);
  EXPECT_TRUE(frame.UpdateCheckPending());

  CMainFrame& without = MakeFrame();
  EXPECT_FALSE(without.UpdateCheckPending());

  platform::SettingsStore().WriteInteger(kRegAutoUpdate, 0);
  ReadStartSettings();
  auto idle = std::make_shared<RecordingUpdateCheck>();
  EXPECT_FALSE(MakeFrame({nullptr, idle}).UpdateCheckPending());
  EXPECT_EQ(idle->calls, 0);
}

TEST_F(MainFrameTest, TheNewRecordCommandIsPostedOnceAndRunsInTheLoop) {
  auto frame = std::make_unique<CMainFrame>(StartupHooks{}, std::make_shared<NoPrinters>());
  std::vector<int> dispatched;
  QObject::connect(frame.get(), &CMainFrame::CommandDispatched,
                   [&dispatched](int id) { dispatched.push_back(id); });
  ASSERT_TRUE(frame->Create(std::make_shared<FakeFonts>(true, true)));
  EXPECT_TRUE(dispatched.empty());
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(dispatched, std::vector<int>{kCmdNewRecord});
}

TEST_F(MainFrameTest, ExitClosesTheFrameAndWritesTheRecordBase) {
  const fs::path path = LocalFolder() / "CHist.ini";
  WriteHistory(program_ / "CHist.ini", {u"Анна"});
  CMainFrame& frame = MakeFrame();
  frame.show();
  ASSERT_EQ(history_.Count(), 1);
  CPersonRecord added;
  added.SetName(u"Глеб", history_);
  history_.StoreRecord(history_, true, false, true, added);
  ASSERT_TRUE(history_.IsModified());
  frame.Dispatch(kCmdExit);
  EXPECT_TRUE(frame.isVisible());  // the close is posted
  QApplication::processEvents();
  EXPECT_FALSE(frame.isVisible());
  CRecordBase reread;
  ASSERT_TRUE(ImportZetBase(reread, U16(path), u"", false));
  EXPECT_EQ(NamesOf(reread), (std::vector<std::u16string>{u"Анна", u"Глеб"}));
  EXPECT_TRUE(frame.menuBar()->actions().isEmpty());
}

TEST_F(MainFrameTest, TheNoActionCommandsDoNothing) {
  CMainFrame& frame = MakeFrame();
  frame.show();
  for (int id : {kCmdNoAction1, kCmdNoAction2, kCmdNoAction3, kCmdNoAction4}) {
    frame.Dispatch(id);
    QApplication::processEvents();
    EXPECT_TRUE(frame.isVisible()) << id;
  }
}

}  // namespace
