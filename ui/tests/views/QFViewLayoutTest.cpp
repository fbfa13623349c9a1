// The record view's page layout: stored and default rectangles, layout texts, the blocks of
// the page-layout mode and the view's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>

#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/tests/support/RecordingBlocks.h"
#include "ui/views/CQFView.h"

namespace {

// Follows the page rectangles of the view's blocks through loading, saving, text and screen.
// LoadLayout fills the rectangles, LayoutText joins them in the order of this array, and
// ApplyLayoutText reads such a text back and marks the layout as the view's own. In page-layout
// mode the rectangles are scaled to pixels, and dragging a block writes its new place back in page
// units. Print flags and settings are program-wide, so the fixture resets the flags around each
// test.
const char16_t* const kNames[] = {u"QF", u"CS", u"AN", u"FR", u"YR",
                                  u"RN", u"DT", u"TD", u"TN", u"TP"};

class QFViewLayout : public testing::Test {
 protected:
  void SetUp() override {
    PrintFlags().fill(true);
    Settings().fullCalc = true;
  }
  void TearDown() override { PrintFlags().fill(true); }

  // Reads the fixture's own view. The page-mode tests declare a local `view` that hides it, so
  // they must ask their blocks directly instead of calling this.
  PageRect RectOf(const char16_t* name) { return view.Block(name)->PageRectangle(); }

  // Create is not called on it: loading, saving and encoding a layout need no host widget.
  CQFView view;
};

TEST_F(QFViewLayout, LoadLayoutTakesThePortraitDefaultsAndClearsTheOwnLayout) {
  // Set first so that the check after loading proves LoadLayout clears it.
  view.SetOwnLayout(true);
  view.LoadLayout();
  EXPECT_FALSE(view.OwnLayout());
  EXPECT_EQ(view.Orientation(), u"PORT");
  const std::pair<const char16_t*, PageRect> kCases[] = {
      {u"QF", {107, 1487, 1200, 2631}},  {u"CS", {104, 277, 1310, 1480}},
      {u"AN", {1315, 1463, 1779, 2630}}, {u"FR", {1321, 269, 1778, 757}},
      {u"YR", {1320, 765, 1774, 1276}},  {u"RN", {1315, 1291, 1779, 1449}},
      {u"DT", {104, 203, 820, 251}},     {u"TD", {828, 187, 1667, 266}},
      {u"TN", {828, 22, 1846, 99}},      {u"TP", {828, 138, 1846, 195}}};
  for (const auto& [name, rect] : kCases) EXPECT_EQ(RectOf(name), rect);
}

TEST_F(QFViewLayout, TheLunarDayCoversNoOtherDefaultBlock) {
  view.LoadLayout();
  const PageRect day = RectOf(u"DT");
  // QRect takes a width and a height, hence the differences: 104, 203, 820, 251 becomes 716 by 48.
  const QRect lunar(day.Left, day.Top, day.Right - day.Left, day.Bottom - day.Top);
  for (const char16_t* name : kNames) {
    if (std::u16string_view(name) == u"DT") continue;
    const PageRect r = RectOf(name);
    EXPECT_FALSE(lunar.intersects(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)))
        << std::string(name, name + 2).c_str();
  }
}

TEST_F(QFViewLayout, SaveDefaultLayoutWritesTheBlocksWhosePrintFlagIsOnAndTheName) {
  struct SaveCase {
    bool fullCalc;
    size_t flag;           // the one print flag on
    const char16_t* kept;  // the block it prints
    PageRect rect;         // set on every block before the save
  };
  // The formula time follows its flag alone, also without "Full Calc".
  for (const SaveCase& c : {SaveCase{true, kPrintAngles, u"AN", {1, 2, 3, 4}},
                            SaveCase{false, kPrintFormulaTime, u"RN", {5, 6, 7, 8}}}) {
    Settings().fullCalc = c.fullCalc;
    view.LoadLayout();
    // The same marker goes on every block, so after the reload only the saved ones still carry it.
    // The two cases use different markers, so a rectangle saved in the first pass cannot match in
    // the second.
    for (const char16_t* name : kNames) view.Block(name)->SetPageRectangle(c.rect);
    PrintFlags().fill(false);
    PrintFlags()[c.flag] = true;
    view.SaveDefaultLayout();
    view.LoadLayout();
    for (const char16_t* name : kNames) {
      const std::u16string_view block(name);
      EXPECT_EQ(RectOf(name) == c.rect, block == c.kept || block == u"TN")
          << std::string(name, name + 2).c_str() << " " << c.fullCalc;
    }
  }
}

TEST_F(QFViewLayout, LayoutTextRoundTrips) {
  view.LoadLayout();
  const std::u16string defaults = view.LayoutText();
  // Ten blocks of ten characters: a two-letter name and eight for the rectangle.
  ASSERT_EQ(defaults.size(), 100u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(defaults.substr(i * 10, 2), kNames[i]);
  // Gives each block other numbers, 10, 11, 510, 910 and then 47, 48, 547, 947, so that swapped
  // blocks or sides would change the text.
  int value = 10;
  for (const char16_t* name : kNames) {
    view.Block(name)->SetPageRectangle({value, value + 1, value + 500, value + 900});
    value += 37;
  }
  const std::u16string text = view.LayoutText();
  // Puts the defaults back, so the final match can only come from the applied text.
  view.LoadLayout();
  EXPECT_EQ(view.LayoutText(), defaults);
  EXPECT_TRUE(view.ApplyLayoutText(text));
  EXPECT_TRUE(view.OwnLayout());
  EXPECT_EQ(view.LayoutText(), text);
}

TEST_F(QFViewLayout, ApplyLayoutTextRejectsBrokenLengthsAndSkipsUnknownNames) {
  view.LoadLayout();
  const std::u16string defaults = view.LayoutText();
  // 25 characters are two whole blocks and half of a third, so the text is refused.
  EXPECT_FALSE(view.ApplyLayoutText(defaults.substr(0, 25)));
  EXPECT_FALSE(view.OwnLayout());
  EXPECT_EQ(view.LayoutText(), defaults);

  view.Block(u"AN")->SetPageRectangle({5, 6, 7, 8});
  std::u16string code = view.Block(u"AN")->PageRectCode();
  view.LoadLayout();
  std::u16string unknown = code;
  // Only the name is replaced; the length stays a multiple of ten and passes the length check.
  unknown[0] = u'Z';
  unknown[1] = u'Z';
  // The unknown block comes first, so AN is reached only if the reader steps over it and goes on.
  EXPECT_TRUE(view.ApplyLayoutText(unknown + code));
  EXPECT_EQ(RectOf(u"AN"), (PageRect{5, 6, 7, 8}));
  EXPECT_EQ(RectOf(u"QF"), (PageRect{107, 1487, 1200, 2631}));
}

TEST_F(QFViewLayout, PageModePlacesTheBlocksAtTheirPageRectangles) {
  QWidget host;
  host.resize(800, 700);
  CQFView& view = *new CQFView;  // owned by host
  view.Create(&host);
  view.resize(800, 700);
  host.show();
  QApplication::processEvents();
  // These two switches are set before the mode changes; together they hide FR and RN, the
  // exceptions in the loop below.
  PrintFlags()[kPrintScores] = false;
  Settings().fullCalc = false;
  auto* tabs = view.findChild<QTabBar*>(QStringLiteral("1006"));
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(CQFView::kPageLayoutMode);
  EXPECT_EQ(view.Mode(), CQFView::kPageLayoutMode);
  EXPECT_TRUE(view.FormulaWindow().SizingEnabled());
  const int top = view.ContentTop();
  // The page gets the view's full width and the height under the header less two pixels: a content
  // top of 30 would leave 668.
  const PageGeometry expected =
      LayoutPageGeometry({}, {1000, 1000, 1000, 1000}, 800, 700, top, 700 - top - 2);
  EXPECT_EQ(view.Page().printable, expected.printable);
  const CPageScale scale = expected.PageScale();
  for (const char16_t* name : kNames) {
    CBlockWindow* block = view.Block(name);
    const PageRect screen = scale.PageToScreen(block->PageRectangle());
    // Hidden blocks are checked too: they are placed like the others, just not shown.
    EXPECT_EQ(block->geometry(), QRect(screen.Left, screen.Top, screen.Right - screen.Left,
                                       screen.Bottom - screen.Top));
    const std::u16string_view n(name);
    EXPECT_EQ(block->isVisible(), n != u"FR" && n != u"RN") << std::string(n.begin(), n.end());
  }
  tabs->setCurrentIndex(0);
  EXPECT_FALSE(view.FormulaWindow().SizingEnabled());
  EXPECT_FALSE(view.TextBlock(CQFView::kNameText).isVisible());
  EXPECT_TRUE(view.FormulaWindow().isVisible());
  Settings().fullCalc = true;
}

// Moves `block` by its top band and then resizes it by its bottom-right corner with mouse
// events, as a user drags in the page layout.
void DragAndResize(CBlockWindow& block, QPoint by, QPoint grow) {
  using testsupport::SendAt;
  // Kept in global coordinates, so the target of the drag does not shift when the block moves
  // under the pointer.
  const QPoint band = block.mapToGlobal(QPoint(block.width() / 4, 2));
  SendAt(block, QEvent::MouseMove, band, Qt::LeftButton, false);
  SendAt(block, QEvent::MouseButtonPress, band);
  SendAt(block, QEvent::MouseMove, band + by);
  SendAt(block, QEvent::MouseButtonRelease, band + by);
  // Worked out only after the drop, because the move has changed where the corner lies.
  const QPoint corner = block.mapToGlobal(QPoint(block.width() - 2, block.height() - 2));
  SendAt(block, QEvent::MouseMove, corner, Qt::LeftButton, false);
  SendAt(block, QEvent::MouseButtonPress, corner);
  SendAt(block, QEvent::MouseMove, corner + grow);
  SendAt(block, QEvent::MouseButtonRelease, corner + grow);
}

TEST_F(QFViewLayout, BlocksDraggedInPageModeKeepTheirPlaceOnThePage) {
  QWidget host;
  host.resize(800, 700);
  CQFView& view = *new CQFView;  // owned by host
  view.Create(&host);
  view.resize(800, 700);
  host.show();
  QApplication::processEvents();
  // Each block on a cell of its own, well inside the page.
  for (size_t i = 0; i < std::size(kNames); ++i) {
    // Three columns 550 apart and rows 600 apart, with blocks of 450 by 500, leave gaps of 100.
    // Block 4, for example, spans 750 to 1200 across and 800 to 1300 down.
    const int left = 200 + int(i % 3) * 550;
    const int top = 200 + int(i / 3) * 600;
    view.Block(kNames[i])->SetPageRectangle({left, top, left + 450, top + 500});
  }
  auto* tabs = view.findChild<QTabBar*>(QStringLiteral("1006"));
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(CQFView::kPageLayoutMode);
  std::vector<std::pair<CBlockWindow*, QRect>> dropped;
  for (const char16_t* name : kNames) {
    CBlockWindow* block = view.Block(name);
    if (!block->isVisible()) continue;
    const PageRect before = block->PageRectangle();
    DragAndResize(*block, {12, 9}, {6, 4});
    const std::string n(name, name + 2);
    EXPECT_NE(block->PageRectangle(), before) << n;
    EXPECT_GT(block->PageRectangle().Right, block->PageRectangle().Left) << n;
    EXPECT_GT(block->PageRectangle().Bottom, block->PageRectangle().Top) << n;
    // Remembers the place on screen at the drop, to compare after the mode has been left and
    // entered again.
    dropped.emplace_back(block, block->geometry());
  }
  // Without a dragged block the comparison loop below would pass without checking anything.
  ASSERT_FALSE(dropped.empty());
  EXPECT_TRUE(view.OwnLayout());
  const std::u16string text = view.LayoutText();
  // Names hold no digits, so eight zeros in a row could only be the whole rectangle part of one
  // block.
  EXPECT_EQ(text.find(u"00000000"), std::u16string::npos);

  // Leaving and re-entering the mode places the blocks afresh from their page rectangles, which
  // shows that the drag was stored there.
  tabs->setCurrentIndex(0);
  tabs->setCurrentIndex(CQFView::kPageLayoutMode);
  for (const auto& [block, place] : dropped) {
    // Back and forth through the page scale truncates by at most a pixel.
    const QRect now = block->geometry();
    EXPECT_LE(std::abs(now.left() - place.left()), 1);
    EXPECT_LE(std::abs(now.top() - place.top()), 1);
    EXPECT_LE(std::abs(now.right() - place.right()), 1);
    EXPECT_LE(std::abs(now.bottom() - place.bottom()), 1);
  }

  // A second view gets nothing but the text. The comparison is in page units, so it is exact, with
  // no pixel of tolerance, and covers the blocks that were not dragged as well.
  CQFView reopened;
  ASSERT_TRUE(reopened.ApplyLayoutText(text));
  for (const char16_t* name : kNames) {
    EXPECT_EQ(reopened.Block(name)->PageRectangle(), view.Block(name)->PageRectangle())
        << std::string(name, name + 2);
  }
}

}  // namespace
