// Record windows: the new-record command, the cascade of window places, the open-view list and
// the active view, the frame's checks and menus, and the pending line and record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/chart/AstroOptions.h"
#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "platform/SettingsStore.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/FrameIcons.h"
#include "ui/app/Menus.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/blocks/CCalendar.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/views/CChildFrame.h"
#include "core/text/Format.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/views/PlaceChooser.h"

namespace {

using namespace startuptest;

// Drives a real main frame and its record windows and checks where they open, what size they
// store, how the menus and checks follow the active view and how waiting data reaches a new view.
// A test makes the frame, usually closes the window it opens with, writes the stored placement
// text and sets the cascade position, then opens windows and compares geometry. The settings
// store, the cascade position and the list of open views are shared state, so the order of these
// steps matters. The mouse helpers imitate the user, because sizes set by the program and by the
// user are stored differently.
class RecordWindowsTest : public FrameTest {
 protected:
  // Closes every record window.
  void CloseAll() {
    // Queued events are handled before returning, so a test that closes everything sees the view
    // list and the menus already updated.
    frame_->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
  }

  // Opens one more record window; gives it.
  CChildFrame* Open() {
    frame_->OnNewRecord();
    QApplication::processEvents();
    // The area lists its windows in the order of their creation, so the last one is the new one.
    // The cast relies on the frame putting nothing but record windows into the area.
    return static_cast<CChildFrame*>(frame_->MdiArea()->subWindowList().back());
  }

  // The viewport is what the windows' geometry is measured against.
  QRect Client() const { return frame_->MdiArea()->viewport()->rect(); }

  // Writes the placement text a new window reads: four fields parted by bars, the third and fourth
  // being width and height. Four times -1 means maximised. The first two fields do not place the
  // window; the cascade does.
  static void StoreQFView(std::u16string_view text) {
    platform::SettingsStore().WriteText(u"QFView", text);
  }

  // Drags the window's bottom right corner by `by` pixels as the user does, once the pointer
  // shows the sizing shape there (a window finds its borders again a moment after a resize).
  static void DragBorder(QMdiSubWindow& window, QPoint by) {
    // Two pixels inside the corner, which still lies on the border that sizes the window.
    const QPoint corner(window.width() - 2, window.height() - 2);
    // The pointer is moved again and again until the sizing shape appears. If it does not, the
    // assertion ends this helper only and the calling test goes on, so the size check after it
    // fails as well.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      testsupport::SendMouse(window, QEvent::MouseMove, corner, Qt::NoButton);
      return window.cursor().shape() == Qt::SizeFDiagCursor;
    }));
    testsupport::DragMouse(window, corner, by);
    QApplication::processEvents();
  }

  // A point on the window's title bar, window coordinates.
  static QPoint TitlePoint(const QMdiSubWindow& window) {
    // The content starts right below the title bar, so half its top is the middle of the bar; a
    // third of the width keeps the point clear of the buttons at the end.
    return QPoint(window.width() / 3, window.widget()->y() / 2);
  }

  // Clicks the title bar's button `button` of the window as the user does.
  static void ClickTitleButton(QMdiSubWindow& window, QStyle::SubControl button) {
    // The style alone knows where the buttons are drawn, so the window's title bar is described to
    // it here. The flags and the state decide which buttons exist, so they must be those of the
    // window at this moment.
    QStyleOptionTitleBar title;
    title.initFrom(&window);
    // A minimised window hides its content and is all title bar, so its whole height is used then.
    title.rect = QRect(0, 0, window.width(), window.widget()->isVisible() ? window.widget()->y()
                                                                             : window.height());
    title.titleBarFlags = window.windowFlags();
    title.titleBarState = window.windowState();
    title.subControls = QStyle::SC_All;
    title.text = window.windowTitle();
    const QPoint point =
        window.style()->subControlRect(QStyle::CC_TitleBar, &title, button, &window).center();
    // The pointer is moved onto the button before it is pressed, as a real one would be.
    testsupport::SendMouse(window, QEvent::MouseMove, point, Qt::NoButton);
    testsupport::SendMouse(window, QEvent::MouseButtonPress, point);
    testsupport::SendMouse(window, QEvent::MouseButtonRelease, point);
    QApplication::processEvents();
  }

  // Drags the window by its title bar by `by` pixels as the user does.
  static void DragTitle(QMdiSubWindow& window, QPoint by) {
    testsupport::DragMouse(window, TitlePoint(window), by);
    QApplication::processEvents();
  }
};

// Follows the frame from its first window to none: the list of views, the active view and the
// shown menus must agree at both ends.
TEST_F(RecordWindowsTest, StartUpOpensOneEmptyRecordWindowAndItsMenus) {
  CMainFrame& frame = MakeFrame();
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdNewRecord));
  const QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList();
  ASSERT_EQ(windows.size(), 1);
  auto* child = dynamic_cast<CChildFrame*>(windows[0]);
  ASSERT_NE(child, nullptr);
  // A new record is captioned with its date line.
  EXPECT_TRUE(child->windowTitle().contains(QStringLiteral(" GMT(")));
  EXPECT_EQ(child->widget(), &child->View());
  EXPECT_TRUE(child->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(child->View().Document().Chart.Name.empty());
  EXPECT_EQ(OpenViewCount(), 1);
  EXPECT_EQ(CurrentView(), &child->View());
  EXPECT_EQ(frame.NewestView(), &child->View());
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kRecord);

  CloseAll();
  EXPECT_EQ(OpenViewCount(), 0);
  EXPECT_EQ(CurrentView(), nullptr);
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kFrame);
}

TEST_F(RecordWindowsTest, RecordWindowsShowTheProgramsIcon) {
  MakeFrame();
  // Icons cannot be compared with each other, so both are drawn at 32 by 32 and the images are
  // compared.
  const QImage program = ProgramIcon().pixmap(32, 32).toImage();
  for (QMdiSubWindow* child :
       {frame_->MdiArea()->subWindowList()[0], static_cast<QMdiSubWindow*>(Open())}) {
    EXPECT_EQ(child->windowIcon().pixmap(32, 32).toImage(), program);
  }
}

// Three stages are checked: whole windows while they fit, cut windows at the cascade's remaining
// places, and windows over others once no place is free. The stored size stays at 600 by 400
// through all of them.
TEST_F(RecordWindowsTest, NewWindowsKeepTheStoredSizeAndTheCascadeWrapsWhereOneWouldNotFit) {
  MakeFrame();
  CloseAll();
  StoreQFView(u"0|0|600|400");
  frame_->CascadePosition() = QPoint(10, 10);
  const QRect client = Client();
  // Until the cascade first wraps, every window at its place with the stored size.
  QPoint expected(10, 10);
  std::vector<QPoint> corners;
  while (client.contains(QRect(expected, QSize(600, 400)))) {
    CChildFrame* child = Open();
    EXPECT_EQ(child->geometry(), QRect(expected, QSize(600, 400)));
    EXPECT_FALSE(child->isMaximized());
    corners.push_back(child->pos());
    expected += QPoint(10, 10);
    // Stops the loop should the positions fail to run out of the area.
    ASSERT_LT(corners.size(), 100u);
  }
  ASSERT_GE(corners.size(), 2u);
  // Then the cascade's places that hold the window's minimum, the window giving up what does
  // not fit; once every place is taken, windows open over others.
  int places = 0;
  // Counts the places the cascade can offer: steps of 10 from (10, 10), ending 50 pixels before
  // the right or bottom edge, as long as the window's minimum fits there. The places of the first
  // stage are among them.
  for (QPoint at(10, 10); at.x() < client.width() - 50 && at.y() < client.height() - 50;
       at += QPoint(10, 10)) {
    const QSize least = frame_->MdiArea()->subWindowList()[0]->minimumSize();
    if (at.x() + least.width() <= client.width() && at.y() + least.height() <= client.height())
      ++places;
  }
  for (int n = int(corners.size()); n < 60; ++n) {
    CChildFrame* child = Open();
    const bool seen = std::find(corners.begin(), corners.end(), child->pos()) != corners.end();
    // n windows have been opened at distinct places before this one, so its corner must be new
    // while n is below the number of places and a repeated one from then on.
    EXPECT_EQ(seen, n >= places) << n;
    EXPECT_GE(child->width(), child->minimumWidth());
    corners.push_back(child->pos());
  }
  EXPECT_EQ(OpenViewCount(), 60);
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|600|400");
}

// The small frame makes an area in which no cascade place can hold a window's minimum size, the
// case in which the window falls back to the corner (0, 0).
TEST_F(RecordWindowsTest, OnlyASizeLargerThanTheAreaIsFittedAndTheFittedSizeIsNotStored) {
  MakeFrame(420, 360);
  CloseAll();
  StoreQFView(u"0|0|3000|2000");
  frame_->CascadePosition() = QPoint(40, 30);
  const QRect client = Client();
  QPoint cascade(40, 30);
  for (int n = 0; n < 3; ++n) {
    CChildFrame* child = Open();
    const QSize least = child->minimumSize();
    // The window shrinks to the area but not below its own minimum, even if it then sticks out of
    // the area.
    const QSize fitted(std::max(client.width(), least.width()),
                       std::max(client.height(), least.height()));
    // As large as the area at its corner: no cascade place holds even the minimum.
    EXPECT_EQ(child->geometry(), QRect(QPoint(0, 0), fitted)) << n;
    cascade += QPoint(10, 10);
    // The cascade moves on by 10 although the window did not use its place. It returns to (10, 10)
    // when the next place is within 50 pixels of the right or bottom edge.
    if (cascade.x() >= client.width() - 50 || cascade.y() >= client.height() - 50) {
      cascade = QPoint(10, 10);
    }
    EXPECT_EQ(frame_->CascadePosition(), cascade) << n;
  }
  CloseAll();  // closing stores nothing
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|3000|2000");
  // Moved by the user, the window's size is stored again.
  CChildFrame* child = Open();
  // Even a move without a change of size stores the size the window has, so the fitted size now
  // replaces 3000 by 2000.
  DragTitle(*child, QPoint(5, 4));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"),
            QStringLiteral("0|0|%1|%2").arg(child->width()).arg(child->height()).toStdU16String());
}

// No placement is stored at this point, so this covers the sizes the program picks by itself.
TEST_F(RecordWindowsTest, TheFirstTwoWindowsOpenAt10And20) {
  MakeFrame();
  const QList<QMdiSubWindow*> first = frame_->MdiArea()->subWindowList();
  ASSERT_EQ(first.size(), 1);
  // The first window of all opens as large as its blocks need, within the area.
  const QSize size = first[0]->size();
  EXPECT_EQ(first[0]->pos(), QPoint(10, 10));
  EXPECT_GT(size.width(), 600);
  EXPECT_GT(size.height(), 400);
  // That size is the program's choice and is not stored; the next window takes the usual one.
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), std::nullopt);
  const QRect second = Open()->geometry();
  EXPECT_EQ(second, QRect(20, 20, 600, 400));
}

// The width and height come from the store and the place from the cascade; the 7 and 9 in the
// first two fields have no effect.
TEST_F(RecordWindowsTest, TheStoredSizeOfTheLastWindowIsTaken) {
  MakeFrame();
  CloseAll();
  StoreQFView(u"0|0|640|450");
  frame_->CascadePosition() = QPoint(10, 10);
  EXPECT_EQ(Open()->geometry(), QRect(10, 10, 640, 450));
  StoreQFView(u"7|9|650");  // a missing height reads as 0, and the minimum height is taken
  CChildFrame* child = Open();
  EXPECT_EQ(child->geometry().topLeft(), QPoint(20, 20));
  EXPECT_EQ(child->geometry().width(), 650);
  EXPECT_EQ(child->geometry().height(), child->minimumHeight());
}

// A maximised window takes no cascade place, so the position stays at (30, 40) however many are
// opened.
TEST_F(RecordWindowsTest, MinusOnesOpenEveryWindowMaximisedAndKeepTheCascade) {
  MakeFrame();
  CloseAll();
  frame_->CascadePosition() = QPoint(30, 40);
  StoreQFView(u"-1|-1|-1|-1");
  const QRect client = Client();
  for (int n = 0; n < 3; ++n) {
    CChildFrame* child = Open();
    EXPECT_TRUE(child->isMaximized()) << n;
    EXPECT_EQ(frame_->CascadePosition(), QPoint(30, 40)) << n;
    EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  }
  CChildFrame* last = static_cast<CChildFrame*>(frame_->MdiArea()->subWindowList().back());
  last->showNormal();
  QApplication::processEvents();
  // The size to return to reaches from the cascade place to 20 pixels before the right edge and 80
  // before the bottom. An area of 1000 by 800 would give 950 by 680 at (30, 40).
  EXPECT_EQ(last->geometry(), QRect(30, 40, client.width() - 20 - 30, client.height() - 80 - 40));
}

// Opening puts a view at the end of the list and makes it active. Activation moves the active
// index and leaves the order alone.
TEST_F(RecordWindowsTest, TheOpenViewListKeepsOpeningOrderAndFollowsActivation) {
  MakeFrame();
  std::vector<CChildFrame*> children = {
      static_cast<CChildFrame*>(frame_->MdiArea()->subWindowList()[0]), Open(), Open()};
  ASSERT_EQ(OpenViewCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(OpenViewAt(i), &children[i]->View()) << i;
  EXPECT_EQ(ActiveViewIndex(), 2);
  EXPECT_EQ(CurrentView(), &children[2]->View());
  EXPECT_EQ(frame_->NewestView(), &children[2]->View());
  EXPECT_THROW(OpenViewAt(3), std::invalid_argument);
  EXPECT_THROW(OpenViewAt(-1), std::invalid_argument);

  // Activating another window makes it active, with its own controls flag.
  Settings().showTables = false;
  Settings().showAspects = 5;
  // This flag belongs to one view and not to the settings, so the check is off for the first
  // window and on again for the second.
  children[0]->View().SetControlsShown(false);
  frame_->MdiArea()->setActiveSubWindow(children[0]);
  QApplication::processEvents();
  EXPECT_EQ(ActiveViewIndex(), 0);
  EXPECT_EQ(CurrentView(), &children[0]->View());
  EXPECT_EQ(frame_->CommandCheckState(kCmdShowTables), kUnchecked);
  EXPECT_EQ(frame_->CommandCheckState(kCmdAspectsMajor), kChecked);
  EXPECT_EQ(frame_->CommandCheckState(kCmdAspectsMinor), kUnchecked);
  EXPECT_EQ(frame_->CommandCheckState(kCmdAspectsLifePoint), kChecked);
  EXPECT_EQ(frame_->CommandCheckState(kCmdControls), kUnchecked);
  frame_->MdiArea()->setActiveSubWindow(children[1]);
  QApplication::processEvents();
  EXPECT_EQ(ActiveViewIndex(), 1);
  EXPECT_EQ(frame_->CommandCheckState(kCmdControls), kChecked);

  // Closing removes the view; the others keep their order.
  children[1]->close();
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  EXPECT_EQ(OpenViewAt(0), &children[0]->View());
  EXPECT_EQ(OpenViewAt(1), &children[2]->View());
  EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 2);
}

// One setting of the table and aspect switches. The aspect number is a sum of bits: 1 for major, 2
// for minor, 4 for the life point.
struct CheckCase {
  bool showTables;
  int showAspects;
};

class RecordWindowChecks : public RecordWindowsTest,
                           public testing::WithParamInterface<CheckCase> {};

TEST_P(RecordWindowChecks, OpeningSetsTheChecksFromTheSettings) {
  MakeFrame();
  Settings().showTables = GetParam().showTables;
  Settings().showAspects = GetParam().showAspects;
  // Switched off first, so that the check found below must have been set by opening the window.
  frame_->SetCommandCheck(kCmdControls, kUnchecked);
  Open();
  const int aspects = GetParam().showAspects;
  auto check = [](bool on) { return on ? kChecked : kUnchecked; };
  EXPECT_EQ(frame_->CommandCheckState(kCmdShowTables), check(GetParam().showTables));
  EXPECT_EQ(frame_->CommandCheckState(kCmdAspectsMajor), check(aspects & 1));
  EXPECT_EQ(frame_->CommandCheckState(kCmdAspectsMinor), check(aspects & 2));
  EXPECT_EQ(frame_->CommandCheckState(kCmdAspectsLifePoint), check(aspects & 4));
  EXPECT_EQ(frame_->CommandCheckState(kCmdControls), kChecked);
  // The new view is the last in the list and the active one.
  EXPECT_EQ(ActiveViewIndex(), OpenViewCount() - 1);
}

// Covers no aspect, each bit alone, two pairs and all three, with the tables switched on and off
// in turn.
INSTANTIATE_TEST_SUITE_P(Table, RecordWindowChecks,
                         testing::Values(CheckCase{true, 0}, CheckCase{false, 1},
                                         CheckCase{true, 2}, CheckCase{false, 4},
                                         CheckCase{true, 3}, CheckCase{false, 6},
                                         CheckCase{true, 7}));

// The view that opens next reads the encoded line and the frame's copy is emptied, so the window
// after it starts as a blank record.
TEST_F(RecordWindowsTest, APendingLineIsTakenByExactlyOneView) {
  MakeFrame();
  CChart chart;
  chart.Name = u"Анна";
  frame_->PendingLine() = chart.EncodeText(false);
  CChildFrame* first = Open();
  EXPECT_EQ(first->View().Document().Chart.Name, u"Анна");
  EXPECT_TRUE(frame_->PendingLine().empty());
  CChildFrame* second = Open();
  EXPECT_TRUE(second->View().Document().Chart.Name.empty());
}

TEST_F(RecordWindowsTest, APendingRecordIsTakenByExactlyOneView) {
  MakeFrame();
  CPersonRecord record;
  record.Chart.Name = u"Вера";
  record.Chart.Latitude = 59.95;
  // The frame keeps the pointer to this record until a view takes it, so the record has to live at
  // least that long.
  frame_->SetPendingRecord(&record);
  CChildFrame* first = Open();
  EXPECT_EQ(first->View().Document().Chart.Name, u"Вера");
  EXPECT_EQ(first->View().Document().Chart.Latitude, 59.95);
  EXPECT_EQ(frame_->PendingRecord(), nullptr);
  // A view filled from a record counts as modified at once, though the user has not touched it.
  EXPECT_TRUE(first->View().Modified());
  EXPECT_FALSE(first->View().ManualPositions());  // no position text
  EXPECT_TRUE(first->windowTitle().startsWith(QStringLiteral("Вера - ")));
  EXPECT_EQ(first->View().TextBlock(CQFView::kNameText).Text(), u"Вера");
  EXPECT_TRUE(Open()->View().Document().Chart.Name.empty());
}

// A layout can arrive in the tail of a line or in the second text of a record, positions in the
// first text. All three ways in are compared with a view that got neither.
TEST_F(RecordWindowsTest, APendingLineOrRecordBringsItsLayoutAndPositions) {
  MakeFrame();
  CQFView& first = Open()->View();
  first.Block(u"AN")->SetPageRectangle({100, 200, 300, 400});
  const std::u16string layout = first.Block(u"AN")->PageRectCode();
  // Read back from the block instead of repeating the literals, so the comparison uses what the
  // block really holds after the code was made.
  const PageRect expected = first.Block(u"AN")->PageRectangle();
  // Moved away again, so that a new view can match the expected rectangle only by reading the
  // layout code.
  first.Block(u"AN")->SetPageRectangle({1, 2, 3, 4});

  CChart chart;
  chart.Name = u"Анна";
  chart.TailFlag = true;
  chart.TailText = layout;
  frame_->PendingLine() = chart.EncodeText(false);
  CQFView& fromLine = Open()->View();
  EXPECT_EQ(fromLine.findChild<QComboBox*>(QStringLiteral("1002"))->currentText(),
            QStringLiteral("Анна"));
  EXPECT_TRUE(fromLine.OwnLayout());
  EXPECT_TRUE(fromLine.ManualPositions());
  EXPECT_TRUE(fromLine.Modified());
  EXPECT_EQ(fromLine.Block(u"AN")->PageRectangle(), expected);

  // The counter-check: without a tail the view keeps the common layout and computed positions.
  chart.TailFlag = false;
  chart.TailText.clear();
  frame_->PendingLine() = chart.EncodeText(false);
  CQFView& plainLine = Open()->View();
  EXPECT_FALSE(plainLine.OwnLayout());
  EXPECT_FALSE(plainLine.ManualPositions());

  CChart& computed = first.Document().Chart;
  // Puts the Sun on a row the calculation would not give, so a view that computed its own
  // positions would encode to a different text.
  computed.Planets[kSun].Row = computed.LevelCount + 1;  // moved below the formula
  CPersonRecord record;
  record.Chart.Name = u"Вера";
  record.Text1 = computed.EncodePositions();
  record.Text2 = layout;
  frame_->SetPendingRecord(&record);
  CQFView& fromRecord = Open()->View();
  EXPECT_TRUE(fromRecord.OwnLayout());
  EXPECT_TRUE(fromRecord.ManualPositions());
  EXPECT_EQ(fromRecord.Block(u"AN")->PageRectangle(), expected);
  // Encoding the loaded positions again must give the same text, which shows that nothing was lost
  // on the way in.
  EXPECT_EQ(fromRecord.Document().Chart.EncodePositions(), record.Text1);
  const auto* names = fromRecord.findChild<QComboBox*>(QStringLiteral("1002"));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->currentText(), QStringLiteral("Вера"));
}

TEST_F(RecordWindowsTest, TheAtlasCommandNeedsAPlaceChooser) {
  struct Chooser : PlaceChooser {
    std::optional<ChosenPlace> Choose(QWidget*, const CChart&) override {
      ChosenPlace place;
      place.place = u"Казань";
      place.latitude = 55.79;
      place.longitude = 49.12;
      return place;
    }
  };
  MakeFrame();
  EXPECT_FALSE(frame_->IsCommandEnabled(kCmdAtlas));
  // The frame is built anew after the chooser is set, so the second check of the command is made
  // on a frame that had a chooser from its start.
  frame_.reset();
  SetPlaceChooser(std::make_shared<Chooser>());
  MakeFrame();
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdAtlas));
  frame_->Dispatch(kCmdAtlas);
  EXPECT_EQ(CurrentView()->Document().Chart.Place, u"Казань");
  EXPECT_TRUE(CurrentView()->Modified());
  // The chooser is shared by the whole program and has to be taken out, or later tests would find
  // the command enabled.
  SetPlaceChooser(nullptr);
}

// With both waiting, one window takes just one of them: the line goes first and the record stays
// with the frame for the next window.
TEST_F(RecordWindowsTest, ThePendingLineComesBeforeThePendingRecord) {
  MakeFrame();
  CChart chart;
  chart.Name = u"Анна";
  frame_->PendingLine() = chart.EncodeText(false);
  CPersonRecord record;
  record.Chart.Name = u"Вера";
  frame_->SetPendingRecord(&record);
  EXPECT_EQ(Open()->View().Document().Chart.Name, u"Анна");
  EXPECT_EQ(frame_->PendingRecord(), &record);
  EXPECT_EQ(Open()->View().Document().Chart.Name, u"Вера");
  EXPECT_EQ(frame_->PendingRecord(), nullptr);
}

// A minimised window has no size worth keeping. The text 1|2|3|4 is a marker that would change
// with the first store.
TEST_F(RecordWindowsTest, AMinimisedWindowStoresNoSize) {
  MakeFrame();
  StoreQFView(u"1|2|3|4");
  CChildFrame* child = static_cast<CChildFrame*>(frame_->MdiArea()->subWindowList()[0]);
  child->showMinimized();
  QApplication::processEvents();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"1|2|3|4");
  child->showNormal();
  // The program's own sizing to 640 by 410 gives the drag a known start; dragging by 10 each way
  // must then store 650 by 420.
  child->resize(640, 410);
  DragBorder(*child, QPoint(10, 10));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|650|420");
}

TEST_F(RecordWindowsTest, MinimisingAndRestoringByTheTitleButtonsOrTheWindowListStoreNothing) {
  MakeFrame();
  CChildFrame* child = static_cast<CChildFrame*>(frame_->MdiArea()->subWindowList()[0]);
  // The geometry at opening, to which both ways of restoring must return.
  const QRect grown = child->geometry();
  ClickTitleButton(*child, QStyle::SC_TitleBarMinButton);
  ASSERT_TRUE(child->isMinimized());
  ClickTitleButton(*child, QStyle::SC_TitleBarNormalButton);
  ASSERT_FALSE(child->isMinimized());
  EXPECT_EQ(child->geometry(), grown);
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), std::nullopt);

  // Chosen in the window list while minimised, it is restored by the program.
  child->showMinimized();
  QApplication::processEvents();
  QMenu* menu = frame_->Menus(MenuSet::kRecord)[kRecordWindowMenu];
  // The window list is built when the menu is about to show. The menu is not opened here, so the
  // signal is sent by hand before its entries are searched.
  emit menu->aboutToShow();
  QAction* listed = nullptr;
  for (QAction* action : menu->actions()) {
    // Entries start with their number as the shortcut key, so this finds the first window whatever
    // its caption is.
    if (action->text().startsWith(QStringLiteral("&1 "))) listed = action;
  }
  ASSERT_NE(listed, nullptr);
  listed->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(child->isMinimized());
  EXPECT_EQ(child->geometry(), grown);
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), std::nullopt);

  // A maximised window minimised and restored by its buttons stays as stored.
  ClickTitleButton(*child, QStyle::SC_TitleBarMaxButton);
  ASSERT_TRUE(child->isMaximized());
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  // Replaces the -1 values by a marker, since a maximised window that stored itself again would
  // otherwise leave the same text and go unnoticed.
  StoreQFView(u"0|0|640|450");
  child->showMinimized();
  QApplication::processEvents();
  ClickTitleButton(*child, QStyle::SC_TitleBarNormalButton);
  EXPECT_FALSE(child->isMinimized());
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|640|450");

  // What the user sizes is stored.
  child->showNormal();
  QApplication::processEvents();
  child->resize(640, 410);
  DragBorder(*child, QPoint(10, 10));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|650|420");
}

// With a stored size equal to the area, no cascade place can take the window whole. The first goes
// to the corner, and the following ones are cut to the room right of and below their place, so
// that each title bar stays in reach.
TEST_F(RecordWindowsTest, WindowsAsLargeAsTheAreaCascadeEachWholeAndNoneOverAnother) {
  MakeFrame();
  CloseAll();
  const QRect client = Client();
  const std::u16string stored =
      QStringLiteral("0|0|%1|%2").arg(client.width()).arg(client.height()).toStdU16String();
  StoreQFView(stored);
  frame_->CascadePosition() = QPoint(10, 10);
  // The first at the area's corner, whole; the next ones at the cascade's places, each giving
  // up what does not fit.
  const QPoint corners[] = {{0, 0}, {20, 20}, {30, 30}, {40, 40}, {50, 50}};
  std::vector<CChildFrame*> opened;
  for (const QPoint corner : corners) {
    CChildFrame* child = Open();
    // A window at (20, 20) is 20 pixels narrower and lower than the area, so its right and bottom
    // edges lie on the area's edges.
    EXPECT_EQ(child->geometry(), QRect(corner, client.size() - QSize(corner.x(), corner.y())))
        << corner.x();
    opened.push_back(child);
  }
  // The cascade's start again while its windows are open: its first free place.
  frame_->CascadePosition() = QPoint(10, 10);
  // This place is free because the first window went to (0, 0), although the cascade stood at (10,
  // 10).
  EXPECT_EQ(Open()->pos(), QPoint(10, 10));
  // A place left by a closed window is taken again.
  opened[1]->close();
  QApplication::processEvents();
  frame_->CascadePosition() = QPoint(10, 10);
  // (10, 10) is taken by the window just opened, so the search goes on to the next place, which
  // the closed window has left.
  EXPECT_EQ(Open()->pos(), QPoint(20, 20));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), stored);
}

TEST_F(RecordWindowsTest, TheViewConvertsAgainstItsOwnWindowAndMarksLayoutChanges) {
  MakeFrame();
  CQFView& view = *CurrentView();
  const QPoint origin = view.mapToGlobal(QPoint(0, 0));
  // The global position of the view's own corner is the base, so the checks do not depend on where
  // the frame stands on the screen.
  EXPECT_EQ(view.ScreenToClientPoint(origin + QPoint(5, 7)), QPoint(5, 7));
  EXPECT_EQ(view.ScreenToClientRect(QRect(origin + QPoint(3, 4), QSize(20, 10))),
            QRect(3, 4, 20, 10));
  EXPECT_EQ(view.OwnerClientRect(), view.rect());
  view.PageScale().OffsetX = 10;
  view.PageScale().OffsetY = 20;
  view.PageScale().Scale = 0.5f;
  // A page coordinate is the view coordinate less the offset, divided by the scale. Left is (15 -
  // 10) / 0.5 = 10 and top (30 - 20) / 0.5 = 20; right is (115 - 10) / 0.5 = 210 and bottom (80 -
  // 20) / 0.5 = 120.
  EXPECT_EQ(view.ScreenToPage(QRect(15, 30, 100, 50)), (PageRect{10, 20, 210, 120}));
  view.PageScale().Scale = 0.0f;
  // A scale of zero cannot be divided by, so there is no result instead of an endless or wrong
  // rectangle.
  EXPECT_FALSE(view.ScreenToPage(QRect(15, 30, 100, 50)).has_value());
  // Cleared first, so that the flag found below must come from the layout change.
  frame_->SetRecordListChanged(false);
  view.OnBlockLayoutChanged();
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(view.OwnLayout());
  EXPECT_TRUE(frame_->RecordListChanged());
}

TEST_F(RecordWindowsTest, AMaximisedWindowIsStoredAsMinusOnesAndReopensMaximised) {
  MakeFrame();
  CloseAll();  // closing stores the closed window's placement
  StoreQFView(u"-1|-1|-1|-1");
  CChildFrame* child = Open();
  EXPECT_TRUE(child->isMaximized());
  child->showNormal();
  QApplication::processEvents();
  // Just the start of the text is compared, because the restored size depends on the area.
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView").value_or(u"").substr(0, 4), u"0|0|");
  child->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  CloseAll();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  EXPECT_TRUE(Open()->isMaximized());
}

// Covers both limits of a stored size: 5000 by 5000 is cut down to the area, 120 by 105 is raised
// to the minimum.
TEST_F(RecordWindowsTest, StoredSizesAreFittedIntoTheAreaAndKeptAboveTheMinimum) {
  MakeFrame();
  CloseAll();
  const QRect client = Client();
  StoreQFView(u"0|0|5000|5000");
  CChildFrame* large = Open();
  EXPECT_TRUE(client.contains(large->geometry())) << large->geometry().width();
  StoreQFView(u"0|0|120|105");
  CChildFrame* small = Open();
  const QSize least = small->minimumSize();
  EXPECT_GE(least.width(), 420);
  EXPECT_GE(least.height(), 300);
  EXPECT_EQ(small->size(), least);
  // The minimum is a property of the window itself, so sizing it directly cannot get below it
  // either.
  small->resize(100, 100);
  EXPECT_EQ(small->size(), least);
  // Every header control is whole at the smallest size.
  QApplication::processEvents();
  CQFView& view = small->View();
  // Name, date, sex and formula spinner are looked up by their object names; the cast to a common
  // base type lets one loop check them.
  for (QWidget* control :
       {static_cast<QWidget*>(view.findChild<QComboBox*>(QStringLiteral("1002"))),
        static_cast<QWidget*>(&view.DateControl()),
        static_cast<QWidget*>(view.findChild<QComboBox*>(QStringLiteral("32850"))),
        view.findChild<QWidget*>(QStringLiteral("32820"))}) {
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(view.rect().contains(control->geometry())) << control->objectName().toStdString();
  }
}

TEST_F(RecordWindowsTest, TheFormulaSpinnerIsNotCoveredAndTakesNoFocus) {
  // Stored before the frame is made, so the window that opens at start-up already takes this size.
  StoreQFView(u"0|0|600|400");
  MakeFrame();
  CQFView& view = *CurrentView();
  auto* spinner = view.findChild<UpDownControl*>(QStringLiteral("32820"));
  ASSERT_NE(spinner, nullptr);
  ASSERT_EQ(view.parentWidget()->size(), QSize(600, 400));
  ASSERT_TRUE(spinner->isVisible());
  // Only direct children share the spinner's coordinates, so their rectangles can be compared
  // without conversion.
  for (QWidget* other : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == spinner || !other->isVisible()) continue;
    EXPECT_FALSE(other->geometry().intersects(spinner->geometry()))
        << other->objectName().toStdString();
  }
  for (QToolButton* button : {spinner->UpButton(), spinner->DownButton()})
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

// Walks the header's focus chain forwards and backwards, then again with the era box in it, and at
// the end switches the tabs by keyboard.
TEST_F(RecordWindowsTest, TabGoesThroughTheHeaderAndCtrlTabSwitchesTabs) {
  struct Chooser : PlaceChooser {
    std::optional<ChosenPlace> Choose(QWidget*, const CChart&) override { return std::nullopt; }
  };
  SetPlaceChooser(std::make_shared<Chooser>());  // the place button is enabled with one
  MakeFrame();
  QApplication::setActiveWindow(frame_.get());
  // Key focus goes to widgets of the active window, so the test cannot go on without it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  CQFView& view = *CurrentView();
  auto* name = view.findChild<QComboBox*>(QStringLiteral("1002"));
  auto* sex = view.findChild<QComboBox*>(QStringLiteral("32850"));
  auto* place = view.findChild<QToolButton*>(QStringLiteral("32849"));
  auto* tabs = view.findChild<QTabBar*>(QStringLiteral("1006"));
  ASSERT_TRUE(name && sex && place && tabs);
  std::vector<QWidget*> expected{name, sex};
  for (int field = 0; field < CCalendar::kFieldCount; ++field)
    expected.push_back(view.DateControl().FieldEdit(field));
  expected.push_back(place);
  expected.push_back(tabs);
  // The name stands at the end as well, because Tab on the tab bar leads back to the start of the
  // chain.
  expected.push_back(name);
  name->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // A combo box's focus may sit in its line edit.
  const auto owner = [](QWidget* focus) {
    if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr)
      return focus->parentWidget();
    return focus;
  };
  ASSERT_EQ(owner(QApplication::focusWidget()), name);
  for (size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(owner(QApplication::focusWidget()), expected[i]) << "step " << i;
  }
  // The index is compared and then lowered, so the first pass checks the last entry but one and
  // the last pass entry 0. The focus starts on the name, which is the final entry.
  for (size_t i = expected.size() - 1; i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(owner(QApplication::focusWidget()), expected[i]) << "back step " << i;
  }
  // With dates before the era the era box follows the date fields.
  frame_->Dispatch(kCmdDateAD);
  QApplication::processEvents();
  ASSERT_TRUE(view.DateControl().EraBox()->isVisible());
  // Two entries, name and sex, and then the date fields come before the box, hence the index.
  expected.insert(expected.begin() + 2 + CCalendar::kFieldCount, view.DateControl().EraBox());
  name->setFocus(Qt::TabFocusReason);
  for (size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(owner(QApplication::focusWidget()), expected[i]) << "era step " << i;
  }
  // Space on the box changes the era.
  view.DateControl().EraBox()->setFocus(Qt::TabFocusReason);
  const bool ad = view.DateControl().Date().IsAD();
  QTest::keyClick(view.DateControl().EraBox(), Qt::Key_Space);
  EXPECT_NE(view.DateControl().Date().IsAD(), ad);
  QTest::keyClick(view.DateControl().EraBox(), Qt::Key_Space);
  EXPECT_EQ(view.DateControl().Date().IsAD(), ad);
  // The command is a switch, so sending it a second time puts the shared setting back.
  frame_->Dispatch(kCmdDateAD);
  name->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(tabs->currentIndex(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs->currentIndex(), 0);
  // Going back from the first tab wraps round to the last one.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
  SetPlaceChooser(nullptr);
}

TEST_F(RecordWindowsTest, CtrlZInADateFieldLeavesTheChartAlone) {
  MakeFrame();
  QApplication::setActiveWindow(frame_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  CQFView& view = *CurrentView();
  QLineEdit* seconds = view.DateControl().FieldEdit(CCalendar::kSecond);
  seconds->setFocus(Qt::OtherFocusReason);
  seconds->selectAll();
  QTest::keyClicks(seconds, QStringLiteral("45"));
  // Both moments are taken after the typing and before the key, so the checks show the effect of
  // Ctrl+Z alone.
  const CDateTime typed = view.DateControl().Date();
  const CDateTime chart = view.Document().Chart.LocalMoment;
  EXPECT_EQ(seconds->text(), QStringLiteral("45"));
  int dispatched = 0;
  QObject::connect(frame_.get(), &CMainFrame::CommandDispatched, [&](int id) {
    if (id == kCmdNoAction4) ++dispatched;
  });
  QTest::keyClick(seconds, Qt::Key_Z, Qt::ControlModifier);
  // The key reaches the frame as one command instead of being used up by the edit field, whose own
  // undo would have taken the 45 away.
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(seconds->text(), QStringLiteral("45"));
  EXPECT_EQ(view.DateControl().Date().GetRaw(), typed.GetRaw());
  EXPECT_EQ(view.Document().Chart.LocalMoment.GetRaw(), chart.GetRaw());
  // The same holds for the line edit inside the name box: the typed letters must stay.
  QLineEdit* nameText = view.findChild<QComboBox*>(QStringLiteral("1002"))->lineEdit();
  nameText->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(nameText, QStringLiteral("Vera"));
  QTest::keyClick(nameText, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(nameText->text(), QStringLiteral("Vera"));
}

// Works on the list without a frame. An index beyond the list is brought into range when the
// current view is asked for: with two views 7 gives the last and -2 the first, and with none the
// result is null and the index 0.
TEST(OpenViews, CurrentViewClampsTheStoredIndex) {
  // The list is shared by all tests of the program, so one that left a view behind would spoil the
  // counts below.
  ASSERT_EQ(OpenViewCount(), 0);
  SetActiveViewIndex(3);
  EXPECT_EQ(CurrentView(), nullptr);
  EXPECT_EQ(ActiveViewIndex(), 0);
  EXPECT_THROW(OpenViewAt(0), std::invalid_argument);
  {
    CQFView a;
    CQFView b;
    EXPECT_EQ(AddOpenView(&a), 0);
    EXPECT_EQ(AddOpenView(&b), 1);
    SetActiveViewIndex(7);
    EXPECT_EQ(CurrentView(), &b);
    SetActiveViewIndex(-2);
    EXPECT_EQ(CurrentView(), &a);
    SetActiveViewIndex(1);
    EXPECT_EQ(FindOpenView(&b), 1);
    // The views behind a removed one move up, so b is now at index 0.
    RemoveOpenView(&a);
    EXPECT_EQ(FindOpenView(&a), -1);
    EXPECT_EQ(OpenViewAt(0), &b);
  }
  // A view destroyed without its window's destroy path leaves the list too.
  EXPECT_EQ(OpenViewCount(), 0);
}

TEST_F(RecordWindowsTest, TheHeaderShowsTheWholeLunarDayAtTheDefaultSizesWithAndWithoutTheEra) {
  MakeFrame(1000, 800);
  for (const bool era : {false, true}) {
    // The command switches the setting over, so it is sent just when the setting differs from the
    // wanted one.
    if (Settings().dateAD != era) frame_->Dispatch(kCmdDateAD);
    for (const QSize size : {QSize(600, 400), QSize(622, 328)}) {
      CChildFrame* child = Open();
      child->resize(size);
      QApplication::processEvents();
      CQFView& view = child->View();
      const CTableWindow& lunarDay = view.Table(CQFView::kLunarDay);
      const QRect sex = view.findChild<QComboBox*>(QStringLiteral("32850"))->geometry();
      const QRect tabs = view.findChild<QTabBar*>(QStringLiteral("1006"))->geometry();
      const std::string at = (era ? "era " : "") + std::to_string(size.width());
      EXPECT_TRUE(lunarDay.isVisible()) << at;
      // The table is exactly as wide as its content, so no part of the line is cut.
      EXPECT_EQ(lunarDay.width(), lunarDay.ContentWidth()) << at;
      EXPECT_TRUE(view.rect().contains(lunarDay.geometry())) << at;
      EXPECT_FALSE(lunarDay.geometry().intersects(sex)) << at;
      EXPECT_FALSE(lunarDay.geometry().intersects(view.DateControl().geometry())) << at;
      EXPECT_LT(lunarDay.y(), tabs.y()) << at;
      EXPECT_TRUE(lunarDay.toolTip().isEmpty()) << at;
      EXPECT_EQ(lunarDay.GetCellText(0, 0), u"Год:");
      EXPECT_EQ(lunarDay.GetCellText(0, 2), u"День:");
    }
    CloseAll();
  }
  // Narrower than the lunar day: cut at the edge with the whole line in the tool tip.
  CChildFrame* child = Open();
  child->resize(child->minimumSize());
  QApplication::processEvents();
  const CTableWindow& lunarDay = child->View().Table(CQFView::kLunarDay);
  // Whether the line fits at the minimum width depends on the fonts, so the cut form is checked
  // only where the content is really wider than the view less 4 pixels.
  if (lunarDay.ContentWidth() > child->View().width() - 4) {
    EXPECT_LT(lunarDay.width(), lunarDay.ContentWidth());
    EXPECT_TRUE(lunarDay.toolTip().startsWith(QStringLiteral("Год:")));
    EXPECT_TRUE(lunarDay.toolTip().contains(QStringLiteral("Лунный день:")));
  }
  // The loop ended with the era shown, so one more switch puts the setting back.
  frame_->Dispatch(kCmdDateAD);
}

// The size fits the area but not at a cascade place: from x = 20 a window 5 pixels narrower than
// the area would stick out by 15. The window has to move and must not be cut.
TEST_F(RecordWindowsTest, AStoredSizeWithinTheAreaIsKeptWhole) {
  MakeFrame();
  CloseAll();
  const QRect client = Client();
  StoreQFView(FormatText(u"0|0|%d|%d", client.width() - 5, client.height() - 3));
  CChildFrame* child = Open();
  EXPECT_EQ(child->size(), QSize(client.width() - 5, client.height() - 3));
  EXPECT_TRUE(client.contains(child->geometry()));
}

TEST_F(RecordWindowsTest, OnlyTheUsersMovesAndSizesAreStored) {
  MakeFrame();
  CloseAll();
  StoreQFView(u"0|0|600|400");
  CChildFrame* child = Open();
  // A text that no window would write, so any store shows as a change. It is written again before
  // the later steps for the same reason.
  StoreQFView(u"x");
  // Sized and moved by the program.
  child->resize(650, 420);
  child->move(30, 30);
  QApplication::processEvents();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"x");

  // The corner dragged.
  DragBorder(*child, QPoint(25, 15));
  // The top left corner stays, and 650 + 25 = 675 and 420 + 15 = 435 give the new size.
  EXPECT_EQ(child->geometry(), QRect(30, 30, 675, 435));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|675|435");

  // Moved by the title bar: its size is stored.
  StoreQFView(u"x");
  DragTitle(*child, QPoint(12, 9));
  // The drag of 12 and 9 adds to (30, 30), and the size stays as it was.
  EXPECT_EQ(child->geometry(), QRect(42, 39, 675, 435));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|675|435");

  // Sized with the keyboard after the system menu's third item, «Size».
  StoreQFView(u"x");
  const QList<QAction*> items = child->systemMenu()->actions();
  ASSERT_GE(items.size(), 3);
  // The item starts sizing by keyboard: an arrow key moves the edge by the window's single step,
  // and Return ends the sizing.
  items[2]->trigger();
  QTest::keyClick(child, Qt::Key_Right);
  QTest::keyClick(child, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(child->size(), QSize(675 + child->keyboardSingleStep(), 435));
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"),
            QStringLiteral("0|0|%1|435").arg(675 + child->keyboardSingleStep()).toStdU16String());

  // Maximised by a double click on the title bar, and restored.
  const QPoint title = TitlePoint(*child);
  testsupport::SendMouse(*child, QEvent::MouseMove, title, Qt::NoButton);
  testsupport::SendMouse(*child, QEvent::MouseButtonDblClick, title);
  QApplication::processEvents();
  EXPECT_TRUE(child->isMaximized());
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  // Leaving the maximised state stores the size the window had before the double click, including
  // the keyboard step.
  child->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"),
            QStringLiteral("0|0|%1|435").arg(675 + child->keyboardSingleStep()).toStdU16String());
}

// Arranging windows through the menu changes their state and size, but that is the program's
// doing. The stored text must stay as the user left it, first as maximised and then as 600 by 400.
TEST_F(RecordWindowsTest, TheWindowMenuAndNewWindowsStoreNoPlacement) {
  MakeFrame();
  CloseAll();
  StoreQFView(u"0|0|600|400");
  CChildFrame* first = Open();
  Open();
  // Maximised by the user: stored; then the window menu's cascade and new windows store nothing.
  first->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  frame_->Dispatch(kCmdCascade);
  QApplication::processEvents();
  // The cascade has really taken the window out of its maximised state, so the unchanged text
  // below is not for want of a change.
  EXPECT_FALSE(first->isMaximized());
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  frame_->Dispatch(kCmdTile);
  QApplication::processEvents();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"-1|-1|-1|-1");
  CloseAll();
  StoreQFView(u"0|0|600|400");
  Open();
  Open();
  frame_->Dispatch(kCmdCascade);
  QApplication::processEvents();
  CloseAll();
  EXPECT_EQ(platform::SettingsStore().ReadText(u"QFView"), u"0|0|600|400");
}

}  // namespace
