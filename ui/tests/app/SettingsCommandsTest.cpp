// The settings menu of the main frame over two open record views: what each command writes,
// which checks it sets and how the open views follow; the default place command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QImage>
#include <QMdiSubWindow>
#include <QToolBar>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroOptions.h"
#include "astro/chart/CChart.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/blocks/CBtPlanetQF.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/tests/FrameFixture.h"
#include "ui/views/CQFView.h"
#include "ui/views/DefaultPlace.h"
#include "ui/views/PlaceChooser.h"

namespace {

using namespace startuptest;

// A place chooser that answers from the test and keeps what it was offered.
class ScriptedPlaces : public PlaceChooser {
 public:
  // What the command offers is noted before the answer is given, so a cancelled choice is recorded
  // too. While answer is unset the call returns no place, which stands for Cancel.
  std::optional<ChosenPlace> Choose(QWidget*, const CChart& chart) override {
    offered.push_back(
        {chart.Place, chart.Latitude, chart.Longitude, chart.ZoneMode, chart.ZoneOffset});
    return answer;
  }
  std::optional<ChosenPlace> answer;
  std::vector<ChosenPlace> offered;
};

// The frame comes from FrameTest, and this class adds two open records to it. The view pointers do
// not own anything and hold good only while those views are open.
class SettingsCommandsTest : public FrameTest {
 protected:
  // The chooser is set globally, so it is withdrawn before the frame goes. Otherwise the next test
  // would be answered by this one's script.
  void TearDown() override {
    SetPlaceChooser(nullptr);
    FrameTest::TearDown();
  }
  // A frame with a named record view and a new unnamed one, the unnamed one active.
  CMainFrame& MakeTwoViews() {
    // The new frame already has one record open, which becomes the named one. The command then
    // adds a second at index 1 and makes it active. Both start as unmodified, so a later
    // Modified() tells what the tested commands did.
    CMainFrame& frame = MakeFrame();
    named_ = OpenViewAt(0);
    named_->Document().Chart.Name = u"Иванов";
    named_->UpdateCaption();
    named_->SetModified(false);
    frame.Dispatch(kCmdNewRecord);
    QApplication::processEvents();
    // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns the frame.
    EXPECT_EQ(OpenViewCount(), 2);
    unnamed_ = OpenViewAt(1);
    unnamed_->SetModified(false);
    return frame;
  }
  // Child controls carry their numeric id as object name, which is how they are found. The result
  // is used unchecked, so the view must have the control. isVisible() is also false when a parent
  // is hidden.
  static bool SpinnerShown(CQFView& view) {
    return view.findChild<UpDownControl*>(QString::number(CQFView::kFormulaStep))->isVisible();
  }

  CQFView* named_ = nullptr;
  CQFView* unnamed_ = nullptr;
};

TEST_F(SettingsCommandsTest, EachCommandWritesItsValueSetsItsChecksAndNoRecordIsModified) {
  CMainFrame& frame = MakeTwoViews();
  // The rows run in order on one frame and build on each other. The aspect choices are bits: major
  // gives 1, minor makes it 3, the life point 7, and major again takes its bit out, leaving 6.
  // Moving a row changes the values expected after it.
  const struct {
    int id;
    const char* name;  // the value written, "" for none
    const char* value;
    // Only the ids listed in a row are checked after its command, so a row names those it should
    // affect and leaves the others open.
    std::vector<int> checked;
    std::vector<int> unchecked;
  } cases[] = {
      {kCmdFormatAngle, "Format CS", "0", {kCmdFormatAngle}, {kCmdFormatAge, kCmdFormatOrbit}},
      {kCmdFormatOrbit, "Format CS", "2", {kCmdFormatOrbit}, {kCmdFormatAge, kCmdFormatAngle}},
      {kCmdFormatAge, "Format CS", "3", {kCmdFormatAge}, {kCmdFormatAngle, kCmdFormatOrbit}},
      {kCmdFormatAge, "Format CS", "3", {kCmdFormatAge}, {kCmdFormatAngle, kCmdFormatOrbit}},
      {kCmdFormulaClassic, "Format QF", "4", {kCmdFormulaClassic}, {kCmdFormulaOrbital}},
      {kCmdFormulaOrbital, "Format QF", "2", {kCmdFormulaOrbital}, {kCmdFormulaClassic}},
      {kCmdShowTables, "Show Tables", "0", {}, {kCmdShowTables}},
      {kCmdShowTables, "Show Tables", "1", {kCmdShowTables}, {}},
      {kCmdAspectsMajor, "Show Aspects", "1", {kCmdAspectsMajor}, {}},
      {kCmdAspectsMinor, "Show Aspects", "3", {kCmdAspectsMinor}, {}},
      {kCmdAspectsLifePoint, "Show Aspects", "7", {kCmdAspectsLifePoint}, {}},
      {kCmdAspectsMajor, "Show Aspects", "6", {}, {kCmdAspectsMajor}},
      {kCmdSecondRuler, "Second Ruler", "1", {kCmdSecondRuler}, {}},
      {kCmdFullCalc, "Full Calc", "0", {}, {kCmdFullCalc}},
      {kCmdFullCalc, "Full Calc", "1", {kCmdFullCalc}, {}},
      {kCmdMoonRetro, "Moon Retro", "1", {kCmdMoonRetro}, {}},
      {kCmdSyncMove, "Sync Move", "0", {}, {kCmdSyncMove}},
      {kCmdSolarTime, "Solar Time", "1", {kCmdSolarTime}, {}},
      {kCmdDateAD, "Date AD", "1", {kCmdDateAD}, {}},
      {kCmdTransitTown, "Transit Town", "0", {}, {kCmdTransitTown}},
      {kCmdConsizeTable, "Consize Table", "1", {kCmdConsizeTable}, {}},
      {kCmdToolBar, "Show TBar", "0", {}, {kCmdToolBar}},
      {kCmdToolBar, "Show TBar", "1", {kCmdToolBar}, {}},
      {kCmdTypeFall,
       "",
       "",
       {kCmdTypeFall},
       {kCmdTypeOwnership, kCmdTypeSeptener, kCmdTypeExile, kCmdTypeExaltation}},
      {kCmdTypeOwnership,
       "",
       "",
       {kCmdTypeOwnership},
       {kCmdTypeFall, kCmdTypeSeptener, kCmdTypeExile, kCmdTypeExaltation}},
      {kCmdControls, "", "", {}, {kCmdControls}},
      {kCmdControls, "", "", {kCmdControls}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(frame.IsCommandEnabled(c.id)) << c.id;
    frame.Dispatch(c.id);
    // Read after each command and before the next, which shows that a value reaches the file at
    // once and does not wait for the frame to close.
    const std::map<std::string, std::string> values = SettingsAsPythonReadsThem();
    if (*c.name != 0) {
      // Fatal on purpose: at() below would throw for a name that is not there.
      ASSERT_TRUE(values.contains(c.name)) << c.id;
      EXPECT_EQ(values.at(c.name), c.value) << c.id;
    }
    for (int id : c.checked) EXPECT_EQ(frame.CommandCheckState(id), kChecked) << c.id << " " << id;
    for (int id : c.unchecked) {
      EXPECT_EQ(frame.CommandCheckState(id), kUnchecked) << c.id << " " << id;
    }
    EXPECT_FALSE(named_->Modified()) << c.id;
    EXPECT_FALSE(unnamed_->Modified()) << c.id;
  }
  // The formula type is never written.
  for (const auto& [name, value] : SettingsAsPythonReadsThem()) {
    EXPECT_EQ(name.find("Type"), std::string::npos) << name;
  }
}

TEST_F(SettingsCommandsTest, AViewOutOfSightTakesANewFormulaTypeWhenItIsShownOrLookedUp) {
  CMainFrame& frame = MakeTwoViews();
  // The widget around a view is its MDI window. Maximizing that one covers the other view
  // completely, which is what puts the other's refresh off.
  auto* top = qobject_cast<QMdiSubWindow*>(unnamed_->parentWidget());
  auto* below = qobject_cast<QMdiSubWindow*>(named_->parentWidget());
  ASSERT_NE(top, nullptr);
  ASSERT_NE(below, nullptr);
  top->showMaximized();
  QApplication::processEvents();
  // Held by reference, because asking OpenViewAt for the covered view would bring it up to date
  // and spoil the checks in between. The Uranus button is the marker: shown for the ownership
  // formula, hidden for the septener one.
  const CBtPlanetQF& uranusBelow = named_->FormulaWindow().Button(kUranus);
  ASSERT_FALSE(uranusBelow.isHidden());

  // The covered view takes the type and puts its refresh off; the one in sight refreshes.
  frame.Dispatch(kCmdTypeSeptener);
  EXPECT_EQ(named_->Document().Chart.Type, kFormulaSeptener);
  // The type is stored in the record at once, and only the redrawing waits, so the data is right
  // even while the buttons still show the old formula.
  EXPECT_TRUE(named_->RefreshPending());
  EXPECT_FALSE(uranusBelow.isHidden());
  EXPECT_FALSE(unnamed_->RefreshPending());
  EXPECT_TRUE(unnamed_->FormulaWindow().Button(kUranus).isHidden());

  // Looked up among the open views, it is brought up to date.
  EXPECT_EQ(OpenViewAt(0), named_);
  EXPECT_FALSE(named_->RefreshPending());
  EXPECT_TRUE(uranusBelow.isHidden());

  // Shown again after other changes, it refreshes once, for the last type, before its first
  // paint.
  frame.Dispatch(kCmdTypeExile);
  frame.Dispatch(kCmdTypeSeptener);
  EXPECT_TRUE(uranusBelow.isHidden());  // never refreshed for the type in between
  frame.Dispatch(kCmdTypeOwnership);
  EXPECT_TRUE(named_->RefreshPending());
  // The upper window gives up its full size before the lower one takes it, so the named view
  // really comes in sight.
  top->showNormal();
  below->showMaximized();
  frame.MdiArea()->setActiveSubWindow(below);
  // The first paint may need more than one turn of the event queue. The loop ends as soon as the
  // refresh is done and gives up after five turns, leaving the check below to fail.
  for (int round = 0; round < 5 && named_->RefreshPending(); ++round) {
    QApplication::processEvents();
  }
  EXPECT_FALSE(named_->RefreshPending());
  // Shown again, since the last type chosen was ownership. A refresh for the septener type before
  // it would have left the button hidden.
  EXPECT_FALSE(uranusBelow.isHidden());
}

TEST_F(SettingsCommandsTest, ACoveredViewTakesTheNewTypeBeforeAnyOfItsBlocksPaints) {
  CMainFrame& frame = MakeTwoViews();
  auto* top = qobject_cast<QMdiSubWindow*>(unnamed_->parentWidget());
  ASSERT_NE(top, nullptr);
  top->showMaximized();
  QApplication::processEvents();
  const CBtPlanetQF& uranusBelow = named_->FormulaWindow().Button(kUranus);
  // Flipped at the start of each round, so the first block meets the septener type, the second
  // ownership, and so on. Each round is thus a real change that leaves a refresh waiting.
  bool septener = false;
  // A block comes in sight alone: the view's own paint does not run.
  for (const char16_t* name : {u"QF", u"CS", u"AN", u"FR", u"YR", u"RN", u"DT", u"TD", u"TN",
                               u"TP"}) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    septener = !septener;
    frame.Dispatch(septener ? kCmdTypeSeptener : kCmdTypeOwnership);
    ASSERT_TRUE(named_->RefreshPending());
    // The button still shows the previous type here, which proves the refresh has not happened
    // before the block paints.
    ASSERT_NE(uranusBelow.isHidden(), septener);
    CBlockWindow* block = named_->Block(name);
    ASSERT_NE(block, nullptr);
    QImage painted(block->size(), QImage::Format_ARGB32);
    // Draws just this block into an image, though its window is covered. The block's own painting
    // has to trigger the view's refresh, whichever block comes first.
    block->render(&painted);
    EXPECT_FALSE(named_->RefreshPending());
    EXPECT_EQ(uranusBelow.isHidden(), septener);
  }
  // Events left in the queue must not put the view back into the waiting state.
  QApplication::processEvents();
  EXPECT_FALSE(named_->RefreshPending());
}

TEST_F(SettingsCommandsTest, TheOpenViewsFollowTheirSettings) {
  CMainFrame& frame = MakeTwoViews();
  for (CQFView* view : {named_, unnamed_}) {
    // The starting state is asserted first, because the commands below mostly toggle: from another
    // start each would do the opposite of what is checked.
    ASSERT_TRUE(view->Table(CQFView::kAngles).isVisible());
    ASSERT_FALSE(view->DateControl().EraShown());
    ASSERT_TRUE(SpinnerShown(*view));
  }

  // Labels of every cosmogram.
  frame.Dispatch(kCmdFormatAngle);
  for (CQFView* view : {named_, unnamed_}) EXPECT_EQ(view->Cosmogram().Button(0).Face().Label, 0);
  frame.Dispatch(kCmdFormatOrbit);
  for (CQFView* view : {named_, unnamed_}) EXPECT_EQ(view->Cosmogram().Button(0).Face().Label, 2);

  // The formula type of every record at once.
  const std::pair<int, int> types[] = {{kCmdTypeSeptener, kFormulaSeptener},
                                       {kCmdTypeExile, kFormulaExile},
                                       {kCmdTypeExaltation, kFormulaExaltation},
                                       {kCmdTypeFall, kFormulaFall},
                                       {kCmdTypeOwnership, kFormulaOwnership}};
  for (const auto& [id, type] : types) {
    frame.Dispatch(id);
    for (CQFView* view : {named_, unnamed_}) EXPECT_EQ(view->Document().Chart.Type, type) << id;
  }

  // The tables of every view.
  frame.Dispatch(kCmdShowTables);
  // The table of angles stands for all the tables of a view here.
  for (CQFView* view : {named_, unnamed_}) EXPECT_FALSE(view->Table(CQFView::kAngles).isVisible());
  frame.Dispatch(kCmdShowTables);
  for (CQFView* view : {named_, unnamed_}) EXPECT_TRUE(view->Table(CQFView::kAngles).isVisible());

  // Aspects appear with the major ones and go again.
  for (CQFView* view : {named_, unnamed_}) ASSERT_TRUE(view->Cosmogram().Aspects().empty());
  frame.Dispatch(kCmdAspectsMajor);
  frame.Dispatch(kCmdAspectsMinor);
  for (CQFView* view : {named_, unnamed_}) EXPECT_FALSE(view->Cosmogram().Aspects().empty());
  // Each aspect command toggles its own part, so the choice goes from 0 to 1 to 3 and now back
  // through 2 to 0. The aspects must be gone from the cosmograms as well.
  frame.Dispatch(kCmdAspectsMajor);
  frame.Dispatch(kCmdAspectsMinor);
  for (CQFView* view : {named_, unnamed_}) EXPECT_TRUE(view->Cosmogram().Aspects().empty());

  // "Full Calc" off: the formula-time cells are cleared and the spinner hidden.
  frame.Dispatch(kCmdFullCalc);
  for (CQFView* view : {named_, unnamed_}) {
    EXPECT_FALSE(SpinnerShown(*view));
    EXPECT_TRUE(view->Table(CQFView::kPeriod).GetCellText(0, 1).empty());
    EXPECT_TRUE(view->Table(CQFView::kPeriod).GetCellText(1, 1).empty());
    EXPECT_TRUE(view->Table(CQFView::kLunarDay).GetCellText(0, 5).empty());
  }
  frame.Dispatch(kCmdFullCalc);
  for (CQFView* view : {named_, unnamed_}) {
    // Turning the setting on again must recompute the cleared cells and not merely show the
    // spinner.
    EXPECT_TRUE(SpinnerShown(*view));
    EXPECT_FALSE(view->Table(CQFView::kPeriod).GetCellText(0, 1).empty());
  }

  // Solar time is the engine's own option.
  frame.Dispatch(kCmdSolarTime);
  EXPECT_TRUE(EngineOptions().SolarTime);
  frame.Dispatch(kCmdSolarTime);
  // Switched back so that the calculations in the steps that follow run with the option off again.
  EXPECT_FALSE(EngineOptions().SolarTime);

  // The era box of every date control.
  frame.Dispatch(kCmdDateAD);
  for (CQFView* view : {named_, unnamed_}) EXPECT_TRUE(view->DateControl().EraShown());
  frame.Dispatch(kCmdDateAD);
  for (CQFView* view : {named_, unnamed_}) EXPECT_FALSE(view->DateControl().EraShown());

  // Only the active view's controls.
  ASSERT_EQ(CurrentView(), unnamed_);
  frame.Dispatch(kCmdControls);
  // Unlike the settings before it, this command belongs to one view: the other keeps its controls
  // although both are open.
  EXPECT_FALSE(unnamed_->ControlsShown());
  EXPECT_TRUE(named_->ControlsShown());
  EXPECT_FALSE(unnamed_->DateControl().isVisible());

  // The toolbar; "Show TBar" and the shown flag follow.
  frame.Dispatch(kCmdToolBar);
  EXPECT_TRUE(frame.ToolBar()->isHidden());
  EXPECT_FALSE(frame.ToolBarShown());
  frame.Dispatch(kCmdToolBar);
  EXPECT_FALSE(frame.ToolBar()->isHidden());
  EXPECT_TRUE(frame.ToolBarShown());
}

TEST_F(SettingsCommandsTest, TheEraBoxMovesTheHeaderOnAndCoversNothing) {
  CMainFrame& frame = MakeTwoViews();
  // The same command runs twice: the first pass turns the era box on and the second off again, so
  // the layout is checked both when the date control grows and when it shrinks back.
  for (bool era : {true, false}) {
    frame.Dispatch(kCmdDateAD);
    // Geometry is read only after the pending layout events have run; before that the positions
    // could still be those of the previous state.
    QApplication::processEvents();
    for (CQFView* view : {named_, unnamed_}) {
      SCOPED_TRACE(era);
      ASSERT_EQ(view->DateControl().EraShown(), era);
      const auto* atlas = view->findChild<QWidget*>(QString::number(CQFView::kAtlasButton));
      const auto* label = view->findChild<QWidget*>(QString::number(CQFView::kSexLabel));
      const auto* sex = view->findChild<QWidget*>(QString::number(CQFView::kSexCombo));
      ASSERT_TRUE(atlas != nullptr && label != nullptr && sex != nullptr);
      // Left to right, each after the one before: date, atlas, "Пол:", the sex box; the lunar
      // day after them, or on the line below where it does not fit, covering none of them.
      EXPECT_LE(view->DateControl().geometry().right(), atlas->x());
      // QRect::right() is x + width - 1: a button at 10 with width 20 ends at 29, and a neighbour
      // that touches it starts at 30.
      EXPECT_LE(atlas->geometry().right(), label->x());
      EXPECT_LE(label->geometry().right(), sex->x());
      EXPECT_GT(sex->width(), 0);
      const QRect lunarDay = view->Table(CQFView::kLunarDay).geometry();
      EXPECT_TRUE(sex->geometry().right() < lunarDay.x() ||
                  lunarDay.y() > view->DateControl().geometry().bottom());
      // The either-or above allows two arrangements. This loop holds for both: wherever the lunar
      // day ends up, it may not overlap a header control.
      for (const QRect covered : {view->DateControl().geometry(), atlas->geometry(),
                                  label->geometry(), sex->geometry()}) {
        EXPECT_FALSE(lunarDay.intersects(covered));
      }
    }
  }
}

TEST_F(SettingsCommandsTest, ACutHeaderGivesItsWholeLineInTheToolTip) {
  MakeTwoViews();
  CQFView& view = *named_;
  CChart& chart = view.Document().Chart;
  chart.LocalMoment.Set(2000, 1, 1, 0, 0, 0, true, false);  // a Saturday of a Saturn year
  chart.ZoneMode = 0;
  chart.ZoneOffset = 3.0 / 24;
  // The date is set in the record and in its control, so both agree on the moment before the
  // refresh.
  view.DateControl().SetDate(chart.LocalMoment);
  view.Refresh(true);
  const CTableWindow& lunarDay = view.Table(CQFView::kLunarDay);
  // Read while the cell is filled, to serve as the end of the tool tip expected at the bottom.
  const std::u16string day = lunarDay.GetCellText(0, 5);
  ASSERT_FALSE(day.empty());
  auto* frame = qobject_cast<QMdiSubWindow*>(view.parentWidget());
  ASSERT_NE(frame, nullptr);
  // Wide enough for the whole line, which the equality of width and content width confirms. This
  // frame is the MDI window around the view, not the main frame.
  frame->resize(1400, frame->height());
  QApplication::processEvents();
  ASSERT_EQ(lunarDay.width(), lunarDay.ContentWidth());
  EXPECT_TRUE(lunarDay.toolTip().isEmpty());  // whole: no tip
  // Narrower than the lunar day even on a line of its own.
  frame->setMinimumSize(0, 0);
  // A widget is never made smaller than its minimum size, so with the old minimum in place the
  // narrow resize below would stop short.
  view.setMinimumSize(0, 0);
  // The difference of the two widths is the window's border. With a border of 8 and a content of
  // 300 the frame becomes 268 wide, leaving the view 260, which is 40 less than the lunar day
  // needs.
  frame->resize(frame->width() - view.width() + lunarDay.ContentWidth() - 40, frame->height());
  QApplication::processEvents();
  ASSERT_LT(lunarDay.width(), lunarDay.ContentWidth());
  EXPECT_EQ(lunarDay.toolTip().toStdU16String(),
            u"Год: Сатурн День: Сатурн Лунный день: " + day);
}

TEST_F(SettingsCommandsTest, HandMovedBodiesKeepTheirPlacesThroughRefreshes) {
  CMainFrame& frame = MakeTwoViews();
  CChart& chart = named_->Document().Chart;
  named_->SetManualPositions(true);
  // The encoded positions are compared as text, so a body moved by any of the refreshes would show
  // up if it changes the encoding at all.
  const std::u16string before = chart.EncodePositions();
  // The retrograde command comes twice, so positions are checked with the setting on and again
  // after it is switched off.
  for (int id : {kCmdFormulaOrbital, kCmdMoonRetro, kCmdMoonRetro, kCmdTypeOwnership}) {
    frame.Dispatch(id);
    EXPECT_EQ(chart.EncodePositions(), before) << id;
  }
  EXPECT_FALSE(named_->Modified());
}

TEST_F(SettingsCommandsTest, FormatCSOneShowsOrbitAndAngleThenStoresZero) {
  // Stored and read before the frame is built, so the frame starts out with the value 1, which
  // none of the format commands writes in the first test.
  platform::SettingsStore().WriteInteger(kRegFormatCS, 1);
  ReadProgramSettings();
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.CommandCheckState(kCmdFormatOrbit), kChecked);
  frame.Dispatch(kCmdFormatAngle);
  EXPECT_EQ(SettingsAsPythonReadsThem()["Format CS"], "0");
}

TEST_F(SettingsCommandsTest, NothingIsWrittenWhenTheFrameCloses) {
  CMainFrame& frame = MakeTwoViews();
  // Changes several settings first, so the file holds chosen values that a write at closing could
  // overwrite.
  for (int id : {kCmdFormatAngle, kCmdShowTables, kCmdAspectsMinor, kCmdDateAD, kCmdToolBar}) {
    frame.Dispatch(id);
  }
  const std::map<std::string, std::string> before = SettingsAsPythonReadsThem();
  frame.OnClose();
  QApplication::processEvents();
  std::map<std::string, std::string> after = SettingsAsPythonReadsThem();
  // Just these names are compared, so other entries may change on closing. Presence counts as well
  // as value: a setting no command touched must not appear because the frame was closed.
  for (const char* name : {"Format CS", "Format QF", "Show Tables", "Show Aspects", "Full Calc",
                           "Moon Retro", "Sync Move", "Solar Time", "Date AD", "Transit Town",
                           "Consize Table", "Second Ruler", "Show TBar"}) {
    EXPECT_EQ(before.contains(name), after.contains(name)) << name;
    if (before.contains(name)) {
      EXPECT_EQ(before.at(name), after.at(name)) << name;
    }
  }
}

TEST_F(SettingsCommandsTest, ANewRunStartsWithOwnershipRecords) {
  CMainFrame& frame = MakeTwoViews();
  frame.Dispatch(kCmdTypeFall);
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  // The global pointer is cleared before the frame is destroyed, so that nothing can reach a dead
  // frame through it. The views are closed already, and named_ and unnamed_ must not be used from
  // here on.
  SetMainFrame(nullptr);
  frame_.reset();
  // A second frame in the same process stands for a new run. The formula type is never stored, so
  // the choice of Fall from the first frame must not survive in memory either.
  CMainFrame& next = MakeFrame();
  EXPECT_EQ(next.CommandCheckState(kCmdTypeOwnership), kChecked);
  EXPECT_EQ(next.CommandCheckState(kCmdTypeFall), kUnchecked);
  ASSERT_NE(CurrentView(), nullptr);
  EXPECT_EQ(CurrentView()->Document().Chart.Type, kFormulaOwnership);
}

TEST_F(SettingsCommandsTest, AFailedWriteKeepsTheNewValueForTheRunWithoutAMessage) {
  testsupport::ScriptedPresenter presenter;
  CMainFrame& frame = MakeTwoViews();
  // The settings folder becomes a regular file: no value can be written any more.
  const fs::path folder = SettingsFile().parent_path();
  // With the folder gone and a file of the same name in its place, neither the folder nor the
  // settings file in it can be created again.
  fs::remove_all(folder);
  {
    // The inner block closes the stream, so the file is complete on disk before the first command
    // tries to write.
    std::ofstream blocker(folder);
    blocker << "x";
  }
  frame.Dispatch(kCmdShowTables);
  // The failed write does not undo the choice: value, check mark and open views all follow it for
  // the rest of the run.
  EXPECT_FALSE(Settings().showTables);
  EXPECT_EQ(frame.CommandCheckState(kCmdShowTables), kUnchecked);
  for (CQFView* view : {named_, unnamed_}) EXPECT_FALSE(view->Table(CQFView::kAngles).isVisible());
  frame.Dispatch(kCmdAspectsMajor);
  EXPECT_EQ(Settings().showAspects, 1);
  EXPECT_TRUE(presenter.Asked().empty());
  // Removes the blocking file, so the settings folder can be created again.
  fs::remove(folder);
}

TEST_F(SettingsCommandsTest, DefaultPlaceReadsBothZeroAsUnsetAndItsCorrection) {
  // An unset correction is the system's offset from UTC now.
  platform::LocalTime now{2026, 7, 1, 12, 0, 0, 0, 3};
  // Given in seconds, while the place holds its correction as a part of a day: two hours are 7200
  // here and 2.0 / 24 in the first case.
  now.utcOffset = 2 * 3600;
  const platform::ScopedClock clock(now);
  // Only when both coordinates are zero or empty does the built-in place apply. A single zero is a
  // real coordinate, as in the last two cases. Text is degrees and minutes: "59n57" is 59 + 57/60
  // = 59.95, and "-03:30:00" is -3.5 / 24 of a day.
  const struct {
    const char16_t* lat;
    const char16_t* lon;
    const char16_t* delta;
    double latitude;
    double longitude;
    double offset;
  } cases[] = {
      {u"", u"", u"", 55.75, 37.61666666666667, 2.0 / 24},
      {u"0", u"0", u"-03:30:00", 55.75, 37.61666666666667, -3.5 / 24},
      {u"00n00", u"30e19", u"+05:00:00", 0.0, 30.316666666666666, 5.0 / 24},
      {u"59n57", u"00e00", u"05:00:00", 59.95, 0.0, 5.0 / 24},
  };
  for (const auto& c : cases) {
    RegWriteString(kRegDefLat, c.lat);
    RegWriteString(kRegDefLon, c.lon);
    RegWriteString(kRegDefHourDelta, c.delta);
    const ChosenPlace place = ReadDefaultPlace();
    EXPECT_NEAR(place.latitude, c.latitude, 1e-9);
    EXPECT_NEAR(place.longitude, c.longitude, 1e-9);
    EXPECT_NEAR(place.zoneOffset, c.offset, 1e-12);
    EXPECT_EQ(place.zoneMode, 0);
  }
}

TEST_F(SettingsCommandsTest, DefaultZoneEntryBelowTheRuleIsAsStated) {
  // -1 is the lowest entry kept, and lower numbers read as 0. So do text that is no number and
  // 99999999999, which does not fit in 32 bits, while 2147483647, the largest that fits, is kept.
  const struct {
    const char16_t* stored;
    int mode;
  } cases[] = {
      {u"-1", -1}, {u"0", 0},           {u"7", 7},     {u"2147483647", 2147483647},
      {u"-2", 0},  {u"-2147483648", 0}, {u"seven", 0}, {u"99999999999", 0},
  };
  for (const auto& c : cases) {
    RegWriteString(kRegDefTimeIndex, c.stored);
    EXPECT_EQ(ReadDefaultPlace().zoneMode, c.mode) << platform::Utf16ToUtf8(c.stored);
    // Reading corrects the value only in the result: the stored text stays as it was.
    EXPECT_EQ(RegReadString(kRegDefTimeIndex, u""), c.stored);
  }
}

TEST_F(SettingsCommandsTest, DefaultPlaceIsWrittenInItsForms) {
  // The sign is always written, for zero too. Whole days drop out: 1.5 days are 36 hours, of which
  // 12 remain, hence "+12:00:00".
  const struct {
    double offset;
    const char* text;
  } cases[] = {
      {-3.5 / 24, "-03:30:00"}, {5.0 / 24, "+05:00:00"}, {1.5, "+12:00:00"}, {0.0, "+00:00:00"}};
  for (const auto& c : cases) {
    WriteDefaultPlace({u"Казань, Татарстан, Россия", 55.79, 49.12, 7, c.offset});
    std::map<std::string, std::string> values = SettingsAsPythonReadsThem();
    EXPECT_EQ(values["Def Hour Delta"], c.text);
    // Minutes are whole and have two digits: 0.79 of a degree is 47.4 minutes, stored as 47, and
    // 0.12 is 7.2 minutes, stored as 07.
    EXPECT_EQ(values["Def Lat"], "55n47");
    EXPECT_EQ(values["Def Lon"], "49e07");
    EXPECT_EQ(values["Def Time Index"], "7");
    // The store quotes a text with commas; its reader gives the text back.
    EXPECT_EQ(values["Def Town"], "\"Казань, Татарстан, Россия\"");
    EXPECT_EQ(RegReadString(kRegDefTown, u""), u"Казань, Татарстан, Россия");
  }
}

TEST_F(SettingsCommandsTest, ProgramLocationMovesOnlyAnUnnamedActiveRecord) {
  auto places = std::make_shared<ScriptedPlaces>();
  SetPlaceChooser(places);
  // The stored latitude is zero but the longitude is not, so this counts as a place that was set
  // and has to be offered as it stands.
  RegWriteString(kRegDefLat, u"00n00");
  RegWriteString(kRegDefLon, u"30e19");
  RegWriteString(kRegDefHourDelta, u"+05:00:00");
  RegWriteString(kRegDefTown, u"Где-то");
  RegWriteInt(kRegDefTimeIndex, 3);
  CMainFrame& frame = MakeTwoViews();
  ASSERT_TRUE(frame.IsCommandEnabled(kCmdDefaultPlace));
  const ChosenPlace kazan{u"Казань, Татарстан, Россия", 55.79, 49.12, 7, -3.5 / 24};

  // Cancelled: nothing written, nothing moved.
  const double latitude = unnamed_->Document().Chart.Latitude;
  // No answer has been scripted yet, so this first choice is a cancel. The chooser is still shown
  // the stored default, taken from the settings and not from the active record.
  frame.Dispatch(kCmdDefaultPlace);
  ASSERT_EQ(places->offered.size(), 1u);
  EXPECT_EQ(places->offered[0].place, u"Где-то");
  EXPECT_NEAR(places->offered[0].latitude, 0.0, 1e-9);
  EXPECT_NEAR(places->offered[0].longitude, 30.316666666666666, 1e-9);
  EXPECT_EQ(places->offered[0].zoneMode, 3);
  EXPECT_NEAR(places->offered[0].zoneOffset, 5.0 / 24, 1e-12);
  EXPECT_EQ(SettingsAsPythonReadsThem()["Def Town"], "Где-то");
  EXPECT_EQ(unnamed_->Document().Chart.Latitude, latitude);

  // The unnamed record is active: it moves and is modified.
  places->answer = kazan;
  frame.Dispatch(kCmdDefaultPlace);
  std::map<std::string, std::string> values = SettingsAsPythonReadsThem();
  EXPECT_EQ(values["Def Time Index"], "7");
  EXPECT_EQ(RegReadString(kRegDefTown, u""), u"Казань, Татарстан, Россия");
  EXPECT_EQ(values["Def Hour Delta"], "-03:30:00");
  EXPECT_EQ(values["Def Lat"], "55n47");
  EXPECT_EQ(values["Def Lon"], "49e07");
  const CChart& moved = unnamed_->Document().Chart;
  EXPECT_EQ(moved.Place, u"Казань, Татарстан, Россия");
  // The record gets the degrees as chosen. The store keeps only 55n47, about 55.7833, so this
  // tolerance would catch a record filled from the stored text.
  EXPECT_NEAR(moved.Latitude, 55.79, 1e-9);
  EXPECT_NEAR(moved.Longitude, 49.12, 1e-9);
  EXPECT_EQ(moved.ZoneMode, 7);
  EXPECT_NEAR(moved.ZoneOffset, -3.5 / 24, 1e-12);
  EXPECT_TRUE(unnamed_->Modified());

  // The named record is active: only the stored place changes.
  SetActiveViewIndex(0);
  // Which record is active decides whether it moves, so the switch to the named one is confirmed
  // before the command is given again.
  ASSERT_EQ(CurrentView(), named_);
  const std::u16string placeBefore = named_->Document().Chart.Place;
  const double latitudeBefore = named_->Document().Chart.Latitude;
  // Differs from the stored place, so the store shows the change while the named record can be
  // seen to keep its own.
  places->answer = ChosenPlace{u"Тула", 54.2, 37.6, 0, 0.0};
  frame.Dispatch(kCmdDefaultPlace);
  EXPECT_EQ(SettingsAsPythonReadsThem()["Def Town"], "Тула");
  EXPECT_EQ(named_->Document().Chart.Place, placeBefore);
  EXPECT_EQ(named_->Document().Chart.Latitude, latitudeBefore);
  EXPECT_FALSE(named_->Modified());

  // The new record's default place follows the store.
  unnamed_->ResetToNewRecord();
  // The earlier move had put Казань into this record. Resetting it takes the place from the store,
  // where the last choice was written although another record was active.
  EXPECT_EQ(unnamed_->Document().Chart.Place, u"Тула");

  SetPlaceChooser(nullptr);
  // Without a chooser the command has nothing to ask, so it stays disabled even when it is
  // explicitly enabled.
  frame.SetCommandEnabled(kCmdDefaultPlace, true);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdDefaultPlace));
}

}  // namespace
