// The record view's refresh: the chart computed from the date control and place, the formula
// and the tables, against the ephemeris peers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QThread>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <utility>

#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroTables.h"
#include "astro/viewdata/InfoTexts.h"
#include "ui/blocks/CosmogramGeometry.h"
#include "astro/aspects/VoidMoonQueries.h"
#include "astro/tests/ChartExpect.h"
#include "astro/tests/ChartFixture.h"
#include "core/text/Format.h"
#include "ui/views/CQFView.h"
#include "ui/app/ProgramSettings.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/drawing/Drawing.h"
#include "ui/views/RecordTables.h"
#include "tests/support/PoolConversion.h"
#include "tests/support/ScopedCores.h"
#include "ui/blocks/CCalendar.h"
#include "ui/drawing/SerialPaint.h"
#include "astro/archive/CSxArr.h"
#include "astro/chart/AstroNumbers.h"
#include "tests/support/ScriptedPresenter.h"

#include <QLabel>
#include <QPainter>
#include <swephexp.h>

namespace {

using charttest::Moment;

class RefreshView : public CQFView {
 public:
  using CQFView::OnDateChanged;
};

class QFViewRefresh : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    if (IsSkipped()) return;
    ResetProgramSettings();
    host.resize(800, 600);
    view = new RefreshView;  // owned by host
    view->Create(&host);
  }
  void TearDown() override {
    ResetProgramSettings();
    ChartTest::TearDown();
  }

  // Refreshes the view for `local` at Moscow with zone offset 0.
  void ShowMoment(const CDateTime& local, double latitude = 55.75, double longitude = 37.6166) {
    CChart& chart = view->Document().Chart;
    chart.ZoneMode = 0;
    chart.ZoneOffset = 0.0;
    chart.Latitude = latitude;
    chart.Longitude = longitude;
    view->DateControl().SetDate(local);
    view->Refresh(true);
  }

  std::u16string Cell(int table, int row, int column) {
    return view->Table(table).GetCellText(row, column);
  }

  QWidget host;
  RefreshView* view = nullptr;
};

// What a view shows of its chart: the chart, every table cell and the text blocks.
struct ViewShown {
  CChart chart;
  std::vector<std::u16string> cells;
  std::vector<std::u16string> texts;
};

ViewShown Shown(CQFView& view) {
  ViewShown shown{view.Document().Chart, {}, {}};
  for (int i = 0; i < CQFView::kTableCount; ++i) {
    const CTableWindow& table = view.Table(i);
    for (int row = 0; row < table.Rows(); ++row) {
      for (int column = 0; column < table.Columns(); ++column) {
        shown.cells.push_back(table.GetCellText(row, column));
      }
    }
  }
  for (int i = 0; i < CQFView::kTextCount; ++i) shown.texts.push_back(view.TextBlock(i).Text());
  return shown;
}

void ExpectSameShown(const ViewShown& want, const ViewShown& got) {
  charttest::ExpectSameChart(want.chart, got.chart);
  EXPECT_EQ(got.cells, want.cells);
  EXPECT_EQ(got.texts, want.texts);
}

// Within `margin` degrees of a multiple of `step`, so a rounding may go either way.
bool NearBoundary(double degrees, double step, double margin) {
  const double rest = std::fmod(degrees, step);
  return rest < margin || rest > step - margin;
}

struct PeerBody {
  double longitude;  // degrees
  double speed;      // degrees a day
};

// Bodies 0..13 by swetest at a UT moment, in body order.
std::vector<PeerBody> SwetestBodies(int year, int month, int day, int hour, int minute) {
  std::ostringstream command;
  command << charttest::kSwetest << " -b" << day << '.' << month << '.' << year << " -ut" << hour
          << ':' << minute << " -p0123456789tADZ -fls -head -edir" << charttest::kEpheDir
          << " 2>/dev/null";
  const std::vector<double> numbers = charttest::CommandNumbers(command.str());
  std::vector<PeerBody> bodies(kFormulaBodyCount);
  if (numbers.size() != 2 * kFormulaBodyCount) return {};
  // swetest lists Chiron before Selene.
  const int order[kFormulaBodyCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12};
  for (int i = 0; i < kFormulaBodyCount; ++i)
    bodies[order[i]] = {numbers[2 * i], numbers[2 * i + 1]};
  return bodies;
}

// Geocentric apparent ecliptic longitudes of date of the Sun to Pluto by python3-ephem.
std::vector<double> EphemLongitudes(int year, int month, int day, int hour, int minute) {
  std::ostringstream script;
  script << "d = ephem.Date('" << year << '/' << month << '/' << day << ' ' << hour << ':' << minute
         << "')\n"
         << "for b in (ephem.Sun(), ephem.Moon(), ephem.Mercury(), ephem.Venus(), ephem.Mars(),"
            " ephem.Jupiter(), ephem.Saturn(), ephem.Uranus(), ephem.Neptune(), ephem.Pluto()):\n"
            "    b.compute(d)\n"
            "    e = ephem.Ecliptic(ephem.Equatorial(b.ra, b.dec, epoch=d), epoch=d)\n"
            "    print(math.degrees(e.lon))\n";
  return charttest::EphemNumbers(script.str());
}

TEST_F(QFViewRefresh, AnglesTableAgreesWithSwetestAndEphem) {
  if (!charttest::fs::exists(charttest::kSwetest)) GTEST_SKIP() << "swetest is not installed";
  struct When {
    int year, month, day, hour, minute;
  };
  // On 2001-09-21 Venus stands at 29°54' Leo.
  const When kMoments[] = {
      {1987, 3, 21, 6, 0}, {2003, 11, 9, 18, 30}, {2024, 8, 5, 3, 10}, {2001, 9, 21, 0, 0}};
  const bool ephem = charttest::HasEphem();
  for (const When& w : kMoments) {
    SCOPED_TRACE(testing::Message() << w.year << '-' << w.month << '-' << w.day);
    ShowMoment(Moment(w.year, w.month, w.day, w.hour, w.minute));
    const std::vector<PeerBody> peer = SwetestBodies(w.year, w.month, w.day, w.hour, w.minute);
    ASSERT_EQ(peer.size(), size_t{kFormulaBodyCount});
    const std::vector<double> second =
        ephem ? EphemLongitudes(w.year, w.month, w.day, w.hour, w.minute) : std::vector<double>{};
    if (ephem) {
      ASSERT_EQ(second.size(), 10u);
    }
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      const double longitude = peer[planet].longitude;
      const int row = planet + 1;
      const bool retrograde = peer[planet].speed < 0;
      if (!NearBoundary(longitude, 30.0, 0.05)) {
        const auto sign = static_cast<char16_t>(0x91 + int(longitude / 30.0));
        EXPECT_EQ(Cell(CQFView::kAngles, row, 1), std::u16string(1, sign)) << planet;
      }
      if (!NearBoundary(longitude, 1.0, 0.05)) {
        // The whole degree within the sign: never 30.
        const int degrees = int(std::floor(std::fmod(longitude, 30.0)));
        EXPECT_EQ(Cell(CQFView::kAngles, row, 2), FormatText(u"%d°", degrees)) << planet;
      }
      EXPECT_EQ(Cell(CQFView::kAngles, row, 3).back(), retrograde ? u'R' : u' ') << planet;
      EXPECT_EQ(view->Table(CQFView::kAngles).CellAt(row, 0).Grid.TextColor,
                retrograde ? kRetrogradeColour : kDirectColour)
          << planet;
      if (planet < kLunarNode && second.size() == 10) {
        // The two libraries agree to well under a tenth of a degree.
        EXPECT_NEAR(std::remainder(second[planet] - longitude, 360.0), 0.0, 0.05) << planet;
      }
    }
  }
}

// A refresh that keeps the bodies (after a drop) keeps their retrograde marks too.
TEST_F(QFViewRefresh, ARefreshWithoutRecomputeKeepsTheRetrogradeMarks) {
  ShowMoment(Moment(2003, 11, 9, 18, 30));  // Saturn retrograde
  const CChart& chart = view->Document().Chart;
  ASSERT_TRUE(chart.Planet(kSaturn).Retrograde);
  std::vector<bool> before;
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    before.push_back(chart.Planet(planet).Retrograde);
  }
  const std::u16string saturnRow = Cell(CQFView::kAngles, kSaturn, 3);
  view->OnRefresh();
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    EXPECT_EQ(chart.Planet(planet).Retrograde, before[size_t(planet)]) << planet;
  }
  EXPECT_EQ(Cell(CQFView::kAngles, kSaturn, 3), saturnRow);
}

TEST_F(QFViewRefresh, DateInsideTheFormulaSpanKeepsItAndLeavingItFindsANewOne) {
  ShowMoment(Moment(2003, 11, 9, 18, 30));
  const CChart& chart = view->Document().Chart;
  ASSERT_TRUE(view->TablesExtended());
  const CDateTime start = chart.FormulaStart;
  const CDateTime end = chart.FormulaEnd;
  ASSERT_LT(start, end);
  const std::u16string shownStart = Cell(CQFView::kPeriod, 0, 1);
  const std::u16string total = Cell(CQFView::kScores, 6, 1);
  EXPECT_FALSE(shownStart.empty());
  EXPECT_FALSE(Cell(CQFView::kLunarDay, 0, 5).empty());

  CDateTime inside = start;
  inside.AddSpan(0, 0, 0, 0, 1, 0);
  ShowMoment(inside);
  EXPECT_EQ(chart.FormulaStart, start);
  EXPECT_EQ(chart.FormulaEnd, end);
  EXPECT_EQ(Cell(CQFView::kPeriod, 0, 1), shownStart);
  EXPECT_EQ(Cell(CQFView::kScores, 6, 1), total);  // the dignities are computed all the same
  for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
    const PlanetRec& body = chart.Planets[planet];
    EXPECT_EQ(body.Dignity, BodyDignity(planet, body.Sign)) << planet;
  }

  CDateTime outside = end;
  outside.AddSpan(0, 0, 3, 0, 0, 0);
  ShowMoment(outside);
  EXPECT_NE(chart.FormulaStart, start);
  EXPECT_LT(chart.FormulaStart, outside);
  EXPECT_GT(chart.FormulaEnd, outside);
  EXPECT_NE(Cell(CQFView::kPeriod, 0, 1), shownStart);
}

TEST_F(QFViewRefresh, WithoutFullCalcTheLunarDayAndSpanAreEmptyWithoutRecomputeTheSpan) {
  Settings().fullCalc = false;
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  EXPECT_EQ(Cell(CQFView::kLunarDay, 0, 5), u"");
  EXPECT_EQ(Cell(CQFView::kPeriod, 0, 1), u"");
  EXPECT_FALSE(Cell(CQFView::kLunarDay, 0, 1).empty());
  EXPECT_FALSE(Cell(CQFView::kYears, 1, 1).empty());

  const std::u16string sun = Cell(CQFView::kAngles, 1, 1);
  const std::u16string ruler = Cell(CQFView::kLunarDay, 0, 1);
  view->Refresh(false);
  EXPECT_FALSE(view->TablesExtended());
  EXPECT_EQ(Cell(CQFView::kLunarDay, 0, 1), ruler);  // the moment's cells stay
  EXPECT_EQ(Cell(CQFView::kYears, 1, 1), u"1987");
  EXPECT_EQ(Cell(CQFView::kAngles, 1, 1), sun);  // the bodies stay
}

TEST_F(QFViewRefresh, AfterADropTheTablesAndTextsDescribeTheChartAsItStands) {
  WithCenturyTables();
  ShowMoment(Moment(2000, 1, 1, 12, 0));
  CChart& chart = view->Document().Chart;
  ASSERT_EQ(chart.Type, kFormulaOwnership);
  ASSERT_GE(chart.SkyStateIndex, 0);
  const std::u16string lunarDay = Cell(CQFView::kLunarDay, 0, 5);
  const std::u16string ruler = Cell(CQFView::kLunarDay, 0, 1);
  ASSERT_FALSE(lunarDay.empty());
  const uint8_t was = chart.Planet(kMars).Sign;
  const std::u16string before = PlanetStatusText(chart, kMars, false);
  ASSERT_NE(before.find(SignNameLocative(was)), std::u16string::npos);

  // Mars dropped two signs on, 10 degrees in, in the wheel as shown.
  view->resize(host.size());
  host.show();
  QApplication::processEvents();
  CCosmoWnd& wheel = view->Cosmogram();
  const int side = wheel.WheelSide();
  ASSERT_GT(side, 0);
  const int sign = (was + 2) % 12;
  const QPoint target = cosmogram::WheelPoint(
      side, cosmogram::PlaceAngle(sign, 10 * std::numbers::pi / 180), cosmogram::RingRadius(3, side));
  wheel.OnPlanetMoved(kMars, target, true, 0, 0);
  ASSERT_EQ(chart.Planet(kMars).Sign, sign);
  EXPECT_EQ(Cell(CQFView::kAngles, kMars + 1, 1), std::u16string(1, char16_t(0x91 + sign)));
  EXPECT_EQ(Cell(CQFView::kLunarDay, 0, 1), ruler);
  EXPECT_EQ(Cell(CQFView::kLunarDay, 0, 5), lunarDay);
  EXPECT_EQ(Cell(CQFView::kYears, 1, 1), u"2000");
  EXPECT_EQ(Cell(CQFView::kPeriod, 0, 1), u"");  // the span was the computed formula's
  const std::u16string after = PlanetStatusText(chart, kMars, false);
  EXPECT_EQ(after.find(SignNameLocative(was)), std::u16string::npos);
  EXPECT_EQ(after.find(std::u16string(SignNameLocative(sign)) + u" с"), std::u16string::npos);
}

TEST_F(QFViewRefresh, ARefreshDrawsEachTableOnceAndShowsItsLastState) {
  SetDrawingReady(true);
  host.show();
  view->resize(800, 600);
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  for (const CDateTime& moment : {Moment(1999, 8, 11, 11, 3), Moment(2024, 12, 31, 23, 59)}) {
    std::vector<int64_t> before;
    for (int i = 0; i < CQFView::kTableCount; ++i) before.push_back(view->Table(i).RedrawCount());
    ShowMoment(moment);
    for (int i = 0; i < CQFView::kTableCount; ++i) {
      SCOPED_TRACE(i);
      CTableWindow& table = view->Table(i);
      EXPECT_EQ(table.RedrawCount(), before[size_t(i)] + 1);
      // The buffer shows the filled table: drawing it again changes no pixel.
      const QImage shown = table.BackBuffer().ArgbImage().copy();
      table.Redraw();
      EXPECT_EQ(table.BackBuffer().ArgbImage(), shown);
    }
  }
  SetDrawingReady(false);
}

TEST_F(QFViewRefresh, AViewFilledWhileHiddenDrawsEachTableOnceWhenItShows) {
  SetDrawingReady(true);
  // Filled, resized and filled again before it shows, as a new record window is.
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  view->resize(700, 500);
  ShowMoment(Moment(1999, 8, 11, 11, 3));
  for (int i = 0; i < CQFView::kTableCount; ++i) EXPECT_EQ(view->Table(i).RedrawCount(), 0) << i;
  host.show();
  QApplication::processEvents();
  for (int i = 0; i < CQFView::kTableCount; ++i) {
    SCOPED_TRACE(i);
    CTableWindow& table = view->Table(i);
    EXPECT_EQ(table.RedrawCount(), 1);
    // The buffer shows the last filling: drawing it again changes no pixel.
    const QImage shown = table.BackBuffer().ArgbImage().copy();
    table.Redraw();
    EXPECT_EQ(table.RedrawCount(), 2);
    EXPECT_EQ(table.BackBuffer().ArgbImage(), shown);
  }
  SetDrawingReady(false);
}

// Counts the paint events that reach one widget itself.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
  ~PaintCount() override { widget_.removeEventFilter(this); }
  PaintCount(const PaintCount&) = delete;
  PaintCount& operator=(const PaintCount&) = delete;
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget& widget_;
};

TEST_F(QFViewRefresh, ARefreshPaintsEachBlockOnceWhereTheLayoutLeavesIt) {
  SetDrawingReady(true);
  host.show();
  view->resize(800, 600);
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  QApplication::processEvents();
  std::vector<std::unique_ptr<PaintCount>> counts;
  counts.push_back(std::make_unique<PaintCount>(view->Cosmogram()));
  counts.push_back(std::make_unique<PaintCount>(view->FormulaWindow()));
  for (int i = 0; i < CQFView::kTableCount; ++i) {
    counts.push_back(std::make_unique<PaintCount>(view->Table(i)));
  }
  // Formulas of other shapes, so that the blocks move and change size.
  for (const CDateTime& moment :
       {Moment(1999, 8, 11, 11, 3), Moment(2024, 12, 31, 23, 59), Moment(1961, 4, 12, 9, 7)}) {
    const QRect formulaBefore = view->FormulaWindow().geometry();
    for (auto& count : counts) count->paints = 0;
    ShowMoment(moment);
    QApplication::processEvents();
    SCOPED_TRACE(formulaBefore == view->FormulaWindow().geometry() ? "unmoved" : "moved");
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i]->paints, 1) << i;
  }
  SetDrawingReady(false);
}

TEST_F(QFViewRefresh, TheFormulaAndCosmogramDrawnSideBySideAreTheirOwnDrawings) {
  SetDrawingReady(true);
  host.show();
  view->resize(800, 600);
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  QApplication::processEvents();
  for (const CDateTime& moment :
       {Moment(1987, 3, 22, 6, 0), Moment(1999, 8, 11, 11, 3), Moment(2024, 12, 31, 23, 59)}) {
    ShowMoment(moment);
    QApplication::processEvents();  // both drawn by the first one's paint
    const QImage formula = view->FormulaWindow().BackBuffer().ArgbImage().copy();
    const QImage cosmogram = view->Cosmogram().BackBuffer().ArgbImage().copy();
    // Each drawn again by its own paint.
    view->FormulaWindow().DropDrawnAhead();
    view->Cosmogram().DropDrawnAhead();
    view->FormulaWindow().repaint();
    view->Cosmogram().repaint();
    EXPECT_TRUE(formula == view->FormulaWindow().BackBuffer().ArgbImage());
    EXPECT_TRUE(cosmogram == view->Cosmogram().BackBuffer().ArgbImage());
    EXPECT_FALSE(formula.isNull());
  }
  SetDrawingReady(false);
}

// Up in the day field of the view's date control, and everything it changes painted.
void StepADay(CQFView& view) {
  QLineEdit* day = view.DateControl().FieldEdit(CCalendar::kDay);
  day->setFocus();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(day, &up);
  QApplication::processEvents();
}

// What the view's blocks show: the formula, the cosmogram and every table.
std::vector<QImage> BlockPictures(CQFView& view) {
  std::vector<QImage> pictures{view.FormulaWindow().grab().toImage(),
                               view.Cosmogram().grab().toImage()};
  for (int i = 0; i < CQFView::kTableCount; ++i) {
    pictures.push_back(view.Table(i).grab().toImage());
  }
  return pictures;
}

// Long enough for any conversion to end on a loaded machine: a bound on a hang, not a speed.
constexpr int kHang = 20000;

TEST_F(QFViewRefresh, ADateStepNeverTakesThePoolsLastThreadWhileTheToolkitWaitsForIt) {
  SetDrawingReady(true);
  host.show();
  view->resize(800, 600);
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  QApplication::processEvents();
  // On two cores the pool has as many threads as a step paints side by side; on all of them it
  // is cut to the one a serial paint would take.
  for (const auto& [cores, poolThreads] : {std::pair{2, 2}, std::pair{0, 1}}) {
    SCOPED_TRACE(cores);
    const testsupport::ScopedCores pinned(cores);
    const testsupport::ScopedPoolThreads pool(poolThreads);
    for (int step = 0; step < 2; ++step) {
      const int64_t before = PaintsOnPaintThreads();
      testsupport::PoolConversion during;
      StepADay(*view);
      if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(PaintsOnPaintThreads(), before);
      }
      EXPECT_TRUE(during.EndsWithin(kHang));
      testsupport::PoolConversion afterwards;  // with the paint threads idle
      EXPECT_TRUE(afterwards.EndsWithin(kHang));
    }
  }
  SetDrawingReady(false);
}

TEST_F(QFViewRefresh, ADateStepOnOneCorePaintsWhatItPaintsOnMany) {
  SetDrawingReady(true);
  host.show();
  view->resize(800, 600);
  const CDateTime moment = Moment(1999, 8, 11, 11, 3);
  ShowMoment(moment);
  QApplication::processEvents();
  StepADay(*view);
  const CDateTime stepped = view->DateControl().Date();
  const std::vector<QImage> many = BlockPictures(*view);
  ShowMoment(moment);
  QApplication::processEvents();
  {
    const testsupport::ScopedCores one(1);
    ASSERT_EQ(QThread::idealThreadCount(), 1);
    const int64_t before = PaintsOnPaintThreads();
    StepADay(*view);
    EXPECT_EQ(view->DateControl().Date().GetRaw(), stepped.GetRaw());
    EXPECT_TRUE(BlockPictures(*view) == many);
    // Painted here, on the one core's thread.
    EXPECT_EQ(PaintsOnPaintThreads(), before);
  }
  EXPECT_GT(stepped.GetRaw(), moment.GetRaw());
  SetDrawingReady(false);
}

TEST_F(QFViewRefresh, ANewFormulaTypeShowsWhatAFreshComputationShows) {
  // A second view through the same types and changes, each of its refreshes computed from
  // scratch: an empty period of its own puts the moment outside, so nothing kept serves it.
  QWidget otherHost;
  auto* other = new RefreshView;  // owned by otherHost
  other->Create(&otherHost);
  std::int64_t emptyPeriod = 0;
  const auto fresh = [&] {
    CChart& chart = other->Document().Chart;
    chart.FormulaStart = chart.FormulaEnd = CDateTime(++emptyPeriod);
  };
  const auto switchTo = [&](int type) {
    for (CQFView* each : {static_cast<CQFView*>(view), static_cast<CQFView*>(other)}) {
      if (each == other) fresh();
      each->Document().Chart.Type = type;
      each->RefreshForNewType();
      EXPECT_TRUE(each->RefreshPending());  // the views are out of sight
      each->RefreshIfPending();
    }
  };
  const CDateTime moment = Moment(1987, 3, 21, 6, 0);
  ShowMoment(moment);
  std::swap(view, other);
  ShowMoment(moment);
  std::swap(view, other);
  const ViewShown first = Shown(*view);
  for (int type : {kFormulaFall, kFormulaSeptener, kFormulaExaltation, kFormulaExile}) {
    SCOPED_TRACE(type);
    switchTo(type);
    ExpectSameShown(Shown(*other), Shown(*view));
  }
  switchTo(kFormulaOwnership);
  ExpectSameShown(first, Shown(*view));
  ExpectSameShown(Shown(*other), Shown(*view));

  // What changed behind the view's back is computed again with the next type (the zone and the
  // engine's options, whose change keeps a span the moment has not left, in the engine's test).
  struct Change {
    const char* what;
    std::function<void(CQFView&)> make;
  };
  const Change changes[] = {
      {"moment",
       [](CQFView& each) {
         const QSignalBlocker quiet(each.DateControl());
         each.DateControl().SetDate(Moment(1999, 8, 11, 11, 3));
       }},
      {"place", [](CQFView& each) { each.Document().Chart.Latitude = 59.95; }},
      {"void Moon", [](CQFView&) { Settings().moonRetro = true; }},
  };
  int type = kFormulaOwnership;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const ViewShown before = Shown(*view);
    change.make(*view);
    change.make(*other);
    type = type == kFormulaOwnership ? kFormulaFall : kFormulaOwnership;
    switchTo(type);
    ExpectSameShown(Shown(*other), Shown(*view));
    if (std::string_view(change.what) != "void Moon") {
      EXPECT_NE(Shown(*view).cells, before.cells);
    }
  }
}

TEST_F(QFViewRefresh, OnlyAPlaceWithBothCoordinatesZeroIsMovedToTheDefault) {
  struct Case {
    double latitude, longitude, expectLatitude, expectLongitude;
  };
  const Case kCases[] = {
      {0.0, 0.0, 55.75, 37.61666666666667}, {0.0, 20.5, 0.0, 20.5}, {-33.9, 0.0, -33.9, 0.0}};
  for (const Case& c : kCases) {
    ShowMoment(Moment(2000, 1, 1, 12), c.latitude, c.longitude);
    EXPECT_DOUBLE_EQ(view->Document().Chart.Latitude, c.expectLatitude);
    EXPECT_DOUBLE_EQ(view->Document().Chart.Longitude, c.expectLongitude);
  }
}

TEST_F(QFViewRefresh, MoonRetroShowsAVoidMoonLikeARetrogradeBody) {
  CDateTime moment = Moment(2000, 3, 1, 0);
  CDateTime start(0), end(0);
  int hours = 0;
  while (!IsMoonVoidOfCourse(moment, 0.0, start, end) && hours < 24 * 10) {
    moment.AddSpan(0, 0, 0, 1, 0, 0);
    ++hours;
  }
  ASSERT_TRUE(IsMoonVoidOfCourse(moment, 0.0, start, end));
  ShowMoment(moment);
  const int moonRow = kMoon + 1;
  EXPECT_EQ(Cell(CQFView::kAngles, moonRow, 3).back(), u' ');
  Settings().moonRetro = true;
  ShowMoment(moment);
  EXPECT_TRUE(view->Document().Chart.MoonVoid);
  EXPECT_EQ(Cell(CQFView::kAngles, moonRow, 3).back(), u'R');
  EXPECT_EQ(view->Table(CQFView::kAngles).CellAt(moonRow, 0).Grid.TextColor, kRetrogradeColour);
}

TEST_F(QFViewRefresh, ANotificationDuringARefreshComputesNothingMore) {
  auto* sex = view->findChild<QComboBox*>(QStringLiteral("32850"));
  ASSERT_NE(sex, nullptr);
  const CDateTime first = Moment(1999, 8, 11, 11);
  const CDateTime second = Moment(1975, 2, 3, 4);
  view->Document().Chart.Sex = 2;
  int notified = 0;
  QObject::connect(sex, &QComboBox::currentIndexChanged, [&] {
    ++notified;
    view->DateControl().SetDateNotify(second);
  });
  ShowMoment(first);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(view->DateControl().Date(), second);
  EXPECT_EQ(view->Document().Chart.LocalMoment, first);
}

TEST_F(QFViewRefresh, OnRefreshKeepsTheBodiesOfAnOwnershipFormula) {
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  view->SetModified(false);
  view->OnRefresh();
  EXPECT_TRUE(view->Modified());
  EXPECT_FALSE(view->TablesExtended());
  view->Document().Chart.Type = kFormulaExile;
  view->OnRefresh();
  EXPECT_TRUE(view->TablesExtended());
}

TEST_F(QFViewRefresh, APositionTextPlacesTheBodiesOfAnOwnershipRecord) {
  ShowMoment(Moment(1987, 3, 21, 6, 0));
  CChart& chart = view->Document().Chart;
  chart.Planets[kSun].Row = chart.LevelCount + 1;  // moved below the formula
  const std::u16string positions = chart.EncodePositions();
  view->SetManualPositions(false);
  view->Refresh(true, positions);
  EXPECT_TRUE(view->ManualPositions());
  EXPECT_EQ(chart.EncodePositions(), positions);

  chart.Type = kFormulaExile;
  view->SetManualPositions(false);
  view->Refresh(true, positions);
  EXPECT_FALSE(view->ManualPositions());
}

// `draw` on a white image of 480 × 360 pixels, as a printed page, a picture or a report draws
// a block.
QImage DrawnOnWhite(const std::function<void(QPainter&, int width, int height)>& draw) {
  QImage image(480, 360, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  draw(painter, image.width(), image.height());
  return image;
}

// With a damaged planets' file and no sound copy the view says that the chart cannot be
// computed in place of the formula and the wheel, and shows no place of 0 degrees; so do the
// formula and the wheel drawn for the page, a picture or a report. A sound file put in its place
// gives the chart back.
TEST_F(QFViewRefresh, AChartThatCannotBeComputedShowsTheNoticeAndNoPlaces) {
  const charttest::fs::path ephe = program_ / "EPHE";
  charttest::fs::remove(ephe);  // the link to the system's files
  charttest::fs::create_directory(ephe);
  for (const char* name : {"semo_18.se1", "seas_18.se1", "seorbel.txt"}) {
    charttest::fs::copy_file(charttest::fs::path(charttest::kEpheDir) / name, ephe / name);
  }
  const datafiletest::Bytes planets =
      filetest::ReadBytes(charttest::fs::path(charttest::kEpheDir) / "sepl_18.se1");
  filetest::WriteBytes(ephe / "sepl_18.se1", datafiletest::Bytes(planets.size(), 0));
  OpenArchive(CSxArr::Instance(), {{u"EPHE\\sepl_18.se1",
                                    datafiletest::Bytes(planets.begin(), planets.begin() + 100000)}});
  swe_close();
  SetUpEphemerisFiles();
  testsupport::ScriptedPresenter presenter;
  ShowMoment(Moment(2026, 6, 1, 9, 0));
  ASSERT_NE(view->ChartNotice(), nullptr);
  EXPECT_FALSE(view->ChartNotice()->isHidden());
  EXPECT_EQ(view->ChartNotice()->text().toStdU16String(), kUncomputedText);
  EXPECT_TRUE(view->FormulaWindow().isHidden());
  EXPECT_TRUE(view->Cosmogram().isHidden());
  const uint32_t uncomputed = view->Document().Chart.UncomputedBodies;
  EXPECT_NE(uncomputed & (1u << kSun), 0u);
  // A body the Moon's file alone gives keeps its place; every other has none.
  for (int planet = 0; planet <= kFortune; ++planet) {
    if (planet < kFortune && (uncomputed & (1u << planet)) == 0) continue;
    EXPECT_EQ(Cell(CQFView::kAngles, planet + 1, 2), u"—") << planet;
    EXPECT_EQ(Cell(CQFView::kAngles, planet + 1, 1), u"") << planet;
  }
  EXPECT_EQ(Cell(CQFView::kLunarDay, 0, 5), u"");
  EXPECT_EQ(presenter.Asked().size(), 1u);
  const QImage notice = DrawnOnWhite([this](QPainter& painter, int width, int height) {
    DrawUncomputedNotice(painter, QRect(0, 0, width, height), view->Document().Chart);
  });
  const auto formula = [this](QPainter& painter, int width, int height) {
    view->FormulaWindow().DrawTo(painter, width, height);
  };
  const auto wheel = [this](QPainter& painter, int width, int height) {
    view->Cosmogram().DrawTo(painter, width, height);
  };
  EXPECT_TRUE(DrawnOnWhite(formula) == notice);
  EXPECT_TRUE(DrawnOnWhite(wheel) == notice);

  filetest::WriteBytes(ephe / "sepl_18.se1", planets);
  ShowMoment(Moment(2026, 6, 1, 9, 0));
  EXPECT_EQ(view->Document().Chart.UncomputedBodies, 0u);
  EXPECT_TRUE(view->ChartNotice()->isHidden());
  EXPECT_FALSE(view->FormulaWindow().isHidden());
  EXPECT_FALSE(DrawnOnWhite(formula) == notice);
  EXPECT_FALSE(DrawnOnWhite(wheel) == notice);
  EXPECT_EQ(Cell(CQFView::kAngles, kSun + 1, 2), FormatText(u"%d°", WholeDegrees(
                                                                view->Document().Chart.Planets[kSun].PosRad)));
  swe_close();
  CSxArr::Instance().Close();
}

}  // namespace
