// The information window of a record view, through a real frame and record view.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <map>

#include "astro/chart/AstroIds.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/tests/viewdata/InfoFixtures.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/tests/FileTestSupport.h"
#include "platform/KnownFolders.h"
#include "platform/Utf.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/ScriptedFontChooser.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "ui/app/CommandTable.h"
#include "ui/app/StoredPlacement.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/views/CQFView.h"
#include "ui/windows/CSimpleEdit.h"
#include "ui/windows/IInfoWnd.h"

namespace {

namespace fs = std::filesystem;
using startuptest::U16;

using infotest::Fixtures;

// Gagarin stands under Mars; the other date lies beyond the century tables.
const std::map<std::string, std::u16string> kTexts = {
    {"INFO\\Pln04.txt",
     u"#H О Марсе\nМарс действует.\n#D 09.03.1934 Юрий Гагарин|космонавт\nПервый полёт.\n"
     u"#D 04.01.3500 Далёкий|человек\n"},
    {"INFO\\Orb1.txt", u"Первая орбита."},
};

std::u16string Title(const QTreeWidgetItem* item) { return item->text(0).toStdU16String(); }

// Opens the planet menu of `planet` in `view` and chooses "Инфо..." there; `enabled` tells
// whether the item could be chosen.
void ChooseInfo(CMainFrame& frame, CQFView& view, int planet, bool* enabled = nullptr) {
  // The timer has to be started before the menu opens, because OnItemMenu does not return while
  // the menu waits for a choice. It fires inside the menu's own event loop and answers from there.
  // The lambda refers to the arguments and locals, which outlive it as the timer ends with this
  // function.
  QTimer answer;
  answer.setSingleShot(true);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QMenu* menu = frame.PlanetMenu();
    QAction* info = frame.Action(kCmdPlanetInfo);
    if (enabled != nullptr) *enabled = info->isEnabled();
    // The item is made active first, so that the Return key sent to the menu triggers this item
    // and no other.
    menu->setActiveAction(info);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
  });
  answer.start(0);
  view.OnItemMenu(planet);
}

class InfoWindowTest : public startuptest::FrameTest {
 protected:
  // Makes the frame at the first call only, so a test may call it as often as it likes and gets
  // the current view each time.
  CQFView& View() {
    if (frame_ == nullptr) MakeFrame();
    CQFView* view = CurrentView();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // Opens the window of the active view with the fixture texts.
  IInfoWnd& Open(int planet = CQFView::kNoMenuPlanet) {
    CQFView& view = View();
    // Without a body the view opens the window at once; with one it shows the planet menu, which
    // has to be answered through ChooseInfo.
    if (planet == CQFView::kNoMenuPlanet) {
      view.OnItemMenu(planet);
    } else {
      ChooseInfo(*frame_, view, planet);
    }
    IInfoWnd* window = view.InfoWindow();
    EXPECT_NE(window, nullptr);
    // The window has already built its tree with its normal loader when it opened. The order
    // matters: set the fixture loader, throw the old tree away, then show the planet, which builds
    // the tree again from the fixture texts.
    window->SetLoader(Fixtures(kTexts));
    window->Clear();
    window->ShowPlanet(planet);
    return *window;
  }
  QTreeWidgetItem* Find(IInfoWnd& window, std::u16string_view title) {
    // Searches all levels for the whole title and returns the first hit, or null, so callers must
    // check the result when a text might be absent.
    const QList<QTreeWidgetItem*> found = window.Tree()->findItems(
        QString::fromUtf16(title.data(), qsizetype(title.size())), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }

  testsupport::ScriptedPresenter presenter_;
  testsupport::ScriptedDialogProvider dialogs_;
};

TEST_F(InfoWindowTest, OnlyTheOwnershipFormulaHasAWindow) {
  CQFView& view = View();
  // The type is changed before the first opening, so the refusal must come before any window is
  // made: one box and a null InfoWindow().
  view.Document().Chart.Type = kFormulaExile;
  view.ShowInfoWindow();
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, u"Окно информации возможно только для формул по владению!");
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Нестандартный тип формулы");
  EXPECT_EQ(presenter_.Asked()[0].flags, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_EQ(view.InfoWindow(), nullptr);
}

TEST_F(InfoWindowTest, TheFirstWindowIsPlacedCaptionedAndHasAFontMenu) {
  IInfoWnd& window = Open();
  // The default place (110, 25) moved left so the whole window, its frame included, lies on the
  // 800-pixel screen; the corner is the frame's, the size the client's.
  const QMargins frame = WindowFrameMargins(window);
  EXPECT_EQ(QRect(window.pos(), window.size()),
            QRect(800 - 790 - frame.left() - frame.right(), 25, 790, 575));
  // The caption is taken from the MDI child that holds the view, so the expected text is built
  // from that child's own title.
  QWidget* child = View().parentWidget();
  EXPECT_EQ(window.windowTitle(), child->windowTitle() + QStringLiteral(" - Информация"));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.Shown());
  EXPECT_TRUE(window.isWindow());
  EXPECT_FALSE(window.isModal());
  const QList<QAction*> items = window.MenuBar()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Шрифт..."));
  EXPECT_EQ(items[0]->data().toInt(), IInfoWnd::kCmdFont);
  EXPECT_EQ(window.focusProxy(), window.Tree());
  EXPECT_EQ(window.Edit()->objectName(), QStringLiteral("1009"));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(InfoWindowTest, AMenuPointPlacesTheWindowWithTheStoredSize) {
  // The four numbers are edges and not a size: 610 - 10 = 600 wide and 420 - 20 = 400 high. The
  // menu point replaces only the corner.
  RegWriteString(kRegInfoView, u"10|20|610|420");
  CQFView& view = View();
  view.OnItemMenu(QPoint(150, 150), CQFView::kNoMenuPlanet);
  ASSERT_NE(view.InfoWindow(), nullptr);
  EXPECT_EQ(QRect(view.InfoWindow()->pos(), view.InfoWindow()->size()),
            QRect(150, 150, 600, 400));
}

TEST_F(InfoWindowTest, AbsurdPlacementsAreFittedOntoTheScreen) {
  IInfoWnd& window = Open();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // An empty rectangle, the extreme ends of int, reversed edges, a place far off the screen and
  // text that is no rectangle. The last two have a menu point, so only their size counts.
  // Differences such as 2147483647 - (-2147483648) do not fit into 32 bits, so a plain int
  // subtraction would overflow.
  const struct {
    const char16_t* stored;
    QPoint menuPoint;
  } cases[] = {
      {u"0|0|0|0", {}},
      {u"-2147483648|-2147483648|2147483647|2147483647", {}},
      {u"2147483647|2147483647|-2147483648|-2147483648", {}},
      {u"99999|-99999|99998|-99998", {}},
      {u"garbage", {}},
      {u"10|20|2147483647|2147483647", QPoint(300, 200)},
      {u"10|20|-2147483648|20", QPoint(300, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.stored));
    RegWriteString(kRegInfoView, c.stored);
    // Places the same window again for each case; the placement is read from the settings at every
    // call, so no new window is needed.
    window.Place(c.menuPoint);
    // At least a window of the least size shows, and no side is longer than the screen's.
    const QRect seen = screen.intersected(window.frameGeometry());
    EXPECT_GE(seen.width(), kLeastStoredWindow.width());
    EXPECT_GE(seen.height(), kLeastStoredWindow.height());
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    EXPECT_GE(window.width(), kLeastStoredWindow.width());
    EXPECT_GE(window.height(), kLeastStoredWindow.height());
  }
  // A sound placement is kept as stored.
  RegWriteString(kRegInfoView, u"30|40|430|340");
  // 430 - 30 = 400 and 340 - 40 = 300: the fitting must not touch a rectangle that already lies on
  // the screen.
  window.Place({});
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(30, 40, 400, 300));
}

TEST_F(InfoWindowTest, TheTreeListsTheBodiesOfTheRecord) {
  IInfoWnd& window = Open();
  const CChart& chart = View().Document().Chart;
  QTreeWidget& tree = *window.Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(Title(tree.topLevelItem(0)), u"Планеты в центре");
  EXPECT_EQ(Title(tree.topLevelItem(1)), u"Планеты на орбитах");
  EXPECT_EQ(Title(tree.topLevelItem(2)), u"Фиктивные планеты");
  // The widget mirrors the tree of the chart, node for node.
  CInfoItem expected;
  // The expected tree is built from the same chart and the same texts as the window's, so the two
  // can differ only by a mistake in filling the widget.
  BuildInfoTree(expected, chart, false, Fixtures(kTexts));
  // A std::function because the lambda calls itself for the children. The ASSERT on the number of
  // children ends only the current call, which is enough to keep the loop from reading past the
  // shorter list.
  std::function<void(const CInfoItem&, const QTreeWidgetItem*)> same =
      [&](const CInfoItem& node, const QTreeWidgetItem* item) {
        ASSERT_EQ(int(node.Children.size()), item->childCount()) << Title(item).size();
        for (int i = 0; i < item->childCount(); ++i) {
          EXPECT_EQ(Title(item->child(i)), node.Children[size_t(i)]->Title);
          same(*node.Children[size_t(i)], item->child(i));
        }
      };
  // The invisible root of the widget matches the root node, whose children are the three top-level
  // items.
  same(expected, tree.invisibleRootItem());
  EXPECT_EQ(tree.topLevelItem(2)->childCount(), 4);
  EXPECT_EQ(tree.currentItem(), nullptr);
  EXPECT_TRUE(window.Edit()->toPlainText().isEmpty());
}

TEST_F(InfoWindowTest, ClosingHidesAndReopeningSelectsWithoutRebuilding) {
  IInfoWnd& window = Open(kMars);
  QTreeWidgetItem* mars = window.Tree()->currentItem();
  ASSERT_NE(mars, nullptr);
  EXPECT_TRUE(Title(mars).starts_with(u"Марс"));
  // Each item carries the id of its node in Qt::UserRole, and FindById leads from there to the
  // text. Nodes use \r\n, while the edit returns plain \n, so the line ends are made equal first.
  EXPECT_EQ(window.Edit()->toPlainText(),
            QString::fromStdU16String(window.Root().FindById(mars->data(0, Qt::UserRole).toInt())->Text)
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Shown());
  // The address of the first item serves as a mark: when it stays the same, the tree was not built
  // again.
  QTreeWidgetItem* top = window.Tree()->topLevelItem(0);
  ChooseInfo(*frame_, View(), kVenus);
  EXPECT_EQ(View().InfoWindow(), &window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Tree()->topLevelItem(0), top);
  EXPECT_TRUE(Title(window.Tree()->currentItem()).starts_with(u"Венера"));
  window.reject();
  EXPECT_FALSE(window.isVisible());
  // Without a menu this time: the view still remembers Venus from the last planet menu and selects
  // it.
  View().OnCommand(kCmdPlanetInfo);  // the remembered body, Venus
  EXPECT_TRUE(Title(window.Tree()->currentItem()).starts_with(u"Венера"));
  window.accept();
  EXPECT_FALSE(window.Shown());
}

TEST_F(InfoWindowTest, ARefreshRebuildsAShownWindowOfAnOwnershipRecord) {
  IInfoWnd& window = Open(kMars);
  QTreeWidgetItem* top = window.Tree()->topLevelItem(0);
  // The new address of the first item shows that the tree was rebuilt. The selection must be put
  // back on Mars, as the old item is gone.
  View().Refresh(true);
  ASSERT_TRUE(window.HasText());
  EXPECT_NE(window.Tree()->topLevelItem(0), top);
  EXPECT_TRUE(Title(window.Tree()->currentItem()).starts_with(u"Марс"));
  // A hidden window is only emptied, and filled when it opens again.
  window.close();
  // Rebuilding a window nobody sees is put off: the refresh only empties it, and the next opening
  // builds the tree and selects the remembered planet.
  View().Refresh(true);
  EXPECT_FALSE(window.HasText());
  EXPECT_TRUE(window.Root().Children.empty());
  View().OnCommand(kCmdPlanetInfo);
  ASSERT_TRUE(window.HasText());
  EXPECT_TRUE(Title(window.Tree()->currentItem()).starts_with(u"Марс"));
  // A record switched to another type keeps its last tree.
  top = window.Tree()->topLevelItem(0);
  // The information exists for the ownership type only, so for another type the refresh leaves the
  // tree as it was and does not empty it.
  View().Document().Chart.Type = kFormulaExile;
  View().Refresh(true);
  EXPECT_EQ(window.Tree()->topLevelItem(0), top);
}

TEST_F(InfoWindowTest, ASexChangeRebuildsTheShownWindow) {
  IInfoWnd& window = Open(kMars);
  QTreeWidgetItem* top = window.Tree()->topLevelItem(0);
  auto* sex = View().findChild<QComboBox*>(QStringLiteral("32850"));
  ASSERT_NE(sex, nullptr);
  sex->setCurrentIndex(2);
  // Qt emits activated() only for a choice made by the user. setCurrentIndex() alone would not, so
  // the signal is sent by hand.
  emit sex->activated(2);
  EXPECT_EQ(View().Document().Chart.Sex, 2);
  ASSERT_TRUE(window.HasText());
  EXPECT_NE(window.Tree()->topLevelItem(0), top);
  EXPECT_TRUE(Title(window.Tree()->currentItem()).starts_with(u"Марс"));
}

TEST_F(InfoWindowTest, TheLayoutFollowsTheSelectedNode) {
  // Keeps the century tables loaded for the whole test. The formula of a person's day is computed
  // from them when the person is selected, so they must be there before that.
  const infotest::CommittedCenturies centuries;
  ASSERT_TRUE(centuries.Loaded());
  IInfoWnd& window = Open(kMars);
  window.Layout(800, 600);
  // Without a formula the tree takes 300 pixels and the edit the other 500, both over the full
  // height.
  EXPECT_EQ(window.Tree()->geometry(), QRect(0, 0, 300, 600));
  EXPECT_EQ(window.Edit()->geometry(), QRect(300, 0, 500, 600));
  EXPECT_FALSE(window.FormulaWindow().isVisible());
  QTreeWidgetItem* person = Find(window, u"Юрий Гагарин");
  ASSERT_NE(person, nullptr);
  // Changing the current item is enough to change the text and the formula; no click is needed.
  window.Tree()->setCurrentItem(person);
  EXPECT_TRUE(window.ShowsFormula());
  EXPECT_EQ(window.Edit()->toPlainText(),
            QStringLiteral("Юрий Гагарин - космонавт (09.03.1934)\nПервый полёт.\n"));
  window.Layout(800, 600);
  // With a formula the edit shrinks to 32 pixels, and the formula gets the rest of the height: 600
  // - 32 = 568.
  EXPECT_EQ(window.Edit()->geometry(), QRect(300, 0, 500, 32));
  EXPECT_EQ(window.FormulaWindow().geometry(), QRect(300, 32, 500, 568));
  EXPECT_TRUE(window.FormulaWindow().isVisible());
  EXPECT_TRUE(window.FormulaWindow().FormulaShown());
  // The formula is that day's at noon from the century tables.
  SkyState state;
  CDateTime start(0), end(0), noon(0);
  noon.Set(1934, 3, 9, 12, 0, 0, true, false);
  CenturySkyStateAt(noon, state, start, end);
  for (int planet = 0; planet < 14; ++planet) {
    EXPECT_EQ(window.FormulaWindow().Document()->Chart.Planet(planet).Sign, state.Sign(planet));
  }
  // The year 3500 lies beyond the tables, so the node still asks for the layout with a formula,
  // but no formula can be shown in it.
  window.Tree()->setCurrentItem(Find(window, u"Далёкий"));
  EXPECT_TRUE(window.ShowsFormula());
  EXPECT_FALSE(window.FormulaWindow().FormulaShown());
  // Having no current item must clear the text and hide the formula, otherwise the last person
  // would stay on view.
  window.Tree()->setCurrentItem(nullptr);
  EXPECT_FALSE(window.ShowsFormula());
  EXPECT_TRUE(window.Edit()->toPlainText().isEmpty());
  EXPECT_FALSE(window.FormulaWindow().isVisible());
}

TEST_F(InfoWindowTest, TheFontCommandSetsTheChosenFont) {
  IInfoWnd& window = Open();
  EXPECT_EQ(window.TextFont().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(window.TextFont().pointSize(), 8);
  // Scripted without a choice, this chooser acts as a cancelled dialog and only records the font
  // it was offered. The previous chooser is kept so that it can be put back before the checks.
  auto cancel = std::make_shared<testsupport::ScriptedFontChooser>();
  auto previous = platform::SetFontChooser(cancel);
  window.MenuBar()->actions()[0]->trigger();
  EXPECT_EQ(cancel->offered.size(), 1u);
  EXPECT_EQ(window.Edit()->font().pointSize(), 8);
  platform::SetFontChooser(
      std::make_shared<testsupport::ScriptedFontChooser>(platform::FontChoice{u"DejaVu Sans", 14}));
  window.OnFontCommand();
  platform::SetFontChooser(previous);
  // One choice sets the edit, the tree and the window itself, and the face is stored in the
  // settings as well.
  for (const QFont& font : {window.Edit()->font(), window.Tree()->font(), window.font()}) {
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pointSize(), 14);
  }
  EXPECT_EQ(RegReadString(u"InfoView_Face", u""), u"DejaVu Sans");
  // The menu bar keeps its own font and the client starts below it.
  EXPECT_NE(window.MenuBar()->font().pointSize(), 14);
  EXPECT_EQ(window.Client()->y(), window.MenuBar()->height());
}

TEST_F(InfoWindowTest, TheWindowGoesWithItsViewAndStoresItsPlace) {
  IInfoWnd& window = Open();
  window.move(50, 60);  // the frame's corner
  window.resize(700, 500);
  // Shows whether the window was really destroyed with its view, since closing it alone would only
  // hide it.
  QPointer<IInfoWnd> alive(&window);
  frame_->MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
  // Stored as edges: 50 + 700 = 750 and 60 + 500 = 560.
  EXPECT_EQ(RegReadString(kRegInfoView, u""), u"50|60|750|560");
}

TEST_F(InfoWindowTest, TheFrameCommandsReachTheActiveView) {
  CQFView& view = View();
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdInfoWindow));
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdSaveInfoText));
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdPlanetInfo));
  // The command has no handler in the table and is enabled all the same; it is the view's
  // OnCommand that carries it out.
  EXPECT_EQ(FindCommandHandler(kCmdPlanetInfo), nullptr);
  frame_->Dispatch(kCmdInfoWindow);
  ASSERT_NE(view.InfoWindow(), nullptr);
  EXPECT_TRUE(view.InfoWindow()->isVisible());
  EXPECT_EQ(view.MenuPlanet(), CQFView::kNoMenuPlanet);
  // A body without a node (and without a planet menu) selects nothing.
  view.OnItemMenu(kFortune);
  view.OnCommand(kCmdPlanetInfo);
  EXPECT_EQ(view.InfoWindow()->Tree()->currentItem(), nullptr);
  frame_->MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  frame_->Dispatch(kCmdInfoWindow);  // no record window: nothing
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(InfoWindowTest, ThePlanetMenusInfoItemOpensTheWindowOnce) {
  CQFView& view = View();
  int dispatched = 0;
  // Counts only this command: the comparison is false for all others and adds 0.
  QObject::connect(frame_.get(), &CMainFrame::CommandDispatched,
                   [&dispatched](int id) { dispatched += id == kCmdPlanetInfo; });
  bool enabled = false;
  // The first opening fixes the place at the menu point. From x = 40 the window would reach 830,
  // so it is moved left, while y = 50 stays. Opening it again through the planet menu keeps that
  // place.
  view.OnItemMenu(QPoint(40, 50), CQFView::kNoMenuPlanet);
  view.InfoWindow()->close();
  ChooseInfo(*frame_, view, kSaturn, &enabled);
  EXPECT_TRUE(enabled);
  ASSERT_NE(view.InfoWindow(), nullptr);
  EXPECT_TRUE(view.InfoWindow()->isVisible());
  // Whole on the screen, its frame included.
  const QMargins margins = WindowFrameMargins(*view.InfoWindow());
  EXPECT_EQ(view.InfoWindow()->pos(), QPoint(800 - 790 - margins.left() - margins.right(), 50));
  EXPECT_EQ(view.InfoWindow()->Planet(), kSaturn);
  // The menu item must not run the command a second time through the frame, which would open the
  // window twice for one choice.
  EXPECT_LE(dispatched, 1);
}

// Adds a scratch folder for the written files and a recording shell opener, so that saving does
// not start a real program and the test can read what would have been opened.
class InfoSaveTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    folder_ = testsupport::MakeScratchFolder("infosave");
    platform::SetShellOpener(shell_);
  }
  void TearDown() override {
    // The opener is set globally and must be taken out, or later tests would still use the one
    // made for this test.
    platform::SetShellOpener(nullptr);
    InfoWindowTest::TearDown();
  }
  fs::path folder_;
  std::shared_ptr<testsupport::RecordingShellOpener> shell_ =
      std::make_shared<testsupport::RecordingShellOpener>();
};

TEST_F(InfoSaveTest, NothingWithoutTheSettingAndABoxWithoutText) {
  // Only makes the frame and the view. The information window is not opened, so there is no text
  // to save.
  View();
  frame_->Dispatch(kCmdSaveInfoText);
  // While the setting is off the command stays silent, without a box or a question. After it is
  // switched on, the same frame reacts, so the setting is read at each command.
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_TRUE(dialogs_.SaveQuestions().empty());
  RegWriteBool(kRegInfoSave, true);
  frame_->Dispatch(kCmdSaveInfoText);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text,
            u"Информация не подготовлена!\nПеред сохранением откройте окно информации.");
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Velmora");
  EXPECT_EQ(presenter_.Asked()[0].flags, platform::MB_OK | platform::MB_ICONSTOP);
  EXPECT_TRUE(dialogs_.SaveQuestions().empty());
}

TEST_F(InfoSaveTest, WithoutAStoredFolderTheChooserStartsInTheDocuments) {
  RegWriteBool(kRegInfoSave, true);
  // The window has to be open first, because the text to be saved is taken from its tree.
  Open(kMars);
  frame_->Dispatch(kCmdSaveInfoText);
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 1u);
  EXPECT_EQ(dialogs_.SaveQuestions()[0].folder,
            U16(startuptest::FolderOf(platform::KnownFolder::kDocuments) / "Velmora"));
}

TEST_F(InfoSaveTest, TheTreeIsWrittenNumberedAsUtf16AndOpened) {
  RegWriteBool(kRegInfoSave, true);
  RegWriteString(kRegOvkDir, U16(folder_ / "ovk"));
  fs::create_directories(folder_ / "ovk");
  IInfoWnd& window = Open(kMars);
  CChart& chart = View().Document().Chart;
  // Without a name the file name is made from the date of the record, here 2019-12-11.
  chart.Name.clear();
  chart.LocalMoment.Set(2019, 12, 11, 15, 0, 0, true, false);
  const fs::path file = folder_ / "info.txt";
  // The file exists already, so the save must replace it completely; any remainder would show in
  // the comparison with the decoded text.
  filetest::WriteBytes(file, "old");
  // The answers are used in order: the first save goes to the file and the second is cancelled.
  dialogs_.ScriptSaveFiles({U16(file), std::nullopt});
  frame_->Dispatch(kCmdSaveInfoText);
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 1u);
  const stSaveFileQuestion& question = dialogs_.SaveQuestions()[0];
  EXPECT_EQ(question.fileName, u"2019-12-11.txt");
  EXPECT_EQ(question.folder, U16(folder_ / "ovk"));
  EXPECT_EQ(question.filters, (std::vector<std::u16string>{u"Text Files (*.txt)", u"All Files (*)"}));
  EXPECT_EQ(question.defaultSuffix, u"txt");
  // The whole text, decoded by iconv.
  std::u16string expected;
  // The expected text comes from the window's own tree, with \r\n at the ends of the lines and
  // numbers such as 1 and 1.1 for the levels.
  WriteInfoItem(window.Root(), u"", expected);
  EXPECT_TRUE(expected.starts_with(u"1 Планеты в центре\r\n1.1 "));
  // A person is written with the heading line only; the text below that heading is left out of the
  // file.
  EXPECT_EQ(expected.find(u"Первый полёт"), std::u16string::npos);
  EXPECT_NE(expected.find(u"Юрий Гагарин - космонавт (09.03.1934)\r\n"), std::u16string::npos);
  const std::vector<uint8_t> bytes = filetest::ReadBytes(file);
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16. iconv needs it here, because the name
  // UTF-16 alone does not tell the byte order.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(filetest::ShellOutput("iconv -f UTF-16 -t UTF-8 " + filetest::Quoted(file)),
            platform::Utf16ToUtf8(expected));
  // The folder of the saved file is stored and proposed at the next save in place of the one used
  // for the first question.
  EXPECT_EQ(RegReadString(kRegInfoDir, u""), U16(folder_));
  ASSERT_EQ(shell_->Urls().size(), 1u);
  EXPECT_EQ(shell_->Urls()[0], u"file://" + U16(file));
  // A cancel writes nothing; a named record proposes its name.
  chart.Name = u"Анна";
  frame_->Dispatch(kCmdSaveInfoText);
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 2u);
  EXPECT_EQ(dialogs_.SaveQuestions()[1].fileName, u"Анна.txt");
  EXPECT_EQ(dialogs_.SaveQuestions()[1].folder, U16(folder_));
  // The count is still 1: the cancelled save opened nothing.
  EXPECT_EQ(shell_->Urls().size(), 1u);
}

}  // namespace
