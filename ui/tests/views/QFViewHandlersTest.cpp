// The record view's handlers of its header controls: date, hour, sex and the atlas button,
// and the placing of the date control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include "tests/support/PaintedPixels.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/views/CQFView.h"
#include "ui/drawing/Drawing.h"
#include "ui/views/PlaceChooser.h"
#include "ui/app/ProgramSettings.h"

namespace {

// Calls the record view's header handlers directly and checks what they leave in the chart, the
// modified flag and the neighbouring controls. HandlerView re-exports the handlers publicly, so a
// test sets a control's value first and then runs the handler itself. The fixture gives each test
// a new view inside a host widget, a scripted place chooser and a presenter that records messages.
// Controls are looked up by their numeric object names, so renaming one in the view breaks these
// lookups.
class HandlerView : public CQFView {
 public:
  using CQFView::OnAtlas;
  using CQFView::OnDateChanged;
  using CQFView::OnSexChanged;
  using CQFView::OnTimeChanged;
};

// An empty `answer` plays the cancelled choice; `calls` lets a test tell a cancelled choice from a
// chooser that was not asked.
class ScriptedChooser : public PlaceChooser {
 public:
  std::optional<ChosenPlace> Choose(QWidget*, const CChart&) override {
    ++calls;
    return answer;
  }
  std::optional<ChosenPlace> answer;
  int calls = 0;
};

// Minutes and seconds are fixed, so two moments built from the same arguments compare equal.
CDateTime Moment(int year, int month, int day, int hour, bool ad = true) {
  CDateTime moment;
  moment.Set(year, month, day, hour, 30, 0, ad, false);
  return moment;
}

class QFViewHandlers : public testing::Test {
 protected:
  void SetUp() override {
    SetPlaceChooser(chooser);
    host.resize(700, 500);
    view = new HandlerView;  // owned by host
    view->Create(&host);
  }
  // The chooser is installed through a free function, not on the view, so it would otherwise carry
  // over into later tests.
  void TearDown() override { SetPlaceChooser(nullptr); }

  // The button keeps the object name 32849 whatever it shows; the current picture is in its
  // dynamic property, which reads as 0 if it was never set.
  int AtlasPicture() const {
    return view->findChild<QToolButton*>(QStringLiteral("32849"))->property("pictureId").toInt();
  }

  std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
  testsupport::ScriptedPresenter presenter;
  // Declared after the chooser and the presenter, so the host and its view are destroyed while
  // both still exist.
  QWidget host;
  HandlerView* view = nullptr;
};

TEST_F(QFViewHandlers, DateAndSexChangesMarkTheRecord) {
  view->DateControl().SetDate(Moment(1990, 3, 4, 12));
  // Turned on beforehand so that the check below proves the handler cleared it.
  view->SetManualPositions(true);
  view->OnDateChanged();
  EXPECT_EQ(view->Document().Chart.LocalMoment, Moment(1990, 3, 4, 12));
  EXPECT_TRUE(view->Modified());
  EXPECT_FALSE(view->ManualPositions());

  view->SetModified(false);
  view->SetManualPositions(true);
  view->OnSexChanged(2);
  EXPECT_EQ(view->Document().Chart.Sex, 2);
  EXPECT_TRUE(view->Modified());
  EXPECT_FALSE(view->ManualPositions());
}

TEST_F(QFViewHandlers, HourWrapMovesTheDate) {
  struct Case {
    int before, after, day;
  };
  // A step between 23 and 0 counts as passing midnight: 23 to 0 moves 10 May to the 11th, 0 to 23
  // moves it to the 9th. A jump such as 5 to 0 stays on the same day.
  const Case kCases[] = {{23, 0, 11}, {0, 23, 9}, {0, 1, 10}, {23, 22, 10}, {5, 0, 10}};
  for (const Case& c : kCases) {
    // Placing the control supplies the hour before the change; SetDate then stands in for the
    // user's edit, with the day still the 10th until the handler runs.
    view->PlaceDateControl(Moment(2001, 5, 10, c.before));
    view->DateControl().SetDate(Moment(2001, 5, 10, c.after));
    view->OnTimeChanged();
    EXPECT_EQ(view->DateControl().Date(), Moment(2001, 5, c.day, c.after)) << c.before;
  }
}

TEST_F(QFViewHandlers, AtlasCopiesTheChosenPlace) {
  EXPECT_TRUE(view->findChild<QToolButton*>(QStringLiteral("32849"))->isEnabled());
  EXPECT_EQ(AtlasPicture(), 32849);
  CChart& chart = view->Document().Chart;
  chart.ZoneMode = 0;
  chart.ZoneOffset = 0;
  view->SetModified(false);
  view->OnAtlas();  // cancelled
  EXPECT_EQ(chooser->calls, 1);
  EXPECT_FALSE(view->Modified());

  // The zone offset is a fraction of a day: 3.0 / 24 is three hours, or 0.125.
  chooser->answer = ChosenPlace{u"Казань", 55.8, 49.1, 0, 3.0 / 24};
  view->OnAtlas();
  EXPECT_EQ(chart.Place, u"Казань");
  EXPECT_EQ(chart.Latitude, 55.8);
  EXPECT_EQ(chart.Longitude, 49.1);
  EXPECT_EQ(chart.ZoneOffset, 3.0 / 24);
  EXPECT_TRUE(view->Modified());
  EXPECT_EQ(AtlasPicture(), 32852);

  // Only the zone mode differs from the previous answer, so the picture change from 32852 to 32854
  // comes from it alone.
  chooser->answer->zoneMode = 5;
  view->OnAtlas();
  EXPECT_EQ(chart.ZoneMode, 5);
  EXPECT_EQ(AtlasPicture(), 32854);
}

TEST_F(QFViewHandlers, ARefreshInTheSameZoneLeavesTheAtlasPictureUnpainted) {
  host.show();
  CChart& chart = view->Document().Chart;
  chart.ZoneMode = 0;
  chart.ZoneOffset = 0;
  view->Refresh(true);
  // Flushes the paints left over from showing and the first refresh, so that the counter created
  // below starts with none pending.
  QApplication::processEvents();
  auto* atlas = view->findChild<QToolButton*>(QStringLiteral("32849"));
  const int picture = AtlasPicture();
  const testsupport::PaintedPixels paints(*atlas);
  view->DateControl().SetDate(Moment(1990, 3, 5, 12));
  view->Refresh(true);
  QApplication::processEvents();
  EXPECT_EQ(paints.paints, 0);
  EXPECT_EQ(AtlasPicture(), picture);
  chart.ZoneMode = 5;
  view->Refresh(true);
  QApplication::processEvents();
  EXPECT_EQ(AtlasPicture(), 32854);
  EXPECT_GE(paints.paints, 1);
}

TEST_F(QFViewHandlers, DateControlAndItsNeighboursArePlacedFromTheLabel) {
  view->PlaceDateControl(Moment(2000, 1, 1, 10));
  const QLabel* dateLabel = view->findChild<QLabel*>(QStringLiteral("1022"));
  const QWidget& date = view->DateControl();
  const int x = dateLabel->x() + dateLabel->width();
  EXPECT_EQ(date.pos(), QPoint(x, 2));
  const QRect atlas = view->findChild<QToolButton*>(QStringLiteral("32849"))->geometry();
  // x + width is the first pixel past the date control, so the button stands after a gap of two
  // pixels.
  EXPECT_EQ(atlas, QRect(x + date.width() + 2, 1, 22, 22));
  const QRect sexLabel = view->findChild<QLabel*>(QStringLiteral("1024"))->geometry();
  // QRect::right() is the last pixel inside, so + 3 also leaves a gap of two: a button at 100 to
  // 121 puts the label at 124.
  EXPECT_EQ(sexLabel, QRect(atlas.right() + 3, 4, 28, 16));
  const QRect sex = view->findChild<QComboBox*>(QStringLiteral("32850"))->geometry();
  EXPECT_EQ(sex.topLeft(), QPoint(sexLabel.right() + 1, 2));
  // Its designed width, or its own where the style needs more.
  EXPECT_EQ(sex.width(),
            std::max(36, view->findChild<QComboBox*>(QStringLiteral("32850"))->sizeHint().width()));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(QFViewHandlers, DateBeforeTheCommonEraTurnsTheEraOn) {
  Settings().dateAD = false;
  view->PlaceDateControl(Moment(100, 1, 1, 10, false));
  const auto asked = presenter.Asked();
  // Fatal, because the lines below index the first message.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            u"В формуле указана дата до н.э.\nДля неё включен режим отображения эры.");
  EXPECT_EQ(asked[0].caption, u"Velmora");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONINFORMATION);
  EXPECT_TRUE(view->DateControl().EraShown());
}

TEST_F(QFViewHandlers, ShowControlsShowsTheSpinnerOnlyWithFullCalc) {
  // isVisible() is true only when the ancestors are shown too, so the host must be on screen.
  host.show();
  const QWidget* spinner = view->findChild<QWidget*>(QStringLiteral("32820"));
  const QWidget* name = view->findChild<QWidget*>(QStringLiteral("1002"));
  ASSERT_NE(spinner, nullptr);
  struct Case {
    bool show, fullCalc, spinnerShown;
  };
  for (const Case c :
       {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    Settings().fullCalc = c.fullCalc;
    view->ShowControls(c.show);
    EXPECT_EQ(spinner->isVisible(), c.spinnerShown);
    EXPECT_EQ(name->isVisible(), c.show);
    EXPECT_EQ(view->DateControl().isVisible(), c.show);
    EXPECT_EQ(view->Table(CQFView::kLunarDay).isVisible(), c.show);
  }
  // The settings are shared by the whole program, so the changed one is put back.
  Settings().fullCalc = true;
}

TEST_F(QFViewHandlers, TheYearTableTakesTheWindowColourInPageLayoutMode) {
  auto* tabs = view->findChild<QTabBar*>(QStringLiteral("1006"));
  ASSERT_NE(tabs, nullptr);
  const CTableWindow& lunarDay = view->Table(CQFView::kLunarDay);
  EXPECT_EQ(lunarDay.Background(), ColorrefFromColour(MenuColour()));
  tabs->setCurrentIndex(CQFView::kPageLayoutMode);
  EXPECT_EQ(lunarDay.Background(), ColorrefFromColour(WindowColour()));
  tabs->setCurrentIndex(0);
  EXPECT_EQ(lunarDay.Background(), ColorrefFromColour(MenuColour()));
}

}  // namespace
