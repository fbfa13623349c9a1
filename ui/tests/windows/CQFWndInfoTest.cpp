// The formula information window: creation, sizing from the records' formulas, the scroll
// range and the scroll requests.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "astro/formula/CChartDoc.h"
#include "astro/records/CPersonRecord.h"
#include "astro/sky/SkyCenturies.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/drawing/Drawing.h"
#include "ui/windows/CQFWndInfo.h"
#include "ui/windows/FormulaStrip.h"

namespace {

// A record of `year` whose bodies stand in signs spread by `step`.
CPersonRecord RecordOf(int year, int step) {
  CPersonRecord record;
  record.Chart.LocalMoment.Set(year, 3, 14, 10, 30, 0, true, false);
  for (int planet = 0; planet < 15; ++planet) {
    // Steps 5, 7 and 11 share no factor with 12, so the first twelve bodies stand in twelve
    // different signs: step 5 gives 0, 5, 10, 3 and so on. Step 3 uses only the signs 0, 3, 6 and
    // 9.
    record.Chart.Planet(planet).Sign = uint8_t((planet * step) % 12);
  }
  return record;
}

// The column width of `record` computed on a formula window of its own.
int ExpectedColumn(const CPersonRecord& record, int clientHeight) {
  // The document is declared before the window that points to it, so the window is destroyed
  // first.
  CChartDoc doc;
  doc.Chart = record.Chart;
  doc.BuildFormula();
  CQFWnd window;
  window.SetDocument(&doc);
  // Of the client height, 66 pixels are not the formula's: 300 leaves 234, the height the sizing
  // test expects. A ratio of 0.5 then gives 117, and 0.3 gives 70, which is raised to 80.
  return std::max(80, int(window.AspectRatio() * float(clientHeight - 66)));
}

// Tests fill Records() and then resize, because the resize is what measures the columns and sets
// the bar, range and position. Assigning records alone is not relied on to update any of these.
class QFWndInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    // The century index is shared by the whole process. It is cleared before the two limits are
    // set and again in TearDown, so no test inherits another's range.
    SkyCenturies() = SkyCenturyIndex{};
    SkyCenturies().lowest = 9900;  // 1900 .. 2099
    SkyCenturies().highest = 10000;
    parent_.resize(1200, 500);
    info_.Create(&parent_);
    parent_.show();
  }
  void TearDown() override { SkyCenturies() = SkyCenturyIndex{}; }

  // Asks for the bar's own hidden flag. isVisible() would also depend on the bar's ancestors being
  // shown.
  bool BarShown() const { return !info_.ScrollBar()->isHidden(); }

  QWidget parent_;
  CQFWndInfo info_;
};

TEST_F(QFWndInfoTest, CreationLeavesTheFormulaWindowHiddenAndTheStateClear) {
  EXPECT_EQ(info_.FormulaWindow().parentWidget(), &info_);
  EXPECT_TRUE(info_.FormulaWindow().isHidden());
  EXPECT_EQ(info_.FormulaWindow().Document(), nullptr);
  EXPECT_FALSE(info_.Flag());
  EXPECT_EQ(info_.ScrollPosition(), 0);
  EXPECT_EQ(info_.ScrollMaximum(), 0);
  EXPECT_EQ(info_.PageWidth(), 0);
  EXPECT_TRUE(info_.Records().empty());
  EXPECT_EQ(info_.TextColour(), QColor(255, 255, 255));
  EXPECT_EQ(info_.Background(), MenuColour());
  EXPECT_EQ(info_.CaptionFont().family(), QStringLiteral("Tahoma"));
  EXPECT_DOUBLE_EQ(info_.CaptionFont().pointSizeF(), 8.0);
  EXPECT_TRUE(info_.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(QFWndInfoTest, SizingMovesTheBufferAndTheFormulaWindowAndClearsItsChart) {
  CChartDoc doc;
  // The document is local and dies before info_, so the pointer attached here must be gone after
  // the resize.
  info_.FormulaWindow().SetDocument(&doc);
  info_.resize(700, 300);
  EXPECT_EQ(info_.BackBuffer().Width(), 700);
  EXPECT_EQ(info_.BackBuffer().Height(), 300);
  EXPECT_EQ(info_.FormulaWindow().geometry(), QRect(0, 50, 700, 234));
  EXPECT_EQ(info_.FormulaWindow().Document(), nullptr);
  EXPECT_TRUE(info_.FormulaWindow().isHidden());
}

TEST_F(QFWndInfoTest, OneRecordNeverScrolls) {
  info_.Records().push_back(RecordOf(1980, 5));
  // Widths of 50 and 20 are below the 80 pixels a column takes at least, and still no bar appears
  // for a single record.
  for (int width : {50, 20, 600}) {
    info_.resize(width, 300);
    EXPECT_FALSE(BarShown()) << width;
    EXPECT_EQ(info_.ScrollMaximum(), 0) << width;
    EXPECT_EQ(info_.PageWidth(), 0) << width;
  }
}

TEST_F(QFWndInfoTest, TheRangeFollowsTheColumnsOfTheFormulas) {
  const CPersonRecord first = RecordOf(1980, 5);
  const CPersonRecord second = RecordOf(1975, 7);
  info_.Records() = {first, second};
  // The 10 is the gap between the two columns.
  const int total = ExpectedColumn(first, 300) + ExpectedColumn(second, 300) + 10;
  ASSERT_GT(total, 200);

  // Exactly the two columns without their gap still counts as fitting. One pixel less brings the
  // bar, and its range then includes the gap: total - (total - 11) = 11.
  info_.resize(total - 10, 300);
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(info_.ScrollMaximum(), 0);

  info_.resize(total - 11, 300);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(info_.PageWidth(), total - 11);
  EXPECT_EQ(info_.ScrollMaximum(), 11);
  EXPECT_EQ(info_.ScrollBar()->maximum(), 11);
  EXPECT_TRUE(info_.ScrollBar()->isEnabled());
  EXPECT_EQ(info_.FormulaWindow().Document(), nullptr);  // nothing stays attached
}

TEST_F(QFWndInfoTest, ARecordOutsideTheCenturyTablesTakes80Pixels) {
  const CPersonRecord inside = RecordOf(1980, 5);
  info_.Records() = {inside, RecordOf(1700, 5), RecordOf(2300, 3)};
  // The years 1700 and 2300 lie outside 1900 to 2099, so their columns take the least width of 80,
  // and three columns have two gaps of 10.
  const int total = ExpectedColumn(inside, 300) + 80 + 80 + 20;
  info_.resize(total - 40, 300);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(info_.ScrollMaximum(), 40);
  EXPECT_EQ(info_.AttachColumn(info_.Records()[1], 300), 80);
  EXPECT_EQ(info_.FormulaWindow().Document(), nullptr);
}

TEST_F(QFWndInfoTest, ShrinkingCutsThePositionAndHidingClearsTheState) {
  info_.Records() = {RecordOf(1980, 5), RecordOf(1975, 7), RecordOf(1990, 11)};
  info_.resize(100, 300);
  const int maximum = info_.ScrollMaximum();
  // Leaves room for the later drop of 30, so the cut position is still above zero and differs from
  // a cleared one.
  ASSERT_GT(maximum, 50);
  info_.OnHScroll(kStripFarRight, 0);
  EXPECT_EQ(info_.ScrollPosition(), maximum);
  EXPECT_EQ(info_.ScrollBar()->value(), maximum);

  info_.resize(130, 300);  // the maximum falls by 30
  EXPECT_EQ(info_.ScrollMaximum(), maximum - 30);
  // The position stood at the old end, so it has to come down with the maximum.
  EXPECT_EQ(info_.ScrollPosition(), maximum - 30);
  EXPECT_EQ(info_.ScrollBar()->value(), maximum - 30);

  info_.resize(4000, 300);
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(info_.ScrollPosition(), 0);
  EXPECT_EQ(info_.ScrollMaximum(), 0);
  EXPECT_EQ(info_.PageWidth(), 0);
}

TEST_F(QFWndInfoTest, ScrollRequestsMoveThePositionAndTheBar) {
  info_.Records() = {RecordOf(1980, 5), RecordOf(1975, 7), RecordOf(1990, 11)};
  info_.resize(100, 300);
  const int maximum = info_.ScrollMaximum();
  info_.OnHScroll(kStripLineRight, 0);
  EXPECT_EQ(info_.ScrollPosition(), 1);
  info_.OnHScroll(kStripPageRight, 0);
  // A page is the client width, 100, so 1 + 100 = 101 unless the range ends earlier.
  EXPECT_EQ(info_.ScrollPosition(), std::min(101, maximum));
  info_.OnHScroll(kStripThumbTrack, 17);
  EXPECT_EQ(info_.ScrollPosition(), 17);
  EXPECT_EQ(info_.ScrollBar()->value(), 17);
  info_.OnHScroll(kStripPageLeft, 0);
  // From 17, a page of 100 to the left would go below zero, and the position stops at 0. The line
  // step after it stays there too.
  EXPECT_EQ(info_.ScrollPosition(), 0);
  info_.OnHScroll(kStripLineLeft, 0);
  EXPECT_EQ(info_.ScrollPosition(), 0);

  // The bar's own actions arrive as the same requests.
  info_.ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(info_.ScrollPosition(), maximum);
  info_.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(info_.ScrollPosition(), maximum - 1);
  EXPECT_EQ(info_.ScrollBar()->value(), maximum - 1);
  info_.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(info_.ScrollPosition(), std::max(0, maximum - 1 - 100));
  EXPECT_EQ(info_.ScrollBar()->value(), info_.ScrollPosition());
}

}  // namespace
