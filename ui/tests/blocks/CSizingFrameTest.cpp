/*
 * Checks the sizing frame of a block: which zone a point hits, which cursor the zone shows, and
 * how a drag turns the zone into a move or a resize. A drag depends on the hover before it:
 * OnMouseMove stores the zone, BeginDrag uses it, Drag applies the pointer's displacement and
 * EndDrag finishes. Dragged() packs that order of calls so that tables of cases can compare final
 * rectangles. The later tests follow the page rectangle through its two stored forms, the settings
 * text and the short layout code.
 */
#include <gtest/gtest.h>

#include <string>

#include "astro/records/CRecordBase.h"
#include "astro/codec/ChartLineCodec.h"
#include "core/settings/Registry.h"
#include "ui/blocks/CSizingFrame.h"
#include "ui/tests/StartupFixture.h"
#include "ui/tests/support/RecordingBlocks.h"
#include "ui/tests/support/UiHarness.h"
#include "tests/support/ScopedGlobalBase.h"

namespace {

using testsupport::RecordingBlock;
using testsupport::RecordingView;
using testsupport::SendAt;

// A frame without a window, for the parts that need none.
class BareFrame : public CSizingFrame {
 public:
  float AspectRatio() const override { return 1.0f; }
  QRect GetRect() const override { return {}; }
  void MoveTo(const QRect&) override {}
  void Capture() override {}
};

TEST(CSizingFrame, HitTestZones) {
  BareFrame frame;
  // GetRect() of the bare frame is a null rectangle, so the zones must come from the size given
  // here.
  frame.SetSize(100, 60);
  struct Case {
    QPoint point;
    int zone;
  };
  // At 100 x 60 the middle handles reach 5 pixels either side of (50, 30): x 45 and 55 still take
  // the top or bottom handle, 44 and 56 fall to zone 1; y 25 and 35 take a side handle, 24 and 36
  // fall to zone 2. The far edges are exclusive, so x = 100 and y = 60 are outside.
  const Case cases[] = {
      {{10, 30}, 4}, {{13, 30}, 0}, {{50, 5}, 6},   {{30, 5}, 1},   {{5, 20}, 2},  {{5, 5}, 3},
      {{95, 5}, 8},  {{5, 55}, 5},  {{95, 55}, 10}, {{95, 30}, 9},  {{50, 55}, 7}, {{-1, 5}, 0},
      {{100, 5}, 0}, {{5, 60}, 0},  {{0, 0}, 3},    {{99, 59}, 10}, {{90, 30}, 9}, {{89, 30}, 0},
      {{45, 10}, 6}, {{55, 50}, 7}, {{44, 10}, 1},  {{56, 50}, 1},  {{10, 25}, 4}, {{10, 24}, 2},
      {{95, 35}, 9}, {{95, 36}, 2}, {{50, 30}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame.HitTest(c.point), c.zone) << c.point.x() << "," << c.point.y();
  }
}

TEST(CSizingFrame, CursorsOfTheZones) {
  // Indexed by zone. Zones 1 and 2 move the block and keep the arrow; corners 3 and 10 share one
  // diagonal, 5 and 8 the other.
  const Qt::CursorShape expected[] = {
      Qt::ArrowCursor,     Qt::ArrowCursor,     Qt::ArrowCursor,     Qt::SizeFDiagCursor,
      Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor,
      Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
  };
  for (int zone = 0; zone <= 10; ++zone) {
    EXPECT_EQ(CSizingFrame::CursorForZone(zone), expected[zone]) << zone;
  }
}

TEST(CSizingFrame, HoverTakesZoneAndCursor) {
  RecordingView view;
  RecordingBlock block(view, QRect(100, 100, 100, 60));
  block.SetLayoutMode(true);
  block.OnMouseMove(QPoint(95, 55), block);
  EXPECT_EQ(block.Zone(), 10);
  EXPECT_TRUE(block.Tracking());
  EXPECT_EQ(block.Cursor(), Qt::SizeFDiagCursor);
  EXPECT_EQ(block.cursor().shape(), Qt::SizeFDiagCursor);
  block.OnMouseMove(QPoint(95, 30), block);
  EXPECT_EQ(block.cursor().shape(), Qt::SizeHorCursor);
  // Going inside must undo the hover, or a later press would start a drag with the old zone.
  block.OnMouseMove(QPoint(50, 30), block);
  EXPECT_EQ(block.Zone(), 0);
  EXPECT_FALSE(block.Tracking());
  EXPECT_EQ(block.cursor().shape(), Qt::ArrowCursor);
}

// A block of `place` in the view, its handle at `handle` (block pixels) taken by `delta`.
struct DragCase {
  QRect place;
  QPoint handle;
  // Displacement of the pointer between BeginDrag and Drag.
  QPoint delta;
  bool keep;
  // Width divided by height, applied when keep is set: 240 wide at 2.5 gives 96 high.
  float ratio;
  QRect result;  // in the view's pixels
};

QRect Dragged(const DragCase& c) {
  RecordingView view;
  RecordingBlock block(view, c.place);
  block.SetLayoutMode(true);
  block.SetKeepProportions(c.keep);
  block.ratio = c.ratio;
  // BeginDrag takes the zone stored by this hover; without it the zone would be 0 and nothing
  // would move.
  block.OnMouseMove(c.handle, block);
  // Mapped once, before the block moves, because the same block point has another global position
  // afterwards.
  const QPoint start = block.mapToGlobal(c.handle);
  block.BeginDrag(start);
  block.Drag(start + c.delta);
  block.EndDrag();
  return block.geometry();
}

TEST(CSizingFrame, DragsMoveAndResize) {
  // With proportions kept the smaller fit wins: 200 x 50 at ratio 1 becomes 50 x 50. The top-left
  // case pulls the corner to (50, 80), which offers 150 x 120, so the block becomes 120 square and
  // starts at 200 - 120 = 80.
  const DragCase cases[] = {
      // Bottom-right of a square block at ratio 1: the corner taken to (200, 50), then (50, 200).
      {{0, 0, 100, 100}, {95, 95}, {100, -50}, true, 1.0f, {0, 0, 50, 50}},
      {{0, 0, 100, 100}, {95, 95}, {-50, 100}, true, 1.0f, {0, 0, 50, 50}},
      // Right middle: the width alone, or with proportions kept the bottom-right corner.
      {{100, 50, 200, 80}, {195, 40}, {40, 25}, false, 2.5f, {100, 50, 240, 80}},
      {{100, 50, 200, 80}, {195, 40}, {40, 25}, true, 2.5f, {100, 50, 240, 96}},
      // Bottom middle, left middle, top middle.
      {{100, 50, 200, 80}, {100, 75}, {40, 25}, false, 1.0f, {100, 50, 200, 105}},
      {{100, 50, 200, 80}, {5, 40}, {-20, 25}, false, 1.0f, {80, 50, 220, 80}},
      {{100, 50, 200, 80}, {100, 5}, {-20, -30}, false, 1.0f, {100, 20, 200, 110}},
      // The corners keep their opposite corner.
      {{100, 50, 200, 80}, {5, 5}, {-20, -30}, false, 1.0f, {80, 20, 220, 110}},
      {{100, 50, 200, 80}, {5, 75}, {-20, 30}, false, 1.0f, {80, 50, 220, 110}},
      {{100, 50, 200, 80}, {195, 5}, {20, -30}, false, 1.0f, {100, 20, 220, 110}},
      // Top-left with proportions kept: the bottom-right corner stays.
      {{100, 100, 100, 100}, {5, 5}, {-50, -20}, true, 1.0f, {80, 80, 120, 120}},
      // A move by the pointer's displacement, from the top band and from the left band.
      {{100, 50, 200, 80}, {50, 5}, {30, -20}, false, 1.0f, {130, 30, 200, 80}},
      {{100, 50, 200, 80}, {5, 20}, {-60, 70}, true, 1.0f, {40, 120, 200, 80}},
  };
  for (const DragCase& c : cases) {
    EXPECT_EQ(Dragged(c), c.result)
        << c.place.x() << "," << c.place.y() << " handle " << c.handle.x() << "," << c.handle.y()
        << " by " << c.delta.x() << "," << c.delta.y() << " keep " << c.keep;
  }
}

TEST(CSizingFrame, BlocksCannotVanish) {
  // The top-left handle pulled past the fixed corner (300, 180) stops at 300 - 30 = 270 and 180 -
  // 30 = 150. Ratios 0 and 0.05 ask for widths 0 and 80 * 0.05 = 4, both raised to 30. A move
  // stops at 600 - 10 = 590 and 10 - 200 = -190 across, 390 and 10 - 80 = -70 down.
  const DragCase cases[] = {
      // Never below 30 x 30 and never past the fixed corner.
      {{100, 100, 200, 80}, {195, 75}, {-300, -300}, false, 1.0f, {100, 100, 30, 30}},
      {{100, 100, 200, 80}, {5, 5}, {400, 300}, false, 1.0f, {270, 150, 30, 30}},
      {{100, 100, 200, 80}, {5, 75}, {400, -300}, false, 1.0f, {270, 100, 30, 30}},
      {{100, 100, 200, 80}, {195, 5}, {-400, 300}, false, 1.0f, {100, 150, 30, 30}},
      {{100, 100, 200, 80}, {195, 40}, {-250, 0}, false, 1.0f, {100, 100, 30, 80}},
      {{100, 100, 200, 80}, {100, 5}, {0, 250}, false, 1.0f, {100, 150, 200, 30}},
      {{100, 100, 200, 80}, {195, 75}, {-300, -300}, true, 1.0f, {100, 100, 30, 30}},
      {{100, 100, 200, 80}, {195, 75}, {0, 0}, true, 0.0f, {100, 100, 30, 80}},
      {{100, 100, 200, 80}, {195, 75}, {0, 0}, true, 0.05f, {100, 100, 30, 80}},
      // A move keeps a 10-pixel band inside the 600 x 400 view.
      {{100, 100, 200, 80}, {50, 5}, {1000, 1000}, false, 1.0f, {590, 390, 200, 80}},
      {{100, 100, 200, 80}, {50, 5}, {-1000, -1000}, false, 1.0f, {-190, -70, 200, 80}},
      {{100, 100, 200, 80}, {50, 5}, {480, -170}, false, 1.0f, {580, -70, 200, 80}},
  };
  for (const DragCase& c : cases) {
    EXPECT_EQ(Dragged(c), c.result) << "handle " << c.handle.x() << "," << c.handle.y() << " by "
                                    << c.delta.x() << "," << c.delta.y();
  }
}

TEST(CSizingFrame, DragSetsThePageRectangleAndTheMarks) {
  CRecordBase history;
  const testsupport::ScopedGlobalBase global(history);
  RecordingView view;
  RecordingBlock block(view, QRect(100, 50, 200, 80));
  block.SetLayoutMode(true);
  block.OnMouseMove(QPoint(50, 5), block);
  const QPoint start = block.mapToGlobal(QPoint(50, 5));
  block.BeginDrag(start);
  EXPECT_TRUE(block.Moving());
  EXPECT_FALSE(block.Resizing());
  EXPECT_EQ(block.captures, 1);
  // Taking hold of the block marks nothing as modified; the marks come with the first Drag.
  EXPECT_EQ(view.changes, 0);
  EXPECT_FALSE(history.IsModified());
  block.Drag(start + QPoint(7, 3));
  EXPECT_EQ(block.geometry(), QRect(107, 53, 200, 80));
  // (107 - 20) / 0.5, (53 - 10) / 0.5, (307 - 20) / 0.5, (133 - 10) / 0.5
  EXPECT_EQ(block.PageRectangle(), (PageRect{174, 86, 574, 246}));
  EXPECT_EQ(view.changes, 1);
  EXPECT_TRUE(view.modified);
  EXPECT_TRUE(view.ownLayout);
  EXPECT_TRUE(history.IsModified());
  block.EndDrag();
  EXPECT_FALSE(block.Moving());

  // Page values are truncated.
  view.scale.Scale = 3.0f;
  block.OnMouseMove(QPoint(5, 20), block);
  block.BeginDrag(block.mapToGlobal(QPoint(5, 20)));
  // Both points are mapped before the move, so the displacement is (1, 0). At scale 3 the left
  // edge is (108 - 20) / 3 = 29.33, kept as 29, and the top (53 - 10) / 3 = 14.33, kept as 14.
  block.Drag(block.mapToGlobal(QPoint(6, 20)));
  EXPECT_EQ(block.geometry(), QRect(108, 53, 200, 80));
  EXPECT_EQ(block.PageRectangle(), (PageRect{29, 14, 96, 41}));
  CRecordBase::SetGlobal(nullptr);
}

TEST(CSizingFrame, NoDragOutsideLayoutModeZoneZeroOrWithoutOwner) {
  RecordingView view;
  RecordingBlock block(view, QRect(100, 50, 200, 80));
  const QPoint start = block.mapToGlobal(QPoint(50, 5));
  block.SetLayoutMode(true);
  block.OnMouseMove(QPoint(50, 5), block);
  block.SetLayoutMode(false);
  // The zone from the hover is still set, so it is the layout mode that stops this drag.
  block.BeginDrag(start);
  EXPECT_FALSE(block.Moving());
  block.SetLayoutMode(true);
  // This drag does start, with the zone kept across the mode switches; it is the single capture
  // counted at the end.
  block.BeginDrag(start);
  block.SetLayoutMode(false);
  block.Drag(start + QPoint(20, 20));  // not while layout mode is off
  EXPECT_EQ(block.geometry(), QRect(100, 50, 200, 80));
  block.EndDrag();
  block.SetLayoutMode(true);
  block.OnMouseMove(QPoint(100, 40), block);  // inside: zone 0
  block.BeginDrag(block.mapToGlobal(QPoint(100, 40)));
  EXPECT_FALSE(block.Moving() || block.Resizing());
  block.OnMouseMove(QPoint(50, 5), block);
  block.SetOwner(nullptr);
  block.BeginDrag(start);
  EXPECT_FALSE(block.Moving());
  EXPECT_EQ(block.captures, 1);
  EXPECT_EQ(view.changes, 0);
}

TEST(CSizingFrame, StoredPageRectangles) {
  BareFrame frame;
  frame.SetKey(u"QF");
  frame.SetPageRectangle(PageRect{107, 1487, 1200, 2631});
  EXPECT_EQ(frame.LayoutRectText(), u"107|1487|1200|2631");
  frame.SavePageRect(u"PORT");
  EXPECT_EQ(RegReadString(u"SZ QF PORT", u""), u"107|1487|1200|2631");

  // Another reader of the file: the name and its text (the store writes blanks as %20).
  EXPECT_EQ(startuptest::SettingsAsPythonReadsThem()["SZ QF PORT"], "107|1487|1200|2631");

  BareFrame other;
  other.SetKey(u"QF");
  other.LoadPageRect(u"PORT", u"");
  EXPECT_EQ(other.PageRectangle(), (PageRect{107, 1487, 1200, 2631}));
  other.LoadPageRect(u"LAND", u"");  // nothing stored, no default
  EXPECT_EQ(other.PageRectangle(), (PageRect{10, 80, 1000, 500}));
  // The missing fourth number reads as 0. That this default is used shows that the load before it
  // stored nothing.
  other.LoadPageRect(u"LAND", u"1|2|3");
  EXPECT_EQ(other.PageRectangle(), (PageRect{1, 2, 3, 0}));
  other.SetKey(u"CS");
  other.LoadPageRect(u"PORT", u"5|6|7|8");
  EXPECT_EQ(other.PageRectangle(), (PageRect{5, 6, 7, 8}));

  // A part that is no number reads as 0 and the fifth part is dropped.
  other.SetPageRectFromText(u"-4|20|x|7|9");
  EXPECT_EQ(other.PageRectangle(), (PageRect{-4, 20, 0, 7}));
  EXPECT_EQ(other.LayoutRectText(), u"-4|20|0|7");
  other.SetPageRectFromText(u"");
  EXPECT_EQ(other.PageRectangle(), (PageRect{0, 0, 0, 0}));
}

TEST(CSizingFrame, StoredPageRectanglesStayWithinAMetre) {
  // Each number is cut to -9999 .. 9999 on its own, also when it is too large for an int. The cut
  // applies to the value read; the stored text keeps its old form.
  const struct {
    const char16_t* stored;
    PageRect read;
  } cases[] = {
      {u"107|1487|1200|2631", {107, 1487, 1200, 2631}},
      {u"-40|0|9999|-9999", {-40, 0, 9999, -9999}},
      {u"2147483647|-2147483648|10000|-10000", {9999, -9999, 9999, -9999}},
      {u"99999999999999|5|x|", {9999, 5, 0, 0}},
      {u"garbage", {0, 0, 0, 0}},
  };
  BareFrame frame;
  frame.SetKey(u"CS");
  for (const auto& c : cases) {
    RegWriteString(u"SZ CS LAND", c.stored);
    frame.LoadPageRect(u"LAND", u"");
    EXPECT_EQ(frame.PageRectangle(), c.read) << std::u16string(c.stored).size();
    EXPECT_EQ(RegReadString(u"SZ CS LAND", u""), c.stored);  // nothing written back
  }
}

TEST(CSizingFrame, LayoutCodes) {
  BareFrame frame;
  EXPECT_EQ(frame.Key(), u"Unnamed");
  frame.SetKey(u"AN");
  // The code is the two-letter key and four numbers of two characters each, ten in all. A pair
  // holds 0 to 9999, so 12345 comes back as 9999 and -5 as 0.
  frame.SetPageRectangle(PageRect{12345, -5, 0, 9999});
  const std::u16string code = frame.PageRectCode();
  ASSERT_EQ(code.size(), 10u);
  EXPECT_EQ(code.substr(0, 2), u"AN");
  EXPECT_EQ(code.substr(2, 2), EncodeNumber2(9999));
  EXPECT_EQ(code.substr(4, 2), EncodeNumber2(0));
  frame.SetPageRectFromCodes(code.substr(2, 2), code.substr(4, 2), code.substr(6, 2),
                             code.substr(8, 2));
  EXPECT_EQ(frame.PageRectangle(), (PageRect{9999, 0, 0, 9999}));

  BareFrame copy;
  // Takes each encodable value through the first two fields; the other two run through different
  // values, so swapped fields would show.
  for (int value = 0; value <= 9999; ++value) {
    frame.SetPageRectangle(PageRect{value, 9999 - value, value / 2, (value * 7) % 10000});
    const std::u16string text = frame.PageRectCode();
    copy.SetPageRectFromCodes(text.substr(2, 2), text.substr(4, 2), text.substr(6, 2),
                              text.substr(8, 2));
    ASSERT_EQ(copy.PageRectangle(), frame.PageRectangle()) << value;
  }
}

TEST(CSizingFrame, HasKey) {
  BareFrame frame;
  frame.SetKey(u"QF");
  struct Case {
    std::u16string key;
    bool has;
  };
  // The argument has to begin with the frame's key, case included: "QFX" matches "QF", but the
  // shorter "Q" does not.
  for (const Case& c : {Case{u"QF", true}, Case{u"QFX", true}, Case{u"qf", false},
                        Case{u"CS", false}, Case{u"Q", false}, Case{u"", false}}) {
    EXPECT_EQ(frame.HasKey(c.key), c.has) << std::string(c.key.begin(), c.key.end());
  }
}

}  // namespace
