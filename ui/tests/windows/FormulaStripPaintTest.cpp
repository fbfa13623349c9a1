// The painting of a formula strip: columns, the blank column outside the century tables, the
// separators in the gaps, the captions, and the columns following the scroll exactly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "astro/records/CPersonRecord.h"
#include "astro/sky/SkyCenturies.h"
#include "ui/views/RecordCaption.h"
#include "ui/windows/CQFWndInfo.h"
#include "ui/windows/FormulaStrip.h"

namespace {

CPersonRecord RecordOf(int year, int step) {
  CPersonRecord record;
  record.Chart.Name = u"Имя";
  record.Chart.Place = u"Москва";
  record.Chart.LocalMoment.Set(year, 3, 14, 10, 30, 0, true, false);
  for (int planet = 0; planet < 15; ++planet) {
    record.Chart.Planet(planet).Sign = uint8_t((planet * step) % 12);
  }
  return record;
}

class FormulaStripPaintTest : public testing::Test {
 protected:
  void SetUp() override {
    SkyCenturies() = SkyCenturyIndex{};
    SkyCenturies().lowest = 9900;  // 1900 .. 2099
    SkyCenturies().highest = 10000;
    parent_.resize(1000, 300);
    info_.Create(&parent_);
    info_.resize(1000, 300);
    parent_.show();
  }
  void TearDown() override { SkyCenturies() = SkyCenturyIndex{}; }

  QColor Pixel(int x, int y) { return info_.BackBuffer().Image().pixelColor(x, y); }

  // Whether the caption band of the column at `left`, `width` pixels wide, holds text.
  bool HasCaption(int left, int width) {
    for (int y = 0; y < 45; ++y) {
      for (int x = std::max(left + 5, 0); x < std::min(left + width, 1000); ++x) {
        if (Pixel(x, y) != info_.Background()) return true;
      }
    }
    return false;
  }

  QWidget parent_;
  CQFWndInfo info_;
};

TEST_F(FormulaStripPaintTest, ColumnsBlankColumnsAndSeparators) {
  info_.Records() = {RecordOf(1980, 5), RecordOf(1700, 5), RecordOf(1990, 7)};
  const int first = info_.AttachColumn(info_.Records()[0], 300);
  info_.DetachColumn();
  info_.PaintStrip();
  const QColor background = info_.Background();
  // Column 0: the white formula surface below the 50-pixel band.
  EXPECT_EQ(Pixel(1, 51), QColor(Qt::white));
  EXPECT_EQ(Pixel(first - 1, 60), QColor(Qt::white));
  EXPECT_EQ(Pixel(first / 2, 49), background);
  EXPECT_TRUE(HasCaption(0, first));
  // The gap: background, the separator at x + 3 .. x + 6, background.
  EXPECT_EQ(Pixel(first + 1, 150), background);
  EXPECT_EQ(Pixel(first + 3, 150), info_.TextColour());
  EXPECT_EQ(Pixel(first + 6, 150), info_.TextColour());
  EXPECT_EQ(Pixel(first + 8, 150), background);
  // Column 1 lies outside the tables: 80 blank pixels with its captions.
  const int blank = first + kStripGap;
  EXPECT_EQ(Pixel(blank + 40, 150), background);
  EXPECT_TRUE(HasCaption(blank, 80));
  // Column 2 after the next gap.
  const int third = blank + 80 + kStripGap;
  EXPECT_EQ(Pixel(third - 10 + 4, 150), info_.TextColour());
  EXPECT_EQ(Pixel(third + 1, 51), QColor(Qt::white));
  EXPECT_EQ(info_.FormulaWindow().Document(), nullptr);  // nothing stays attached
}

TEST_F(FormulaStripPaintTest, ScrolledColumnsMoveExactlyByTheScroll) {
  for (int i = 0; i < 6; ++i) info_.Records().push_back(RecordOf(1950 + i, 5 + i % 3));
  std::vector<int> columns;
  for (const CPersonRecord& record : info_.Records()) columns.push_back(info_.AttachColumn(record, 300));
  info_.DetachColumn();
  info_.resize(400, 300);
  ASSERT_GT(info_.ScrollMaximum(), columns[0] + 20);
  // The separator before column 2 at every scroll position that shows it.
  const int separator = columns[0] + kStripGap + columns[1];
  for (int position : {0, 7, columns[0] - 1, columns[0] + 15}) {
    info_.OnHScroll(kStripThumbPosition, position);
    ASSERT_EQ(info_.ScrollPosition(), position);
    info_.PaintStrip();
    const int x = separator - position;
    if (x + 6 < 400 && x >= 0) {
      EXPECT_EQ(Pixel(x + 4, 150), info_.TextColour()) << position;
      EXPECT_EQ(Pixel(x + 1, 150), info_.Background()) << position;
    }
  }
}

TEST_F(FormulaStripPaintTest, ACaptionTooLongForItsColumnIsElidedWithTheWholeLineInATip) {
  // Outside the tables a column is 80 pixels wide: the long name and place do not fit.
  CPersonRecord record = RecordOf(1700, 5);
  record.Chart.Name = u"Александра Константиновна Преображенская";
  record.Chart.Place = u"Петропавловск-Камчатский";
  info_.Records() = {RecordOf(1990, 7), record};
  const int first = info_.AttachColumn(info_.Records()[0], 300);
  info_.DetachColumn();
  info_.PaintStrip();
  const ToolTipRegions& tips = info_.CaptionTips();
  const int left = first + kStripGap + 5;
  for (int line : {0, 2}) {
    const QPoint inside(left + 10, 15 * line + 7);
    ASSERT_TRUE(tips.TextAt(inside).has_value()) << line;
    EXPECT_EQ(tips.TextAt(inside)->toStdU16String(),
              line == 0 ? record.Chart.Name : PlaceLineText(record.Chart)) << line;
  }
  // The short name of the first column is whole: no tip.
  EXPECT_FALSE(tips.TextAt(QPoint(10, 7)).has_value());
  // Through the window's tool tip event.
  const QPoint inside(left + 10, 7);
  QHelpEvent help(QEvent::ToolTip, inside, info_.mapToGlobal(inside));
  QApplication::sendEvent(&info_, &help);
  EXPECT_EQ(QToolTip::text().toStdU16String(), record.Chart.Name);
  QToolTip::hideText();
}

TEST_F(FormulaStripPaintTest, WithoutRecordsOnlyTheBackground) {
  info_.PaintStrip();
  const QImage& image = info_.BackBuffer().Image();
  for (int y = 0; y < image.height(); y += 37) {
    for (int x = 0; x < image.width(); x += 41) ASSERT_EQ(image.pixelColor(x, y), info_.Background());
  }
}

}  // namespace
