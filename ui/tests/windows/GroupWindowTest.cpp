// The frame's group window: the group and transit commands, its refills as record windows
// change, its placement and pane division, and the double click that opens a record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/Clock.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/views/CQFView.h"
#include "ui/views/PlaceChooser.h"
#include "ui/app/StoredPlacement.h"
#include "ui/windows/ICommonWnd.h"

namespace {

using namespace startuptest;

// Stands in for the place dialog: it returns `answer` unchanged each time and counts the questions
// in `asked`. An empty `answer` plays a cancelled dialog. Neither field resets itself, so a test
// that runs several cases must set both before each one.
class ScriptedPlaces : public PlaceChooser {
 public:
  std::optional<ChosenPlace> Choose(QWidget*, const CChart&) override {
    ++asked;
    return answer;
  }
  std::optional<ChosenPlace> answer;
  int asked = 0;
};

// Noon of a day.
platform::LocalTime Noon(int year, int month, int day) {
  return {.year = year, .month = month, .day = day, .hour = 12};
}

class GroupWindowTest : public FrameTest {
 protected:
  // The chooser is set through a free function and not held by the fixture, so it must be removed
  // here or it would still be installed for the next test.
  void TearDown() override {
    SetPlaceChooser(nullptr);
    FrameTest::TearDown();
  }

  // A frame with record windows named `names` (the first the posted one).
  CMainFrame& MakeViews(const std::vector<std::u16string>& names) {
    CMainFrame& frame = MakeFrame();
    // Counts the open windows instead of assuming one, because the frame opens its first window by
    // itself. The events are processed after each command so that the count is current before it
    // is tested again.
    while (OpenViewCount() < int(names.size())) {
      frame.OnNewRecord();
      QApplication::processEvents();
    }
    // The names go straight into the documents without a refresh, so a group window must be made
    // or refilled after this helper to show them.
    for (size_t i = 0; i < names.size(); ++i) OpenViewAt(int(i))->Document().Chart.Name = names[i];
    return frame;
  }

  static std::vector<std::u16string> RowNames(ICommonWnd& window) {
    std::vector<std::u16string> names;
    for (const CCommonRow& row : window.Rows()) names.push_back(row.Chart.Name);
    return names;
  }

  testsupport::ScriptedPresenter presenter_;
};

TEST_F(GroupWindowTest, TheGroupCommandMakesTheWindowOnceAndFollowsTheOpenRecords) {
  CMainFrame& frame = MakeViews({u"Анна", u"Борис"});
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdGroupCompatibility));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdTransitCurrentYear));
  frame.Dispatch(kCmdGroupCompatibility);
  QApplication::processEvents();
  ICommonWnd* window = frame.GroupWindow();
  ASSERT_NE(window, nullptr);
  // The default place (110, 25) moved left so the whole window, its frame included, lies on the
  // 800-pixel screen.
  const QMargins margins = WindowFrameMargins(frame);
  // 110 + 790 = 900 would pass the right edge of the 800-pixel screen, so x becomes 10 less the
  // two frame margins: with margins of 1 pixel each it is 8. The y of 25 needs no change.
  EXPECT_EQ(window->pos(), QPoint(800 - 790 - margins.left() - margins.right(), 25));
  EXPECT_EQ(window->size(), QSize(790, 575));
  EXPECT_TRUE(window->Shown());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(frame.GroupPrinting(), window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Совместимость группы"));
  EXPECT_EQ(RowNames(*window), (std::vector<std::u16string>{u"Анна", u"Борис"}));
  EXPECT_EQ(window->Info().Records().size(), 2u);
  // The second command must reuse the window. Later steps, and other tests that hold a reference
  // to it, depend on the pointer staying the same.
  frame.Dispatch(kCmdGroupCompatibility);
  EXPECT_EQ(frame.GroupWindow(), window);

  // A new record is in the rows once it has a name; the refresh of its naming refills them.
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  // Three record windows are open now, but the new one has neither name nor record and so gives no
  // row.
  ASSERT_EQ(window->Rows().size(), 2u);
  OpenViewAt(2)->Document().Chart.Name = u"Вениамин";
  OpenViewAt(2)->Refresh(false, u"");
  ASSERT_EQ(window->Rows().size(), 3u);

  // A closed record window leaves the rows.
  OpenViewAt(0)->Document().Chart.Name = u"Вера";
  // The last window in the list is the newest one, "Вениамин". The first record was renamed just
  // before without a refresh, so finding "Вера" in the rows shows that closing a window refills
  // them all and does not merely drop one.
  frame.MdiArea()->subWindowList().back()->close();
  QApplication::processEvents();
  EXPECT_EQ(RowNames(*window), (std::vector<std::u16string>{u"Вера", u"Борис"}));

  // Hidden, it is refilled all the same: after a refresh and after the concise table.
  window->close();
  EXPECT_FALSE(window->Shown());
  OpenViewAt(1)->Document().Chart.Name = u"Глеб";
  OpenViewAt(1)->Refresh(false, u"");
  EXPECT_EQ(window->Rows()[1].Chart.Name, u"Глеб");
  OpenViewAt(0)->Document().Chart.Name = u"Дина";
  // The rename before this command was not followed by a refresh either, so only the switch of the
  // table can have brought "Дина" into the rows. The concise table has 19 columns instead of 23,
  // and the second switch restores them.
  frame.Dispatch(kCmdConsizeTable);
  EXPECT_EQ(window->Rows()[0].Chart.Name, u"Дина");
  EXPECT_EQ(window->Table().Table().Columns(), 19);
  frame.Dispatch(kCmdConsizeTable);
  EXPECT_EQ(window->Table().Table().Columns(), 23);
  frame.Dispatch(kCmdGroupCompatibility);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(GroupWindowTest, TheWindowOfTheMomentTakesPartOnlyOnceNamedOrGivenARecord) {
  CMainFrame& frame = MakeFrame();
  ASSERT_EQ(OpenViewCount(), 1);  // the frame's own window of the moment, with no name
  CChart chart;
  chart.Name = u"";
  // The line waits in the frame until the new-record command below picks it up. That window then
  // counts as holding a record, although its name is empty.
  frame.PendingLine() = chart.EncodeText(false);  // a record, though without a name
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  frame.Dispatch(kCmdGroupCompatibility);
  ICommonWnd& window = *frame.GroupWindow();
  // One row for two open windows: the empty name belongs to the second window, and the first is
  // left out.
  EXPECT_EQ(RowNames(window), (std::vector<std::u16string>{u""}));
  EXPECT_EQ(window.Info().Records().size(), 1u);
  EXPECT_FALSE(OpenViewAt(0)->TakesPartInGroups());
  EXPECT_TRUE(OpenViewAt(1)->TakesPartInGroups());

  // A name typed into the first window's name box.
  auto* name = OpenViewAt(0)->findChild<QComboBox*>(QStringLiteral("1002"));
  ASSERT_NE(name, nullptr);
  testsupport::TypeText(*name->lineEdit(), QStringLiteral("Анна"));
  EXPECT_TRUE(OpenViewAt(0)->TakesPartInGroups());
  frame.Dispatch(kCmdGroupCompatibility);
  // The rows follow the order of the windows, so the newly named first window comes before the
  // nameless record. `window` is still valid because the command refills the same object.
  EXPECT_EQ(RowNames(window), (std::vector<std::u16string>{u"Анна", u""}));
}

TEST_F(GroupWindowTest, WithoutAGroupWindowNothingIsMadeOrFilled) {
  CMainFrame& frame = MakeViews({u"Анна"});
  // Each of these steps refills a group window when there is one; here none may create it. The
  // concise command runs twice so that the option ends as it began.
  OpenViewAt(0)->Refresh(false, u"");
  frame.Dispatch(kCmdConsizeTable);
  frame.Dispatch(kCmdConsizeTable);
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 0);
  // A transit needs a record to start from, so without a record window the command must leave the
  // group window unmade.
  frame.Dispatch(kCmdTransitCurrentYear);  // no record window
  EXPECT_EQ(frame.GroupWindow(), nullptr);
  frame.Dispatch(kCmdGroupCompatibility);  // no records: the header and the summary
  ASSERT_NE(frame.GroupWindow(), nullptr);
  EXPECT_TRUE(frame.GroupWindow()->Rows().empty());
  EXPECT_EQ(frame.GroupWindow()->Table().Table().Rows(), 2);
}

TEST_F(GroupWindowTest, TheTransitFallsOnTheLatestBirthday) {
  struct Case {
    int bornMonth, bornDay;
    platform::LocalTime now;
    int year, month, day;
  };
  // On 1 March 2024 the birthday of 15 May is still to come, so the transit falls in 2023; on 20
  // May 2024 it has passed and 2024 is taken. A birthday on 29 February moves to the 28th in 2023,
  // which has no leap day.
  for (const Case& c : {Case{5, 15, Noon(2024, 3, 1), 2023, 5, 15},
                        Case{5, 15, Noon(2024, 5, 20), 2024, 5, 15},
                        Case{2, 29, Noon(2023, 3, 1), 2023, 2, 28}}) {
    // The clock is fixed for this turn of the loop only, since the object ends with the loop body.
    platform::ScopedClock clock(c.now);
    CMainFrame& frame = MakeViews({u"Анна"});
    Settings().transitTown = false;
    CChart& chart = OpenViewAt(0)->Document().Chart;
    chart.LocalMoment.Set(1980, c.bornMonth, c.bornDay, 10, 0, 0, true, false);
    frame.Dispatch(kCmdTransitCurrentYear);
    ICommonWnd* window = frame.GroupWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Rows().size(), 2u);
    EXPECT_EQ(window->Rows()[0].Chart.LocalMoment, chart.LocalMoment);
    // The transit keeps the birth time of 10:00; the noon of the scripted clock only helps to
    // choose the year.
    CDateTime expected(0);
    expected.Set(c.year, c.month, c.day, 10, 0, 0, true, false);
    EXPECT_EQ(window->Rows()[1].Chart.LocalMoment, expected) << c.year << " " << c.day;
    const std::u16string name = u"Анна, транзит на " +
                                QString::number(c.year).toStdU16String() + u" г.";
    EXPECT_EQ(window->Rows()[1].Chart.Name, name);
    EXPECT_EQ(window->windowTitle().toStdU16String(), name);
    EXPECT_GT(window->Rows()[1].Chart.LunarDay, 0);
    EXPECT_EQ(window->Info().Records().size(), 2u);
    // The group command makes it the group's window again.
    frame.Dispatch(kCmdGroupCompatibility);
    EXPECT_EQ(window->Rows().size(), 1u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Совместимость группы"));
    // Each turn builds its own frame, so the old one is taken down by hand: first the record
    // windows, then their pending events, then the global pointer to the frame, and the frame
    // itself last, so that the pointer never outlives it.
    frame_->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    SetMainFrame(nullptr);
    frame_.reset();
  }
}

TEST_F(GroupWindowTest, TheTransitTownIsAskedOnlyWhenSwitchedOn) {
  CMainFrame& frame = MakeViews({u"Анна"});
  CChart& chart = OpenViewAt(0)->Document().Chart;
  chart.Place = u"Москва";
  const ChosenPlace tver{u"Тверь", 56.86, 35.9, 0, 0.125};
  auto places = std::make_shared<ScriptedPlaces>();
  struct Case {
    bool on;
    bool installed;
    bool confirm;
    const char16_t* place;
    int asked;
  };
  // Confirmed, cancelled, no chooser installed, switched off. Only the first takes the chosen
  // town; the others keep the record's "Москва", and the last two must not ask at all.
  for (const Case& c : {Case{true, true, true, u"Тверь", 1}, Case{true, true, false, u"Москва", 1},
                        Case{true, false, true, u"Москва", 0},
                        Case{false, true, true, u"Москва", 0}}) {
    Settings().transitTown = c.on;
    places->asked = 0;
    places->answer = c.confirm ? std::optional<ChosenPlace>(tver) : std::nullopt;
    SetPlaceChooser(c.installed ? places : nullptr);
    frame.Dispatch(kCmdTransitCurrentYear);
    // Taken anew in each turn, because the command refills the rows and a reference from the turn
    // before could dangle. Row 0 is the record, row 1 its transit.
    const CChart& sky = frame.GroupWindow()->Rows()[1].Chart;
    EXPECT_EQ(sky.Place, c.place);
    EXPECT_EQ(places->asked, c.asked);
    if (c.confirm && c.asked) {
      EXPECT_DOUBLE_EQ(sky.Latitude, 56.86);
      EXPECT_DOUBLE_EQ(sky.ZoneOffset, 0.125);
    }
    // The chosen town belongs to the transit alone; the record keeps its own.
    EXPECT_EQ(frame.GroupWindow()->Rows()[0].Chart.Place, u"Москва");
  }
}

TEST_F(GroupWindowTest, ADoubleClickOpensARecordThatIsNotOpenYet) {
  CMainFrame& frame = MakeViews({u"Анна", u"Борис"});
  Settings().transitTown = false;
  frame.Dispatch(kCmdGroupCompatibility);
  ICommonWnd& window = *frame.GroupWindow();
  // Table row 0 is the header, so table row 2 is entry 1, "Борис".
  window.OnItemClick(0, 2, 3, true, u"");
  window.OnItemActivate(0, 2, 3);  // "Борис" is open
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), 2);
  EXPECT_EQ(frame.PendingRecord(), nullptr);

  window.Rows()[1].Chart.Name = u"БОРИС";  // the same name without letter case
  window.OnItemActivate(0, 2, 3);
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), 2);

  frame.Dispatch(kCmdTransitCurrentYear);
  window.ShowTab(ICommonWnd::kStatisticsTab);
  // Row 1 of the statistics also shows a record, so it is the tab and not an empty row that stops
  // the opening.
  window.OnItemActivate(0, 1, 1);  // the statistics open nothing
  EXPECT_EQ(OpenViewCount(), 2);
  window.ShowTab(ICommonWnd::kSourceTab);
  // Copied and not referenced, so the comparison after the opening does not depend on what the
  // rows hold by then.
  const std::u16string transit = window.Rows()[1].Chart.Name;
  window.OnItemClick(0, 2, 3, true, u"");
  window.OnItemActivate(0, 2, 3);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 3);
  EXPECT_EQ(OpenViewAt(2)->Document().Chart.Name, transit);
  EXPECT_EQ(frame.PendingRecord(), nullptr);
}

TEST_F(GroupWindowTest, ThePanesAndThePlacementAreKeptInTheSettings) {
  RegWriteInt(kRegCommonScrl, 5);  // too small: 60 % of the height
  CMainFrame& frame = MakeViews({u"Анна"});
  frame.Dispatch(kCmdGroupCompatibility);
  QApplication::processEvents();
  ICommonWnd& window = *frame.GroupWindow();
  // The stored 5 is refused and 575 * 0.6 = 345 is used for the upper pane.
  EXPECT_EQ(window.Splitter().sizes().front(), int(575 * 0.6));
  const QRect tabs = window.Tabs().geometry();
  const QRect splitter = window.Splitter().geometry();
  // QRect::bottom() is the last row inside the rectangle, so + 1 is the first row below the tabs
  // and + 2 the gap. The right and bottom edges below use - 3 for the same reason: 1 for the
  // inclusive edge and 2 for the margin.
  EXPECT_EQ(splitter.top(), tabs.bottom() + 1 + 2);
  EXPECT_EQ(splitter.left(), 2);
  EXPECT_EQ(splitter.right(), window.width() - 3);
  EXPECT_EQ(splitter.bottom(), window.height() - 3);
  window.move(150, 60);
  window.resize(700, 500);
  QApplication::processEvents();
  // The two sizes and the handle must add up to the splitter's height; otherwise Qt spreads the
  // difference over the panes and the upper one would not stay at 200.
  window.Splitter().setSizes({200, window.Splitter().height() - window.Splitter().handleWidth() - 200});
  // Read before the close, which destroys the group window. The stored text joins the corner of
  // the window's frame with the size of its client area, 700 by 500.
  const QPoint corner = window.frameGeometry().topLeft();
  frame_->close();
  QApplication::processEvents();
  EXPECT_EQ(frame.GroupWindow(), nullptr);
  EXPECT_EQ(RegReadString(kRegCommonView, u""),
            FormatRectText(corner.x(), corner.y(), corner.x() + 700, corner.y() + 500));
  EXPECT_EQ(RegReadInt(kRegCommonScrl, 0), 200);
}

TEST_F(GroupWindowTest, AStoredDivisionThatFitsIsTaken) {
  RegWriteInt(kRegCommonScrl, 300);
  CMainFrame& frame = MakeViews({u"Анна"});
  frame.Dispatch(kCmdGroupCompatibility);
  QApplication::processEvents();
  EXPECT_EQ(frame.GroupWindow()->Splitter().sizes().front(), 300);
}

}  // namespace
