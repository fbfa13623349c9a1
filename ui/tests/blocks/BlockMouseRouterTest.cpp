/*
 * Sends synthetic mouse events to a block and checks what its router makes of them: the zone and
 * drag state, the cursor, the geometry, the marks left on the view, and the pixels of a grabbed
 * picture. With layout mode on, a hover picks the zone and shows the handles, a left press there
 * starts a move or a resize, further moves change the geometry, and the release ends it. The drag
 * tests therefore turn sizing on and hover before they press. The fixture gives each test a fresh
 * 100 x 60 block at (100, 100).
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include "astro/records/CRecordBase.h"
#include "ui/blocks/BlockMouseRouter.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrinterProvider.h"
#include "ui/tests/support/RecordingBlocks.h"
#include "ui/tests/support/UiHarness.h"
#include "tests/support/ScopedGlobalBase.h"

namespace {

using testsupport::RecordingBlock;
using testsupport::RecordingView;
using testsupport::SendAt;

// No printer for the main frame of the marks test.
class NoPrinters : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

// The tolerance of 2 absorbs rounding from blending translucent colours.
bool Near(QRgb pixel, QRgb expected) { return testsupport::PixelNear(pixel, expected, 2); }

// Visits each pixel once, so a result of 0 proves a colour absent and an exact total checks the
// size of a shape too.
int CountNear(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += Near(image.pixel(x, y), colour) ? 1 : 0;
  }
  return count;
}

class RouterTest : public testing::Test {
 protected:
  // Maps through the block's present geometry, so after a move the same x and y give a different
  // global point. A drag has to keep its start point in a variable.
  QPoint At(int x, int y) const { return block.mapToGlobal(QPoint(x, y)); }
  // The final false says that the left button is not held; the moves of a drag leave that argument
  // out.
  void Hover(int x, int y) { SendAt(block, QEvent::MouseMove, At(x, y), Qt::LeftButton, false); }

  // Declared before the block that is built on it, and so destroyed after it.
  RecordingView view;
  RecordingBlock block{view, QRect(100, 100, 100, 60)};
};

TEST_F(RouterTest, HoverPaintsTheHandles) {
  block.router.SetSizingEnabled(true);
  // Nothing is painted before the first hover, so the strip pixels found below come from the
  // hover.
  EXPECT_EQ(CountNear(testsupport::GrabWidget(block), 0xFFE1E1E1), 0);
  Hover(95, 55);
  EXPECT_EQ(block.Zone(), 10);
  EXPECT_TRUE(block.router.HandlesShown());
  EXPECT_EQ(block.cursor().shape(), Qt::SizeFDiagCursor);
  // Black of alpha 0x1E (30) over white gives 255 - 30 = 225 = 0xE1, the strips. Alpha 0xA0 (160)
  // gives 255 - 160 = 95 = 0x5F, the outlines.
  const QImage image = testsupport::GrabWidget(block);
  // Origin (-1, -1): the top strips run from x 9, the first handle's outline covers 0..8.
  EXPECT_TRUE(Near(image.pixel(20, 3), 0xFFE1E1E1));  // strip 0x1E000000 on white
  EXPECT_TRUE(Near(image.pixel(80, 3), 0xFFE1E1E1));
  EXPECT_TRUE(Near(image.pixel(3, 20), 0xFFE1E1E1));   // left strip
  EXPECT_TRUE(Near(image.pixel(96, 40), 0xFFE1E1E1));  // right strip
  EXPECT_TRUE(Near(image.pixel(20, 56), 0xFFE1E1E1));  // bottom strip
  EXPECT_TRUE(Near(image.pixel(0, 4), 0xFF5F5F5F));    // handle outline 0xA0000000
  EXPECT_TRUE(Near(image.pixel(8, 4), 0xFF5F5F5F));
  // White over white stays white, but over a strip it would come out visibly grey. The pixel thus
  // also shows that no strip runs beneath the handle.
  EXPECT_TRUE(Near(image.pixel(4, 4), 0xFFFFFFFF));    // handle 0x1EFFFFFF on white
  EXPECT_TRUE(Near(image.pixel(47, 0), 0xFF5F5F5F));   // top middle handle
  EXPECT_TRUE(Near(image.pixel(50, 30), 0xFFFFFFFF));  // centre unchanged
  EXPECT_TRUE(Near(image.pixel(30, 30), 0xFFFFFFFF));
  // Eight outlines of 9 × 9 pixels less their insides.
  EXPECT_EQ(CountNear(image, 0xFF5F5F5F), 8 * (81 - 49));
}

TEST_F(RouterTest, CosmogramHandlesAtTheOrigin) {
  RecordingBlock wheel(view, QRect(300, 100, 100, 60), QPoint(0, 0));
  wheel.router.SetSizingEnabled(true);
  SendAt(wheel, QEvent::MouseMove, wheel.mapToGlobal(QPoint(5, 5)), Qt::LeftButton, false);
  EXPECT_EQ(wheel.Zone(), 3);
  const QImage image = testsupport::GrabWidget(wheel);
  EXPECT_TRUE(Near(image.pixel(0, 4), 0xFFFFFFFF));
  // With the origin at (0, 0) instead of (-1, -1) everything shifts by one pixel: the first
  // outline covers 1..9, the strip starts at 10, and column 0 stays unpainted.
  EXPECT_TRUE(Near(image.pixel(1, 4), 0xFF5F5F5F));
  EXPECT_TRUE(Near(image.pixel(9, 4), 0xFF5F5F5F));
  EXPECT_TRUE(Near(image.pixel(10, 4), 0xFFE1E1E1));
  EXPECT_TRUE(Near(image.pixel(99, 59), 0xFF5F5F5F));  // the last handle's outline to the edge
  EXPECT_TRUE(Near(image.pixel(98, 58), 0xFFFFFFFF));
  EXPECT_TRUE(Near(image.pixel(50, 30), 0xFFFFFFFF));
}

TEST_F(RouterTest, LeavingClearsTheHandlesAtOnce) {
  block.router.SetSizingEnabled(true);
  Hover(50, 5);
  EXPECT_EQ(block.Zone(), 6);
  QEvent leave(QEvent::Leave);
  // sendEvent delivers before it returns and no event loop runs afterwards, so the checks below
  // see what the leave handler did by itself.
  QApplication::sendEvent(&block, &leave);
  EXPECT_EQ(block.Zone(), 0);
  EXPECT_FALSE(block.Tracking());
  EXPECT_FALSE(block.router.HandlesShown());
  EXPECT_EQ(block.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(block.Cursor(), Qt::ArrowCursor);
  const QImage image = testsupport::GrabWidget(block);
  EXPECT_EQ(CountNear(image, 0xFFE1E1E1), 0);
  EXPECT_EQ(CountNear(image, 0xFF5F5F5F), 0);
}

TEST_F(RouterTest, NothingOutsideLayoutMode) {
  // Sizing has not been enabled here, so the position that gives zone 10 elsewhere gives zone 0.
  Hover(95, 55);
  EXPECT_EQ(block.Zone(), 0);
  SendAt(block, QEvent::MouseButtonPress, At(95, 55));
  SendAt(block, QEvent::MouseMove, At(150, 100));
  SendAt(block, QEvent::MouseButtonRelease, At(150, 100));
  EXPECT_EQ(block.geometry(), QRect(100, 100, 100, 60));
  EXPECT_EQ(view.changes, 0);
  EXPECT_EQ(block.captures, 0);
  EXPECT_EQ(CountNear(testsupport::GrabWidget(block), 0xFFE1E1E1), 0);

  // Turning layout mode off ends a drag and clears the handles.
  block.router.SetSizingEnabled(true);
  Hover(95, 55);
  // The drag is left open, without a release, so that switching the mode off is what has to end
  // it.
  SendAt(block, QEvent::MouseButtonPress, At(95, 55));
  EXPECT_TRUE(block.Resizing());
  block.router.SetSizingEnabled(false);
  EXPECT_FALSE(block.Resizing());
  EXPECT_FALSE(block.router.HandlesShown());
}

TEST_F(RouterTest, FinishedChangesMarkTheView) {
  CRecordBase history;
  const testsupport::ScopedGlobalBase global(history);
  CMainFrame frame({}, std::make_shared<NoPrinters>());
  // The frame is a local of this test, so the pointer has to be withdrawn before the test returns.
  SetMainFrame(&frame);
  block.router.SetSizingEnabled(true);
  // A press and release without a move changes nothing.
  Hover(30, 5);
  SendAt(block, QEvent::MouseButtonPress, At(30, 5));
  EXPECT_TRUE(block.Moving());
  SendAt(block, QEvent::MouseButtonRelease, At(30, 5));
  EXPECT_FALSE(block.Moving());
  EXPECT_EQ(view.changes, 0);
  EXPECT_FALSE(history.IsModified());
  EXPECT_FALSE(frame.RecordListChanged());

  // A move.
  const QPoint start = At(30, 5);
  Hover(30, 5);
  SendAt(block, QEvent::MouseButtonPress, start);
  // Both offsets count from the press point and do not add up: the block goes from (100, 100) to
  // (140, 120) and then to (150, 130).
  SendAt(block, QEvent::MouseMove, start + QPoint(40, 20));
  SendAt(block, QEvent::MouseMove, start + QPoint(50, 30));
  SendAt(block, QEvent::MouseButtonRelease, start + QPoint(50, 30));
  EXPECT_EQ(block.geometry(), QRect(150, 130, 100, 60));
  EXPECT_EQ(view.changes, 2);
  EXPECT_TRUE(view.modified && view.ownLayout);
  EXPECT_TRUE(history.IsModified());
  EXPECT_TRUE(frame.RecordListChanged());
  // After the release further moves only hover.
  SendAt(block, QEvent::MouseMove, start + QPoint(90, 30), Qt::LeftButton, false);
  EXPECT_EQ(block.geometry(), QRect(150, 130, 100, 60));

  // A resize from the bottom-right corner, never below 30 x 30.
  history.SetModified(false);
  Hover(95, 55);
  const QPoint corner = At(95, 55);
  SendAt(block, QEvent::MouseButtonPress, corner);
  SendAt(block, QEvent::MouseMove, corner + QPoint(20, 10));
  EXPECT_EQ(block.geometry(), QRect(150, 130, 120, 70));
  // 100 - 200 and 60 - 200 are both negative, so each side stops at 30 while the top-left corner
  // stays at (150, 130).
  SendAt(block, QEvent::MouseMove, corner - QPoint(200, 200));
  EXPECT_EQ(block.geometry(), QRect(150, 130, 30, 30));
  SendAt(block, QEvent::MouseButtonRelease, corner);
  EXPECT_EQ(view.changes, 4);
  EXPECT_TRUE(history.IsModified());
  // The release came at the corner where the drag began, yet the size from the last move stands.
  EXPECT_EQ(block.OuterRect(), QRect(0, 0, 30, 30));
  // EXPECT failures do not leave the function, so this clean-up runs even when a check above has
  // failed.
  SetMainFrame(nullptr);
  CRecordBase::SetGlobal(nullptr);
}

TEST_F(RouterTest, RightButtonStartsNoDrag) {
  block.router.SetSizingEnabled(true);
  Hover(50, 5);
  SendAt(block, QEvent::MouseButtonPress, At(50, 5), Qt::RightButton);
  EXPECT_FALSE(block.Moving());
  SendAt(block, QEvent::MouseMove, At(80, 25), Qt::RightButton);
  // Comparing the geometry would reveal a resize as well as a move, whereas Moving() covers just
  // the latter.
  EXPECT_EQ(block.geometry(), QRect(100, 100, 100, 60));
}

}  // namespace
