// The rules the formula strip shares between its sizing and its painting: column widths, the
// strip's width, the scroll range and the scroll requests.
#include <gtest/gtest.h>

#include <vector>

#include "astro/chart/CChart.h"
#include "astro/sky/SkyCenturies.h"
#include "ui/windows/FormulaStrip.h"

namespace {

TEST(StripColumnWidth, BlankOutsideTheTablesElseTheFormulaWidthAtLeast80) {
  struct Case {
    bool inTables;
    float ratio;
    int height;
    int width;
  };
  // The product of ratio and height is cut, not rounded: 1.499 * 200 is 299.8 and gives 299. The
  // 0.41f case depends on float precision, where the product comes out as exactly 82; in double it
  // stays just below and would be cut to 81. A negative height gives -20, which the minimum lifts
  // to 80.
  for (const Case& c : {Case{false, 3.0f, 200, 80}, Case{false, 0.1f, 200, 80},
                        Case{true, 1.5f, 200, 300}, Case{true, 1.499f, 200, 299},
                        Case{true, 0.3f, 200, 80}, Case{true, 0.41f, 200, 82},
                        Case{true, 2.0f, -10, 80}}) {
    EXPECT_EQ(StripColumnWidth(c.inTables, c.ratio, c.height), c.width)
        << c.inTables << " " << c.ratio << " " << c.height;
  }
}

TEST(StripTotalWidth, TenPixelsBetweenEveryTwoNeighbours) {
  EXPECT_EQ(StripTotalWidth({}), 0);
  // A single column totals 0 rather than its own width, so a strip with one record never gets a
  // scroll range.
  EXPECT_EQ(StripTotalWidth({300}), 0);
  // 300 + 10 + 300: the gap is counted between columns, not after the last one.
  EXPECT_EQ(StripTotalWidth({300, 300}), 610);
  EXPECT_EQ(StripTotalWidth({80, 200, 80}), 380);  // blank columns are separated too
}

TEST(StripScrollRange, ShownOnlyWhenTheClientAndItsSlackAreNarrower) {
  struct Case {
    int client;
    int total;
    int position;
    StripScroll scroll;
  };
  // The bar shows when client + slack < total: 599 + 10 = 609 is below 610. The maximum is then
  // total - client, 610 - 599 = 11, and the page is the client width. When hidden, all fields go
  // to 0, so an old position of 40 is dropped.
  for (const Case& c : {
           Case{600, 610, 0, {0, 0, 0, false}},   // 600 + 10 is not less than 610
           Case{599, 610, 0, {0, 11, 599, true}},
           Case{599, 610, 5, {5, 11, 599, true}},
           Case{599, 610, 40, {11, 11, 599, true}},  // cut to the maximum
           Case{590, 610, 40, {20, 20, 590, true}},
           Case{50, 0, 7, {0, 0, 0, false}},  // one record: total 0
           Case{800, 610, 40, {0, 0, 0, false}},
       }) {
    const StripScroll s = StripScrollRange(c.client, 10, c.total, c.position);
    EXPECT_EQ(s.Position, c.scroll.Position) << c.client << " " << c.position;
    EXPECT_EQ(s.Maximum, c.scroll.Maximum) << c.client;
    EXPECT_EQ(s.Page, c.scroll.Page) << c.client;
    EXPECT_EQ(s.Shown, c.scroll.Shown) << c.client;
  }
}

TEST(StripScrollPosition, RequestsFromTheStartTheMiddleAndTheEnd) {
  // Maximum 11 and page 4; thumb value 7.
  constexpr int kMax = 11;
  constexpr int kPage = 4;
  struct Case {
    int request;
    int from0;
    int from5;
    int fromMax;
  };
  // Results stay within 0 and the maximum: a page right from 5 gives 5 + 4 = 9, but from 11 it
  // stays at 11. Only the two thumb requests use the thumb value.
  for (const Case& c : {
           Case{kStripLineLeft, 0, 4, 10},
           Case{kStripLineRight, 1, 6, 11},
           Case{kStripPageLeft, 0, 1, 7},
           Case{kStripPageRight, 4, 9, 11},
           Case{kStripThumbPosition, 7, 7, 7},
           Case{kStripThumbTrack, 7, 7, 7},
           Case{kStripFarLeft, 0, 0, 0},
           Case{kStripFarRight, 11, 11, 11},
           Case{8, 0, 5, 11},  // end of scrolling: unchanged
           Case{-1, 0, 5, 11},
       }) {
    EXPECT_EQ(StripScrollPosition(c.request, 0, kMax, kPage, 7), c.from0) << c.request;
    EXPECT_EQ(StripScrollPosition(c.request, 5, kMax, kPage, 7), c.from5) << c.request;
    EXPECT_EQ(StripScrollPosition(c.request, kMax, kMax, kPage, 7), c.fromMax) << c.request;
  }
}

TEST(StripScrollPosition, PageEdges) {
  // The page equal to the position goes to 0; a position at maximum - page jumps to the end.
  EXPECT_EQ(StripScrollPosition(kStripPageLeft, 4, 11, 4, 0), 0);
  EXPECT_EQ(StripScrollPosition(kStripPageLeft, 5, 11, 4, 0), 1);
  // 7 + 4 reaches the maximum exactly; from 6 the same step stops at 10.
  EXPECT_EQ(StripScrollPosition(kStripPageRight, 7, 11, 4, 0), 11);
  EXPECT_EQ(StripScrollPosition(kStripPageRight, 6, 11, 4, 0), 10);
}

class CenturyRange : public testing::Test {
 protected:
  // The century index is shared global state, so it is reset before and after each test to keep
  // this range from leaking into others.
  void SetUp() override {
    SkyCenturies() = SkyCenturyIndex{};
    // Both bounds are inclusive, and a code covers its whole century: 10000 admits 2000 through
    // 2099.
    SkyCenturies().lowest = 9900;  // 1900 .. 2099
    SkyCenturies().highest = 10000;
  }
  void TearDown() override { SkyCenturies() = SkyCenturyIndex{}; }

  static CChart ChartIn(int year, bool ad = true) {
    CChart chart;
    chart.LocalMoment.Set(year, 6, 1, 12, 0, 0, ad, false);
    return chart;
  }
};

TEST_F(CenturyRange, TheYearCodeDecides) {
  EXPECT_FALSE(InCenturyTables(ChartIn(1899)));
  EXPECT_TRUE(InCenturyTables(ChartIn(1900)));
  EXPECT_TRUE(InCenturyTables(ChartIn(2099)));
  EXPECT_FALSE(InCenturyTables(ChartIn(2100)));
  // The era counts as well as the number: 1950 passes as AD but not with ad false.
  EXPECT_FALSE(InCenturyTables(ChartIn(1950, false)));
  // Overrides the fixture's range; a default index must reject even a year that was inside it.
  SkyCenturies() = SkyCenturyIndex{};  // nothing loaded
  EXPECT_FALSE(InCenturyTables(ChartIn(1950)));
}

}  // namespace
