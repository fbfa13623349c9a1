#include "ui/blocks/BlockPaintGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <memory>
#include <mutex>
#include <set>

#include "ui/blocks/CBlockWindow.h"
#include "ui/drawing/COstrelDC.h"

namespace {

// A block that fills its buffer with its colour and counts where and how often it does.
class CountingBlock : public CBlockWindow {
 public:
  explicit CountingBlock(uint32_t colour) : colour_(colour) {}

  float AspectRatio() const override { return 1; }
  void SetColour(uint32_t colour) { colour_ = colour; }

  int wholeDraws = 0;     // DrawWhole calls
  int ownDraws = 0;       // paints that drew the buffer themselves
  int aheadPaints = 0;    // paints served by the group's drawing
  QThread* drawnOn = nullptr;

 protected:
  COstrelDC& Surface() override { return buffer_; }
  bool DrawsWhole() const override { return true; }
  void DrawWhole() override {
    ++wholeDraws;
    drawnOn = QThread::currentThread();
    buffer_.Fill(colour_);
  }
  void OnPaint() override {
    if (TakeDrawnAhead()) {
      ++aheadPaints;
    } else {
      ++ownDraws;
      DrawWhole();
    }
    CBlockWindow::OnPaint();
  }

 private:
  COstrelDC buffer_;
  uint32_t colour_;
};

class BlockPaintGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 300);
    for (CountingBlock* block : {&left, &right}) {
      block->Create(&host);
      block->SetPaintGroup(&group);
    }
    left.setGeometry(0, 0, 200, 300);
    right.setGeometry(200, 0, 200, 300);
    host.show();
    QApplication::processEvents();
    for (CountingBlock* block : {&left, &right}) {
      block->wholeDraws = block->ownDraws = block->aheadPaints = 0;
    }
  }
  // Covers the right block with an opaque sibling.
  void Cover() {
    cover = std::make_unique<QWidget>(&host);
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    cover->setAutoFillBackground(true);
    cover->setGeometry(200, 0, 200, 300);
    cover->show();
    QApplication::processEvents();
  }
  // The colour the screen shows at `point` of the host.
  QRgb Shown(QPoint point) { return host.grab().toImage().pixel(point); }

  QWidget host;
  std::unique_ptr<QWidget> cover;
  BlockPaintGroup group;
  CountingBlock left{0xFFFF0000u};
  CountingBlock right{0xFF0000FFu};
};

TEST_F(BlockPaintGroupTest, WholeRepaintsScheduledTogetherAreDrawnHereFirstThenSideBySide) {
  const auto drawTogether = [this] {
    for (CountingBlock* block : {&left, &right}) {
      block->wholeDraws = block->ownDraws = block->aheadPaints = 0;
      block->UpdateWhole();
    }
    QApplication::processEvents();
    for (CountingBlock* block : {&left, &right}) {
      EXPECT_EQ(block->wholeDraws, 1);
      EXPECT_EQ(block->ownDraws, 0);
      EXPECT_EQ(block->aheadPaints, 1);
    }
  };
  drawTogether();
  EXPECT_EQ(left.drawnOn, QThread::currentThread());
  EXPECT_EQ(right.drawnOn, QThread::currentThread());
  left.SetColour(0xFF00FF00u);
  drawTogether();
  if (QThread::idealThreadCount() > 1) {
    // On two threads of the shared pool; with a single core, here.
    for (CountingBlock* block : {&left, &right}) {
      EXPECT_NE(block->drawnOn, QThread::currentThread());
      EXPECT_TRUE(QThreadPool::globalInstance()->contains(block->drawnOn));
    }
    EXPECT_NE(left.drawnOn, right.drawnOn);
  } else {
    EXPECT_EQ(left.drawnOn, QThread::currentThread());
    EXPECT_EQ(right.drawnOn, QThread::currentThread());
  }
  EXPECT_EQ(Shown({100, 150}), 0xFF00FF00u);
  EXPECT_EQ(Shown({300, 150}), 0xFF0000FFu);
}

TEST_F(BlockPaintGroupTest, APlainRepaintDrawsItsOwnBuffer) {
  left.UpdateWhole();
  right.update();
  QApplication::processEvents();
  EXPECT_EQ(left.aheadPaints, 1);
  EXPECT_EQ(right.wholeDraws, 1);
  EXPECT_EQ(right.ownDraws, 1);
  EXPECT_EQ(right.aheadPaints, 0);
}

TEST_F(BlockPaintGroupTest, ABufferDrawnAheadIsForgottenWhenItsPaintDoesNotCome) {
  // Covered by an opaque sibling, the right block gets no paint of its own.
  Cover();
  left.UpdateWhole();
  right.UpdateWhole();
  QApplication::processEvents();
  EXPECT_EQ(left.aheadPaints, 1);
  EXPECT_EQ(right.wholeDraws, 1);
  EXPECT_EQ(right.aheadPaints, 0);
  // What the right block shows changes; its next paint draws it.
  right.SetColour(0xFF00FF00u);
  cover->hide();
  QApplication::processEvents();
  EXPECT_EQ(right.aheadPaints, 0);
  EXPECT_EQ(right.ownDraws, 1);
  EXPECT_EQ(Shown({300, 150}), 0xFF00FF00u);
}

TEST_F(BlockPaintGroupTest, ADroppedBufferAndAResizeDrawAgain) {
  const auto drawAheadOfAChange = [this] {
    Cover();
    right.wholeDraws = 0;
    left.UpdateWhole();
    right.UpdateWhole();
    left.repaint();  // draws the right block's buffer too, which is not painted yet
    EXPECT_EQ(right.wholeDraws, 1);
    right.ownDraws = right.aheadPaints = 0;
  };
  drawAheadOfAChange();
  right.SetColour(0xFF00FF00u);
  right.DropDrawnAhead();
  cover->hide();
  right.repaint();
  EXPECT_EQ(right.ownDraws, 1);
  EXPECT_EQ(right.aheadPaints, 0);
  EXPECT_EQ(Shown({300, 150}), 0xFF00FF00u);

  drawAheadOfAChange();
  right.SetColour(0xFF000000u);
  right.resize(190, 300);  // a new buffer
  cover->hide();
  right.repaint();
  EXPECT_EQ(right.ownDraws, 1);
  EXPECT_EQ(right.aheadPaints, 0);
  EXPECT_EQ(Shown({300, 150}), 0xFF000000u);
}

TEST_F(BlockPaintGroupTest, ABlockLeavesItsGroupWhenDestroyed) {
  auto extra = std::make_unique<CountingBlock>(0xFF00FF00u);
  extra->Create(&host);
  extra->SetPaintGroup(&group);
  extra->UpdateWhole();
  extra.reset();
  left.UpdateWhole();
  QApplication::processEvents();
  EXPECT_EQ(left.aheadPaints, 1);
}

}  // namespace
