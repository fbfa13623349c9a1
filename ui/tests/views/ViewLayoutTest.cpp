// The arithmetic of the record view's mode layouts and its page picture.
#include <gtest/gtest.h>

#include "ui/views/ViewLayout.h"

namespace {

// Checks the layout arithmetic as pure functions, with no window shown. The first two tests feed
// Input's mode requests to LayoutModes and compare whole rectangles, which At builds from a corner
// and a size because PageRect stores right and bottom edges. The remaining tests call
// LayoutPageGeometry and check how paper, margins and view size turn into a centred page.
// Fractions are cut rather than rounded, so many expected numbers sit one below the rounded value.
PageRect At(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// Builds a request that differs from case to case only in mode, size and ratio. The content top
// stays at 50, which is why the expected rectangles start at y = 50.
ModeLayoutInput Input(int mode, int clientWidth, int h, double ratio) {
  ModeLayoutInput in;
  in.mode = mode;
  in.clientWidth = clientWidth;
  in.contentTop = 50;
  in.availableHeight = h;
  in.formulaRatio = ratio;
  // Each table is 200 wide, hence the 200 in W. The heights add up to 400 for the first two tables
  // and 550 for the four, the totals that the column test scales against.
  in.tables = {{{200, 100}, {200, 300}, {200, 100}, {200, 50}}};
  return in;
}

TEST(ViewLayout, ModesFillTheClientArea) {
  struct Case {
    int mode, clientWidth, h;
    double ratio;
    bool formulaShown, cosmogramShown;
    PageRect formula, cosmogram;
    int columnX;
  };
  // W = client width - 200 - 4.
  const Case kCases[] = {
      // Mode 0, wide: fw = 400, k = min(W / 2, H) = 400; fw + k <= W.
      {0, 1204, 400, 1.0, true, true, At(2, 50, 400, 400), At(402, 50, 400, 400), 802},
      // Mode 0: fw + k = W: fw = 300, fh = H, the cosmogram W - fw - 2.
      {0, 804, 400, 0.75, true, true, At(2, 50, 300, 400), At(302, 50, 298, 298), 600},
      // Mode 0: fw > W: fw = W = 600, fh = 300; then W - k = 300.
      {0, 804, 400, 2.0, true, true, At(2, 50, 300, 150), At(302, 50, 298, 298), 600},
      // Mode 0: fw + k < W, the cosmogram limited by H.
      {0, 904, 400, 0.5, true, true, At(2, 50, 200, 400), At(202, 50, 400, 400), 602},
      // Mode 1: fw = 800 > W = 500: fw = 500, fh = 250.
      {1, 704, 400, 2.0, true, false, At(2, 50, 500, 250), {}, 502},
      {1, 1204, 400, 1.5, true, false, At(2, 50, 600, 400), {}, 602},
      // Mode 2: side min(W, H).
      {2, 1204, 400, 1.0, false, true, {}, At(2, 50, 400, 400), 402},
      {2, 504, 400, 1.0, false, true, {}, At(2, 50, 300, 300), 302},
  };
  for (const Case& c : kCases) {
    const ModeLayout out = LayoutModes(Input(c.mode, c.clientWidth, c.h, c.ratio));
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.clientWidth << " " << c.ratio);
    EXPECT_EQ(out.formulaShown, c.formulaShown);
    EXPECT_EQ(out.cosmogramShown, c.cosmogramShown);
    // A part that is not shown has no rectangle worth comparing, so only its flag is checked.
    if (c.formulaShown) {
      EXPECT_EQ(out.formula, c.formula);
    }
    if (c.cosmogramShown) {
      EXPECT_EQ(out.cosmogram, c.cosmogram);
    }
    // The column starts where the last shown part ends: in the first case 402 + 400 = 802.
    EXPECT_EQ(out.columnX, c.columnX);
    EXPECT_EQ(out.columnWidth, 200);
  }
}

TEST(ViewLayout, TablesColumn) {
  struct Case {
    bool show, extended, fullCalc;
    int h;
    int width;
    std::array<bool, 4> shown;
    std::array<int, 4> heights;
  };
  const Case kCases[] = {
      // Total 400 fits.
      {true, false, true, 400, 200, {true, true, false, false}, {100, 300, 0, 0}},
      // Total 550 > 400: c = int(200 * 400 / 550) = 145.
      {true, true, true, 400, 145, {true, true, true, true}, {72, 217, 72, 36}},
      {true, true, false, 400, 145, {true, true, true, false}, {72, 217, 72, 36}},
      // Very short: at least 90.
      {true, true, true, 100, 90, {true, true, true, true}, {45, 135, 45, 22}},
      {false, true, true, 400, 0, {false, false, false, false}, {0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    ModeLayoutInput in = Input(0, 1200, c.h, 1.0);
    in.showTables = c.show;
    in.tablesExtended = c.extended;
    in.fullCalc = c.fullCalc;
    const ModeLayout out = LayoutModes(in);
    SCOPED_TRACE(testing::Message() << c.show << c.extended << c.fullCalc << " " << c.h);
    EXPECT_EQ(out.columnWidth, c.width);
    int y = 50;
    for (int table = 0; table < kColumnTableCount; ++table) {
      EXPECT_EQ(out.tableShown[size_t(table)], c.shown[size_t(table)]) << table;
      // Tables from kColumnYears on are compared only in the extended column. A table can be
      // unshown and still keep its place there: without fullCalc the fourth stays hidden but has
      // its height of 36.
      if (!c.show || (table >= kColumnYears && !c.extended)) continue;
      // Heights follow from the column width after it has been cut: 300 * 145 / 200 = 217.5 gives
      // 217, while scaling by 400 / 550 would give 218.
      EXPECT_EQ(out.tables[size_t(table)], At(out.columnX, y, c.width, c.heights[size_t(table)]))
          << table;
      y += c.heights[size_t(table)];
    }
  }
}

TEST(ViewLayout, PageWithoutPrinterIsA4PortraitFittedByHeight) {
  // Height limits the scale, as 648 / 2970 is less than 800 / 2100. The page is then int(2100 *
  // 0.218) = 458 wide and centred at (800 - 458) / 2 = 171.
  const PageGeometry page = LayoutPageGeometry({}, {1000, 1000, 1000, 1000}, 800, 700, 50, 648);
  EXPECT_EQ(page.pageWidth, 2100);
  EXPECT_EQ(page.pageHeight, 2970);
  EXPECT_FLOAT_EQ(page.scale, 648.0f / 2970.0f);
  EXPECT_EQ(page.pixelWidth, 458);
  EXPECT_EQ(page.offsetX, 171);
  EXPECT_EQ(page.offsetY, 0);
  // A margin of 1000 is 100 page units, int(21.8) = 21 pixels. Left is 171 + 21 = 192, top 50 + 21
  // = 71, right 800 - 171 - 21 = 608 and bottom 700 - 21 = 679.
  EXPECT_EQ(page.printable, (PageRect{192, 71, 608, 679}));
  EXPECT_EQ(PageOrientationName({}), std::u16string_view(u"PORT"));
  const CPageScale scale = page.PageScale();
  EXPECT_EQ(scale.OffsetX, 192);
  EXPECT_EQ(scale.OffsetY, 71);
}

TEST(ViewLayout, WideViewCentresThePageVertically) {
  // 300 wide: scale 1 / 7, page height int(2970 / 7) = 424 < 650.
  const PageGeometry page = LayoutPageGeometry({}, {0, 0, 0, 0}, 300, 700, 50, 648);
  EXPECT_EQ(page.pixelHeight, 424);
  EXPECT_EQ(page.offsetX, 0);
  // Half of the height left over: (648 - 424) / 2 = 112.
  EXPECT_EQ(page.offsetY, 112);
  EXPECT_EQ(page.printable, (PageRect{0, 162, 300, 588}));
}

TEST(ViewLayout, PrinterPaper) {
  struct Case {
    PagePaper paper;
    int width, height;
    const char16_t* orientation;
  };
  const Case kCases[] = {
      {{true, 1, 9, 2159, 2794}, 2159, 2794, u"PORT"},
      {{true, 2, 9, 2100, 2970}, 2970, 2100, u"LAND"},
      {{true, 1, 8, 0, 0}, 2970, 4200, u"PORT"},
      {{true, 1, 77, 0, 2100}, 2100, 2970, u"PORT"},
      {{true, 2, 1, 0, 0}, 2134, 2761, u"LAND"},
      {{false, 2, 8, 2970, 4200}, 2100, 2970, u"PORT"},
  };
  for (const Case& c : kCases) {
    // Landscape swaps 2100 by 2970 in the second case. Sizes of zero fall back to the paper code,
    // as code 8 gives 2970 by 4200; code 77 with one zero side ends at 2100 by 2970. When the
    // first field is false, the other fields are ignored.
    const PageGeometry page = LayoutPageGeometry(c.paper, {0, 0, 0, 0}, 800, 700, 50, 648);
    EXPECT_EQ(page.pageWidth, c.width) << c.paper.paperCode;
    EXPECT_EQ(page.pageHeight, c.height) << c.paper.paperCode;
    EXPECT_EQ(PageOrientationName(c.paper), std::u16string_view(c.orientation));
  }
}

}  // namespace
