// The view window classes: construction, the record view's dialog controls and routing, the
// block windows' routing, the table window's grid and scroll requests, the formula window's
// extents, print mode and redrawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <map>
#include <string>
#include <vector>

#include "core/settings/DisplayScale.h"
#include "ui/views/CQFView.h"
#include "ui/app/CommandTable.h"
#include "ui/app/ProgramSettings.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using testsupport::SendMouse;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  void Watch(QWidget& widget) { widget.installEventFilter(this); }
  // A watched widget that has not been painted has no entry in the map and counts as 0.
  int Count(const QWidget& widget) const {
    const auto found = counts_.find(&widget);
    return found == counts_.end() ? 0 : found->second;
  }
  // One entry for each paint, in the order of delivery; a widget painted twice appears twice.
  std::vector<const QObject*> order;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++counts_[watched];
      order.push_back(watched);
    }
    // Returning false passes the event on, so the watched widgets still paint themselves.
    return false;
  }

 private:
  std::map<const QObject*, int> counts_;
};

// A record view that records which handler each message reached.
class RecordingView : public CQFView {
 public:
  // Handlers append here in the order they are reached, with their argument after a space, so one
  // comparison checks routing, order and arguments together.
  std::vector<std::string> calls;

 protected:
  void OnDateChanged() override { calls.push_back("OnDateChanged"); }
  void OnFormulaStep(int delta) override {
    calls.push_back("OnFormulaStep " + std::to_string(delta));
  }
  void OnTabChanged(int index) override {
    // The base handler is called here, unlike in the other overrides, because the test also checks
    // that Mode() follows the tab.
    CQFView::OnTabChanged(index);
    calls.push_back("OnTabChanged " + std::to_string(index));
  }
  void OnNameEdited() override { calls.push_back("OnNameEdited"); }
  void OnNameSelected(int index) override {
    calls.push_back("OnNameSelected " + std::to_string(index));
  }
  void OnInfoWindow() override { calls.push_back("OnInfoWindow"); }
  void OnPlanetChoice(int id) override { calls.push_back("OnPlanetChoice " + std::to_string(id)); }
  void OnAtlas() override { calls.push_back("OnAtlas"); }
  void OnSexChanged(int index) override {
    calls.push_back("OnSexChanged " + std::to_string(index));
  }
};

// The dialog controls carry their number in decimal as object name. The result is null when no
// direct child has both that name and the type T, so a control of the wrong class is reported like
// an absent one.
template <class T>
T* Control(QWidget& view, int id) {
  return view.findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// A parent, a created native window or visibility each count as having a window; a widget that was
// merely constructed has none of them.
bool HasWindow(const QWidget& widget) {
  return widget.parentWidget() != nullptr || widget.testAttribute(Qt::WA_WState_Created) ||
         widget.isVisible();
}

TEST(CQFView, ConstructionBuildsTheMembersInOrderAndCreatesNoWindow) {
  CQFView view;
  // Members of an object are constructed in the order of their declaration, and rising addresses
  // stand for that order here. The list is therefore written in the expected order, with the
  // tables and texts last.
  std::vector<const void*> members = {&view.DateControl(), &view.Cosmogram(), &view.FormulaWindow(),
                                      &view.Document()};
  for (int i = 0; i < CQFView::kTableCount; ++i) members.push_back(&view.Table(i));
  for (int i = 0; i < CQFView::kTextCount; ++i) members.push_back(&view.TextBlock(i));
  for (size_t i = 1; i < members.size(); ++i) EXPECT_LT(members[i - 1], members[i]) << i;

  EXPECT_FALSE(view.testAttribute(Qt::WA_WState_Created));
  EXPECT_TRUE(view.children().isEmpty());
  std::vector<QWidget*> windows = {&view.DateControl(), &view.Cosmogram(), &view.FormulaWindow()};
  for (int i = 0; i < CQFView::kTableCount; ++i) windows.push_back(&view.Table(i));
  for (int i = 0; i < CQFView::kTextCount; ++i) windows.push_back(&view.TextBlock(i));
  // The buttons belong to the formula and cosmogram windows, and they too must still be without a
  // parent at this stage.
  for (int i = 0; i < CQFWnd::kButtonCount; ++i) windows.push_back(&view.FormulaWindow().Button(i));
  for (int i = 0; i < CCosmoWnd::kButtonCount; ++i) windows.push_back(&view.Cosmogram().Button(i));
  for (QWidget* window : windows) EXPECT_FALSE(HasWindow(*window));
  EXPECT_EQ(view.Mode(), 0);
  EXPECT_FALSE(view.PrintMode());
  EXPECT_FALSE(view.Modified());
  // The scroll bar does not exist until Create; code that runs before it must expect null.
  EXPECT_EQ(view.Table(0).ScrollBar(), nullptr);
  EXPECT_EQ(view.TextBlock(0).FontFace(), u"Arial");
  EXPECT_EQ(view.TextBlock(0).FontSize(), 12);
  EXPECT_EQ(view.TextBlock(0).Mode(), 2);
  EXPECT_EQ(view.TextBlock(0).AspectRatio(), 1.0f);
  EXPECT_EQ(view.TextBlock(0).Background(), 0xFFFFFFu);
  EXPECT_EQ(view.Table(0).Background(), 0xFFFFFFu);
  EXPECT_EQ(view.Cosmogram().Key(), u"CS");
  EXPECT_EQ(view.Table(CQFView::kAngles).Key(), u"AN");
}

TEST(CQFView, CreationBuildsTheDialogControlsAndTheChildWindows) {
  QWidget host;
  CQFView view;
  view.Create(&host);

  auto* name = Control<QComboBox>(view, CQFView::kNameCombo);
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->isEditable());
  auto* sex = Control<QComboBox>(view, CQFView::kSexCombo);
  ASSERT_NE(sex, nullptr);
  EXPECT_FALSE(sex->isEditable());
  const std::pair<int, const char16_t*> labels[] = {{CQFView::kNameLabel, u"Имя:"},
                                                    {CQFView::kDateLabel, u"Дата:"},
                                                    {CQFView::kSexLabel, u"Пол:"}};
  for (const auto& [id, text] : labels) {
    QLabel* label = Control<QLabel>(view, id);
    ASSERT_NE(label, nullptr) << id;
    EXPECT_EQ(label->text().toStdU16String(), text);
  }
  EXPECT_NE(Control<QToolButton>(view, CQFView::kAtlasButton), nullptr);
  auto* step = Control<UpDownControl>(view, CQFView::kFormulaStep);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->toolTip().toStdU16String(), u"Предыдущая/следующая формула");
  auto* tabs = Control<QTabBar>(view, CQFView::kTabBar);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4);
  const char16_t* tabTexts[] = {u"Формула + Космограмма", u"Велмора", u"Космограмма",
                                u"Макет страницы"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i).toStdU16String(), tabTexts[i]);
  EXPECT_EQ(view.DateControl().objectName(), QStringLiteral("1000"));
  // These two numbers have no control. The search is recursive, so the numbers must not turn up
  // inside a child window either.
  EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("1007")), nullptr);
  EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("1015")), nullptr);

  EXPECT_EQ(view.Cosmogram().parentWidget(), &view);
  EXPECT_EQ(view.FormulaWindow().parentWidget(), &view);
  for (int i = 0; i < CQFView::kTableCount; ++i) {
    EXPECT_EQ(view.Table(i).parentWidget(), &view);
    ASSERT_NE(view.Table(i).ScrollBar(), nullptr);
    EXPECT_TRUE(view.Table(i).ScrollBar()->isHidden());
  }
  for (int i = 0; i < CQFView::kTextCount; ++i) EXPECT_EQ(view.TextBlock(i).parentWidget(), &view);
  for (int i = 0; i < CQFWnd::kButtonCount; ++i) {
    EXPECT_EQ(view.FormulaWindow().Button(i).parentWidget(), &view.FormulaWindow());
    // Each button of the formula window is bound to the body whose number equals its index.
    EXPECT_EQ(view.FormulaWindow().Button(i).Body(), i);
  }
  for (int i = 0; i < CCosmoWnd::kButtonCount; ++i) {
    EXPECT_EQ(view.Cosmogram().Button(i).parentWidget(), &view.Cosmogram());
  }
  // The formula window reaches the view in two roles, as listener and as owner, and works on the
  // view's own document, not on a copy.
  EXPECT_EQ(view.FormulaWindow().Listener(), &view);
  EXPECT_EQ(view.FormulaWindow().Owner(), &view);
  EXPECT_EQ(view.FormulaWindow().Document(), &view.Document());
}

TEST(CQFView, MessagesReachTheirHandlers) {
  QWidget host;
  RecordingView view;
  view.Create(&host);
  host.show();
  // The settings are shared by the whole program, so the value is kept here and put back once the
  // steps are done.
  const bool fullCalc = Settings().fullCalc;

  Control<QComboBox>(view, CQFView::kNameCombo)->addItem(QStringLiteral("Борис"));
  // Filling the list may have left entries, so the log is emptied before the check that setting
  // the text by program is silent.
  view.calls.clear();
  Control<QComboBox>(view, CQFView::kNameCombo)->setEditText(QStringLiteral("Борис"));
  EXPECT_TRUE(view.calls.empty());  // programmatic changes notify nothing
  // Qt sends textEdited and activated only for the user's own actions, so the test emits them
  // itself in place of typing and choosing.
  emit Control<QComboBox>(view, CQFView::kNameCombo)
      ->lineEdit()
      ->textEdited(QStringLiteral("Анна"));
  emit Control<QComboBox>(view, CQFView::kNameCombo)->activated(0);
  Control<QComboBox>(view, CQFView::kSexCombo)
      ->addItems({QStringLiteral("М"), QStringLiteral("Ж")});
  emit Control<QComboBox>(view, CQFView::kSexCombo)->activated(1);
  EXPECT_FALSE(Control<QToolButton>(view, CQFView::kAtlasButton)->isEnabled());  // no chooser
  // click() does nothing on a disabled button, so it is enabled by hand to reach the handler.
  Control<QToolButton>(view, CQFView::kAtlasButton)->setEnabled(true);
  Control<QToolButton>(view, CQFView::kAtlasButton)->click();
  Control<QTabBar>(view, CQFView::kTabBar)->setCurrentIndex(2);
  auto* step = Control<UpDownControl>(view, CQFView::kFormulaStep);
  Settings().fullCalc = true;
  step->UpButton()->click();
  step->DownButton()->click();
  // With fullCalc off the step is dropped: three clicks are made, yet the expected list holds only
  // two OnFormulaStep entries.
  Settings().fullCalc = false;
  step->UpButton()->click();
  Settings().fullCalc = fullCalc;
  // The result tells whether the view took the command. The planet information and the two mark
  // commands are taken; saving the text and the number just below kCmdMarkNone are refused and
  // leave no entry in the list.
  EXPECT_TRUE(view.OnCommand(kCmdPlanetInfo));
  EXPECT_TRUE(view.OnCommand(kCmdMarkNone));
  EXPECT_TRUE(view.OnCommand(kCmdMarkMinusPlus));
  EXPECT_FALSE(view.OnCommand(kCmdSaveInfoText));
  EXPECT_FALSE(view.OnCommand(kCmdMarkNone - 1));
  emit view.DateControl().DateChanged(CQFView::kDateControl);
  emit view.DateControl().DateChanged(1007);  // no time control: nothing

  // The whole list is compared, so a handler called twice, too early or for a refused command
  // fails the test as well as one that was missed.
  const std::vector<std::string> expected = {
      "OnNameEdited",         "OnNameSelected 0",     "OnSexChanged 1",  "OnAtlas",
      "OnTabChanged 2",       "OnFormulaStep -1",     "OnFormulaStep 1", "OnInfoWindow",
      "OnPlanetChoice 32826", "OnPlanetChoice 32833", "OnDateChanged"};
  EXPECT_EQ(view.calls, expected);
  EXPECT_EQ(view.Mode(), 2);
}

TEST(CQFView, PageLayoutModeEnablesSizingOfEveryBlock) {
  QWidget host;
  CQFView view;
  view.Create(&host);
  auto* tabs = Control<QTabBar>(view, CQFView::kTabBar);
  std::vector<CBlockWindow*> blocks = {&view.Cosmogram(), &view.FormulaWindow()};
  for (int i = 0; i < CQFView::kTableCount; ++i) blocks.push_back(&view.Table(i));
  for (int i = 0; i < CQFView::kTextCount; ++i) blocks.push_back(&view.TextBlock(i));
  // Mode 3 is entered twice and left for two different modes, so sizing is seen going on and off
  // again. Neighbouring values differ because a tab bar reports no change when its current index
  // is set again.
  for (int mode : {3, 1, 3, 0}) {
    tabs->setCurrentIndex(mode);
    EXPECT_EQ(view.Mode(), mode);
    for (CBlockWindow* block : blocks) EXPECT_EQ(block->SizingEnabled(), mode == 3);
  }
}

// A block of 100 × 60 pixels: hovering a handle takes its zone only while sizing is enabled.
TEST(BlockWindows, MouseActsOnlyWhileSizingIsEnabled) {
  QWidget host;
  host.resize(400, 400);
  CQFView view;
  view.Create(&host);
  view.resize(400, 400);
  host.show();
  std::vector<CBlockWindow*> blocks = {&view.Cosmogram(), &view.FormulaWindow(), &view.Table(0),
                                       &view.TextBlock(0)};
  for (CBlockWindow* block : blocks) {
    block->setGeometry(10, 10, 100, 60);
    block->show();
    // The point lies 5 pixels from the right and bottom edges, on the corner handle. With sizing
    // off it must give zone 0, and the press after it must not start a move.
    SendMouse(*block, QEvent::MouseMove, QPointF(95, 55), Qt::NoButton);
    EXPECT_EQ(block->Zone(), 0);
    SendMouse(*block, QEvent::MouseButtonPress, QPointF(30, 5));
    EXPECT_FALSE(block->Moving());

    block->SetSizingEnabled(true);
    SendMouse(*block, QEvent::MouseMove, QPointF(95, 55), Qt::NoButton);
    // The same point now gives zone 10, the bottom right corner, with the matching diagonal
    // cursor.
    EXPECT_EQ(block->Zone(), 10);
    EXPECT_EQ(block->cursor().shape(), Qt::SizeFDiagCursor);
    SendMouse(*block, QEvent::MouseMove, QPointF(30, 5), Qt::NoButton);
    // A point 5 pixels below the top edge and away from the corners gives zone 1, where a press
    // starts moving the block and the release ends it.
    EXPECT_EQ(block->Zone(), 1);
    SendMouse(*block, QEvent::MouseButtonPress, QPointF(30, 5));
    EXPECT_TRUE(block->Moving());
    SendMouse(*block, QEvent::MouseButtonRelease, QPointF(30, 5));
    EXPECT_FALSE(block->Moving());
    // Leaving the block must reset both the zone and the cursor; otherwise the sizing cursor would
    // remain after the mouse has gone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(block, &leave);
    EXPECT_EQ(block->Zone(), 0);
    EXPECT_EQ(block->cursor().shape(), Qt::ArrowCursor);
    block->SetSizingEnabled(false);
  }
}

TEST(BlockWindows, EachWindowPaintsItsBackBufferWithoutErasing) {
  QWidget host;
  host.resize(300, 300);
  CQFView view;
  view.Create(&host);
  view.resize(300, 300);
  host.show();
  struct Block {
    CBlockWindow* window;
    COstrelDC* surface;
  };
  const Block blocks[] = {{&view.FormulaWindow(), &view.FormulaWindow().BackBuffer()},
                          {&view.Table(2), &view.Table(2).BackBuffer()},
                          {&view.TextBlock(1), &view.TextBlock(1).BackBuffer()}};
  uint32_t colour = 0xFF102030;
  for (const Block& block : blocks) {
    // These two attributes tell Qt not to clear the widget before painting, so the paint handler
    // has to cover every pixel itself.
    EXPECT_TRUE(block.window->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(block.window->testAttribute(Qt::WA_NoSystemBackground));
    block.window->setGeometry(0, 0, 40, 30);
    block.window->show();
    // The resize and the first paint must be over before the buffer is filled, or they could
    // replace the test pattern.
    QApplication::processEvents();
    ASSERT_EQ(block.surface->Width(), 40);
    ASSERT_EQ(block.surface->Height(), 30);
    block.surface->Fill(colour);
    // One white pixel at x 5, y 7, which is index 5 + 7 * 40 = 285, breaks the even fill. A copy
    // that is shifted or stretched would go unnoticed on a single colour.
    block.surface->Bits()[5 + 7 * 40] = 0xFFFFFFFF;
    const QImage grabbed = testsupport::GrabWidget(*block.window);
    ASSERT_EQ(grabbed.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(grabbed.pixel(x, y), block.surface->ArgbImage().pixel(x, y))
            << (&block - blocks) << ": " << x << "," << y;
      }
    }
    // Adds 5 to red, green and blue and leaves alpha alone: 0xFF102030 becomes 0xFF152535. Each
    // block thus has its own colour, and the picture of one cannot pass for that of another.
    colour += 0x00050505;
  }
}

TEST(CQFView, SetPrintModeSetsTheFlagsOfTheViewItsBlocksAndButtons) {
  // The view is never created here: the flags must work on windows that have no parent yet.
  for (int type : {6, 7}) {
    CQFView view;
    view.Document().Chart.Type = type;
    view.SetPrintMode(true);
    EXPECT_TRUE(view.PrintMode());
    EXPECT_TRUE(view.Cosmogram().PrintMode());
    EXPECT_TRUE(view.FormulaWindow().PrintMode());
    for (int i = 0; i < CQFView::kTableCount; ++i) EXPECT_TRUE(view.Table(i).PrintMode());
    // The text blocks are the exception and keep their flag off while the view prints.
    for (int i = 0; i < CQFView::kTextCount; ++i) EXPECT_FALSE(view.TextBlock(i).PrintMode());
    for (int planet = 0; planet < CCosmoWnd::kButtonCount; ++planet) {
      // From type 7 on, the buttons of bodies 7 to 9 stay out of print mode. Button 8, for
      // example, is set for type 6 and left unset for type 7.
      const bool skipped = type >= 7 && planet >= 7 && planet <= 9;
      EXPECT_EQ(view.Cosmogram().Button(planet).PrintMode(), !skipped) << type << " " << planet;
      // The loop runs over the cosmogram's buttons, so the index is checked against the formula
      // window's own count before it is used there.
      if (planet < CQFWnd::kButtonCount) {
        EXPECT_EQ(view.FormulaWindow().Button(planet).PrintMode(), !skipped) << planet;
      }
    }
    EXPECT_FALSE(view.OwnLayout());
    view.SetPrintMode(false);
    EXPECT_FALSE(view.PrintMode());
    EXPECT_FALSE(view.Table(4).PrintMode());
    EXPECT_FALSE(view.Cosmogram().Button(14).PrintMode());
  }
}

TEST(CQFView, RedrawBlocksRepaintsTheBlocksThenTheViewButNotTheTexts) {
  QWidget host;
  host.resize(400, 400);
  CQFView view;
  view.Create(&host);
  view.resize(400, 400);
  host.show();
  QApplication::processEvents();
  PaintCounter counter;
  // This is the required order of painting: cosmogram, formula, tables by index, and the view
  // itself last.
  std::vector<QWidget*> expected = {&view.Cosmogram(), &view.FormulaWindow()};
  for (int i = 0; i < CQFView::kTableCount; ++i) expected.push_back(&view.Table(i));
  expected.push_back(&view);
  // The view is dropped from this copy because only the blocks are placed on the grid below; the
  // texts are added since they need a place too.
  std::vector<QWidget*> blocks(expected.begin(), expected.end() - 1);
  for (int i = 0; i < CQFView::kTextCount; ++i) blocks.push_back(&view.TextBlock(i));
  for (size_t i = 0; i < blocks.size(); ++i) {  // side by side, none covering another
    // Four blocks to a row, 90 pixels apart and 80 wide, which leaves gaps of 10. Block 5 goes to
    // x = 90, y = 60 + 90 = 150. An overlap could bring extra paints.
    blocks[i]->setGeometry(int(i % 4) * 90, 60 + int(i / 4) * 90, 80, 80);
    blocks[i]->show();
  }
  // Paints of the set-up may still be queued behind one another on a loaded machine.
  for (int round = 0; round < 5; ++round) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  // Watching starts only now, so that the paints of the set-up are not counted.
  for (QWidget* widget : expected) counter.Watch(*widget);
  for (int i = 0; i < CQFView::kTextCount; ++i) counter.Watch(view.TextBlock(i));
  // No events are processed between this call and the checks, so the paints have to happen inside
  // RedrawBlocks and not be left in the queue.
  view.RedrawBlocks();
  // The size is asserted first because the loop indexes `order`. The texts are watched as well, so
  // a paint of one would also make this count too large.
  ASSERT_EQ(counter.order.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(counter.order[i], expected[i]) << i;
  for (int i = 0; i < CQFView::kTextCount; ++i) EXPECT_EQ(counter.Count(view.TextBlock(i)), 0);
}

TEST(CQFView, ResetStateFlagsClearsTheThreeFlags) {
  CQFView view;
  view.SetModified(true);
  view.SetManualPositions(true);
  view.SetOwnLayout(true);
  // The return value is 0 even though all three flags were set before the call.
  EXPECT_EQ(view.ResetStateFlags(), 0);
  EXPECT_FALSE(view.Modified());
  EXPECT_FALSE(view.ManualPositions());
  EXPECT_FALSE(view.OwnLayout());
}

TEST(CParentWnd, ResizeSurfaceMakesTheBackBuffer) {
  CQFWnd window;
  // A width or height of zero or less is refused with false, and no surface is made.
  EXPECT_FALSE(window.ResizeSurface(0, 5));
  EXPECT_FALSE(window.ResizeSurface(5, -1));
  EXPECT_FALSE(window.BackBuffer().HasSurface());
  EXPECT_TRUE(window.ResizeSurface(7, 3));
  EXPECT_EQ(window.BackBuffer().Width(), 7);
  EXPECT_EQ(window.BackBuffer().Height(), 3);
}

// A view that records the menus its windows ask for.
class MenuView : public CQFView {
 public:
  // The base handler is not called, so the request is only recorded and no menu opens during the
  // test.
  void OnItemMenu(QPoint screen, int item) override { menus.push_back({screen, item}); }
  std::vector<std::pair<QPoint, int>> menus;
};

TEST(CParentWnd, NotifyListenerForwardsToTheViewsMenu) {
  CCosmoWnd window;
  window.NotifyListener({5, 6}, 3);  // no listener: nothing
  MenuView view;
  window.SetListener(&view);
  // The point and the item number must arrive unchanged; the call made before a listener was set
  // must leave no entry.
  window.NotifyListener({15, 16}, 11);
  ASSERT_EQ(view.menus.size(), 1u);
  EXPECT_EQ(view.menus[0].first, QPoint(15, 16));
  EXPECT_EQ(view.menus[0].second, 11);
  EXPECT_EQ(window.AspectRatio(), 1.0f);
  EXPECT_EQ(window.GetHandle(), &window);
}

struct ExtentCase {
  const char* name;
  // When false the window gets no document, and the type and orbits of the case have no effect on
  // the result.
  bool chart;
  int type;
  std::vector<std::pair<int, int>> orbitsAndLanes;  // per body from 0
  int width;
  int height;
};

class QFWndExtents : public testing::TestWithParam<ExtentCase> {};

TEST_P(QFWndExtents, FollowTheFormula) {
  const ExtentCase& c = GetParam();
  CChartDoc doc;
  doc.Chart.Type = c.type;
  // Bodies past the end of the list keep the values a new document gives them. The second number
  // of each pair, the lane, goes into Column.
  for (size_t i = 0; i < c.orbitsAndLanes.size(); ++i) {
    doc.Chart.Planet(int(i)).Orbit = c.orbitsAndLanes[i].first;
    doc.Chart.Planet(int(i)).Column = c.orbitsAndLanes[i].second;
  }
  CQFWnd window;
  // The document is attached only after it has been filled, and it outlives the window because it
  // is declared first.
  if (c.chart) window.SetDocument(&doc);
  EXPECT_EQ(window.GetContentWidth(), c.width) << c.name;
  EXPECT_EQ(window.GetContentHeight(), c.height) << c.name;
  EXPECT_FLOAT_EQ(window.AspectRatio(), float(c.width) / float(c.height)) << c.name;
}

// With a chart, the expected sizes follow width = 165 + 45 * highest orbit and height = 122 + 42 *
// highest lane. Orbit 3 and lane 4 give 300 and 290. Negative lanes count as 0, and type 7 ignores
// bodies 7 to 9, so orbit 5 and lane 9 there change nothing while body 13 still counts. Without a
// chart the size is 30 by 122.
INSTANTIATE_TEST_SUITE_P(
    Table, QFWndExtents,
    testing::Values(
        ExtentCase{"no chart", false, 6, {{3, 4}}, 30, 122},
        ExtentCase{"orbit 3 lane 4", true, 6, {{3, 4}, {1, 2}}, 300, 290},
        ExtentCase{"fresh chart", true, 6, {}, 165, 122},
        ExtentCase{"negative lanes", true, 6, {{0, -3}, {0, -1}}, 165, 122},
        ExtentCase{"lane of Uranus counts for type 6",
                   true,
                   6,
                   {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 9}},
                   255,
                   500},
        ExtentCase{"septener leaves bodies 7 to 9 out",
                   true,
                   7,
                   {{1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {5, 9}, {5, 9}, {5, 9}},
                   210,
                   164},
        ExtentCase{"Chiron counts",
                   true,
                   7,
                   {{0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    {2, 3}},
                   255,
                   248}));

struct CellCase {
  int row;
  int column;
  int index;
};

TEST(CTableWindow, CellIndexClampsTheColumnAndRefusesRowsBeyond) {
  CTableWindow table;
  table.SetGridSize(3, 4);
  // Cells are numbered row by row, index = row * 4 + column, so row 1, column 2 is 6. The column
  // is held to 0..3, which turns column 99 of row 1 into 7. A negative row counts as row 0, but a
  // row of 3 or more gives -1.
  const CellCase cases[] = {{0, 0, 0},  {1, 2, 6},  {2, 3, 11}, {1, 4, 7},  {1, 99, 7},
                            {0, -5, 0}, {-2, 1, 1}, {3, 0, -1}, {5, 2, -1}, {2, 4, 11}};
  for (const CellCase& c : cases) {
    EXPECT_EQ(table.CellIndex(c.row, c.column), c.index) << c.row << "," << c.column;
  }
  // A table without a grid has no valid cell, so even 0, 0 gives -1.
  CTableWindow empty;
  EXPECT_EQ(empty.CellIndex(0, 0), -1);
}

TEST(CTableWindow, SetGridSizeWithoutAutomaticSizingLeavesSizesZero) {
  CTableWindow table;
  table.resize(200, 100);
  table.SetGridSize(4, 5);
  EXPECT_EQ(table.Rows(), 4);
  EXPECT_EQ(table.Columns(), 5);
  EXPECT_EQ(table.Cells().size(), 20u);
  // Both lists have one entry more than there are columns or rows: 6 for 5 columns and 5 for 4
  // rows.
  EXPECT_EQ(table.ColumnWidths(), std::vector<int>(6, 0));
  EXPECT_EQ(table.RowHeights(), std::vector<int>(5, 0));
  for (const CTableWindow::Cell& cell : table.Cells()) {
    EXPECT_EQ(cell.Width, 0);
    EXPECT_EQ(cell.Height, 0);
  }
}

TEST(CTableWindow, SetGridSizeWithAutomaticSizingSharesTheSize) {
  QWidget host;
  CTableWindow table;
  table.Create(&host);
  table.resize(203, 101);
  // The bar is shown first, so that finding it hidden afterwards proves that SetGridSize hid it.
  table.ScrollBar()->show();
  table.SetAutoSize(true);
  table.SetGridSize(4, 5);
  EXPECT_EQ(table.StoredWidth(), 203);
  EXPECT_EQ(table.StoredHeight(), 101);
  EXPECT_TRUE(table.ScrollBar()->isHidden());
  // Whole pixels are shared out and the rest is left over: 203 / 5 = 40 with 3 unused, 101 / 4 =
  // 25 with 1 unused. The additional last entry stays 0.
  EXPECT_EQ(table.ColumnWidths(), (std::vector<int>{40, 40, 40, 40, 40, 0}));
  EXPECT_EQ(table.RowHeights(), (std::vector<int>{25, 25, 25, 25, 0}));
  for (const CTableWindow::Cell& cell : table.Cells()) {
    EXPECT_EQ(cell.Width, 40);
    EXPECT_EQ(cell.Height, 25);
  }
  // A stored size wins over the client size.
  table.MoveTo({0, 0, 90, 60});
  // A plain resize does not touch the stored 90 by 60, so three columns and rows get 90 / 3 = 30
  // and 60 / 3 = 20, not shares of 500.
  table.resize(500, 500);
  table.SetGridSize(3, 3);
  EXPECT_EQ(table.ColumnWidths()[0], 30);
  EXPECT_EQ(table.RowHeights()[0], 20);
}

TEST(CTableWindow, MoveToStoresTheSize) {
  QWidget host;
  CTableWindow table;
  table.Create(&host);
  // The last two numbers are width and height, not the right and bottom edges.
  table.MoveTo({12, 14, 150, 80});
  EXPECT_EQ(table.geometry(), QRect(12, 14, 150, 80));
  EXPECT_EQ(table.StoredWidth(), 150);
  EXPECT_EQ(table.StoredHeight(), 80);
}

struct ScrollCase {
  const char* name;
  int start;
  int request;
  // Counts only for the two thumb requests; in the last case, an unknown request, the thumb is 11
  // and the position still stays at 3.
  int thumb;
  int position;
};

class TableScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(TableScroll, FollowsTheRequest) {
  const ScrollCase& c = GetParam();
  QWidget host;
  host.resize(200, 200);
  CTableWindow table;
  table.Create(&host);
  table.setGeometry(0, 0, 100, 80);
  host.show();
  QApplication::processEvents();
  // The highest position is 20 and a page is 6 lines.
  table.SetScrollRange(20, 6);
  table.OnVScroll(CTableWindow::kThumbPosition, c.start);
  // Black marks the buffer as untouched, and the counter is attached only after the start position
  // is set, so both react to the tested request alone.
  table.BackBuffer().Fill(0xFF000000);
  PaintCounter counter;
  counter.Watch(table);
  table.OnVScroll(c.request, c.thumb);
  EXPECT_EQ(table.ScrollPosition(), c.position) << c.name;
  EXPECT_EQ(table.ScrollBar()->value(), c.position) << c.name;
  // A request that ends where it began, such as line up at 0, must neither paint nor touch the
  // buffer. A real change paints once, within the call itself.
  const bool changed = c.position != c.start;
  EXPECT_EQ(counter.Count(table), changed ? 1 : 0) << c.name;
  // A change fills the back buffer with the background before the grid is drawn.
  EXPECT_EQ(table.BackBuffer().Bits()[0], changed ? 0xFFFFFFFFu : 0xFF000000u) << c.name;
}

// Results are held to 0..20: page up from 4 would give -2 and stops at 0, page down from 16 would
// give 22 and stops at 20.
INSTANTIATE_TEST_SUITE_P(
    Table, TableScroll,
    testing::Values(ScrollCase{"line up at 0", 0, CTableWindow::kLineUp, 0, 0},
                    ScrollCase{"line up", 5, CTableWindow::kLineUp, 0, 4},
                    ScrollCase{"line down", 5, CTableWindow::kLineDown, 0, 6},
                    ScrollCase{"line down at the maximum", 20, CTableWindow::kLineDown, 0, 20},
                    ScrollCase{"page up", 10, CTableWindow::kPageUp, 0, 4},
                    ScrollCase{"page up past 0", 4, CTableWindow::kPageUp, 0, 0},
                    ScrollCase{"page down", 10, CTableWindow::kPageDown, 0, 16},
                    ScrollCase{"page down past the maximum", 16, CTableWindow::kPageDown, 0, 20},
                    ScrollCase{"top", 9, CTableWindow::kTop, 0, 0},
                    ScrollCase{"bottom", 9, CTableWindow::kBottom, 0, 20},
                    ScrollCase{"thumb position", 1, CTableWindow::kThumbPosition, 13, 13},
                    ScrollCase{"thumb track", 1, CTableWindow::kThumbTrack, 7, 7},
                    ScrollCase{"other request", 3, 8, 11, 3}));

TEST(CTableWindow, TheScrollBarsActionsArriveAsScrollRequests) {
  QWidget host;
  CTableWindow table;
  table.Create(&host);
  table.SetScrollRange(10, 4);
  QScrollBar& bar = *table.ScrollBar();
  // Each step starts from the position the one before it left: 0, 1, 5, 4, 10, 6 and back to 0.
  // The order of the rows therefore matters.
  const std::pair<QAbstractSlider::SliderAction, int> steps[] = {
      {QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderPageStepAdd, 5},
      {QAbstractSlider::SliderSingleStepSub, 4}, {QAbstractSlider::SliderToMaximum, 10},
      {QAbstractSlider::SliderPageStepSub, 6},   {QAbstractSlider::SliderToMinimum, 0}};
  for (const auto& [action, position] : steps) {
    bar.triggerAction(action);
    EXPECT_EQ(table.ScrollPosition(), position) << action;
    EXPECT_EQ(bar.value(), position) << action;
  }
  bar.setSliderPosition(7);  // a drag of the thumb
  EXPECT_EQ(table.ScrollPosition(), 7);
}

TEST(CTableWindow, AspectRatioAddsTheScrollBarOnlyOnScreen) {
  CTableWindow table;
  table.SetContentSize(300, 150);
  EXPECT_FLOAT_EQ(table.AspectRatio(), 2.0f);
  table.SetScrollBarOn(true);
  // The bar's 16 pixels, scaled to the display, widen the content: 316 / 150 instead of 300 / 150.
  // While sizing is enabled or in print mode the bar is left out and the ratio returns to 2.
  EXPECT_FLOAT_EQ(table.AspectRatio(), float(300 + DpiScaleX(16)) / 150.0f);
  EXPECT_FLOAT_EQ(table.AspectRatio(), 316.0f / 150.0f);  // 96 DPI under the offscreen platform
  table.SetSizingEnabled(true);
  EXPECT_FLOAT_EQ(table.AspectRatio(), 2.0f);
  table.SetSizingEnabled(false);
  table.SetPrintMode(true);
  EXPECT_FLOAT_EQ(table.AspectRatio(), 2.0f);
}

TEST(CTableWindow, AddFontKeepsAtMost63CharactersOfTheFace) {
  CTableWindow table;
  table.AddFont(8, u"Tahoma", false, false);
  // The letter is one UTF-16 unit but two bytes in UTF-8, so the result shows that the limit of 63
  // counts units and not bytes: 70 letters are cut to 63.
  const std::u16string longFace(70, u'ш');
  table.AddFont(12, longFace, true, true);
  ASSERT_EQ(table.Fonts().size(), 2u);
  EXPECT_EQ(table.Fonts()[0].Face, u"Tahoma");
  EXPECT_EQ(table.Fonts()[0].Size, 8);
  EXPECT_FALSE(table.Fonts()[0].Bold);
  EXPECT_EQ(table.Fonts()[1].Face, std::u16string(63, u'ш'));
  EXPECT_TRUE(table.Fonts()[1].Bold);
  EXPECT_TRUE(table.Fonts()[1].Private);
}

TEST(BlockWindows, LayoutRectTextGivesThePageRectangle) {
  CQFView view;
  // The four numbers come out in the order given, joined by bars, and a negative one keeps its
  // sign.
  view.TextBlock(0).SetPageRectangle({107, 1487, 1200, 2631});
  EXPECT_EQ(view.TextBlock(0).LayoutRectText(), u"107|1487|1200|2631");
  view.Table(1).SetPageRectangle({-5, 0, 30, 40});
  EXPECT_EQ(view.Table(1).LayoutRectText(), u"-5|0|30|40");
}

TEST(UpDownControl, UpIsMinusOneAndDownPlusOne) {
  UpDownControl control;
  std::vector<int> deltas;
  control.UpButton()->click();  // no handler: nothing
  control.SetDeltaHandler([&deltas](int delta) { deltas.push_back(delta); });
  control.UpButton()->click();
  control.DownButton()->click();
  control.DownButton()->click();
  // The handler runs once per click, and the click made before it was set is neither kept nor
  // delivered later.
  EXPECT_EQ(deltas, (std::vector<int>{-1, 1, 1}));
}

}  // namespace
