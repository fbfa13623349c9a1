// The wait cursor asked for on a worker thread reaches the application on the GUI thread only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "core/WaitCursor.h"
#include "ui/app/WaitCursorHook.h"

namespace {

bool WaitCursorShown() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

class WaitCursorHookTest : public testing::Test {
 protected:
  void SetUp() override { previous_ = CWaitCursor::SetHook({}); InstallWaitCursorHook(); }
  void TearDown() override {
    QApplication::processEvents();
    CWaitCursor::SetHook(previous_);
  }
  CWaitCursor::Hook previous_;
};

TEST_F(WaitCursorHookTest, OnTheGuiThreadTheCursorChangesAtOnce) {
  {
    CWaitCursor outer;
    EXPECT_TRUE(WaitCursorShown());
    CWaitCursor inner;
    EXPECT_TRUE(WaitCursorShown());
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The worker holds its wait cursor until told to let go; the cursor changes only when the GUI
// thread handles its events.
TEST_F(WaitCursorHookTest, FromAWorkerTheChangeIsQueuedToTheGuiThread) {
  std::mutex mutex;
  std::condition_variable changed;
  int step = 0;
  auto waitFor = [&](int wanted) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return step >= wanted; });
  };
  auto advance = [&] {
    std::lock_guard lock(mutex);
    ++step;
    changed.notify_all();
  };
  std::thread worker([&] {
    std::optional<CWaitCursor> waiting;
    waiting.emplace();
    advance();  // 1: waiting
    waitFor(2);
    waiting.reset();
    advance();  // 3: done
  });
  waitFor(1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(WaitCursorShown());
  advance();
  waitFor(3);
  EXPECT_TRUE(WaitCursorShown());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  worker.join();
}

// Calls queued in an order the GUI thread does not see still leave the form last asked for.
TEST_F(WaitCursorHookTest, TheLastFormAskedForWins) {
  std::thread([] { CWaitCursor waiting; }).join();
  {
    CWaitCursor onGui;
    EXPECT_TRUE(WaitCursorShown());
    QApplication::processEvents();
    EXPECT_TRUE(WaitCursorShown());
  }
  QApplication::processEvents();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
