/*
 * Checks which thread shows a message box that a worker asks for. Without a poster the box runs on
 * the calling thread before the call returns. With the Qt poster the request waits until the GUI
 * thread processes events, so the tests first check that nothing was shown and then pump the event
 * loop. A scripted presenter supplies the answers and records the showing thread.
 */
#include "platform/PostedMessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Runs the GUI thread's event loop until `done` or a generous bound passes.
template <typename Done>
bool PumpUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Asks once more, so a condition met during the last round still counts after the time has run
  // out.
  return done();
}

class PostedMessageBoxTest : public ::testing::Test {
 protected:
  // Qt allows one application object at a time and keeps references to argc and argv, so these are
  // static and outlive the tests.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  // The poster is shared by the whole process; clearing it lets a test that expects none run after
  // one that set it.
  void TearDown() override { platform::SetMessageBoxPoster(nullptr); }
  testsupport::ScriptedPresenter presenter_;
};

TEST_F(PostedMessageBoxTest, WithoutPosterTheBoxRunsOnTheCaller) {
  presenter_.Script({platform::IDNO});
  std::thread::id shownOn;
  presenter_.OnShow([&](const testsupport::AskedBox&) { shownOn = std::this_thread::get_id(); });
  int answer = 0;
  std::thread worker([&] {
    platform::PostMessageBox(u"text", u"caption", platform::MB_YESNO, [&](int a) { answer = a; });
    // The answer is already there when the call returns, so a plain int is enough.
    EXPECT_EQ(answer, platform::IDNO);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
  });
  worker.join();
  EXPECT_FALSE(platform::MustPostMessageBoxes());
}

TEST_F(PostedMessageBoxTest, WorkerHoldingTheLockPostsToTheGuiThread) {
  platform::SetMessageBoxPoster(platform::MakeQtMessageBoxPoster());
  presenter_.Script({platform::IDYES});
  const std::thread::id gui = std::this_thread::get_id();
  std::atomic<bool> shownOnGui{false};
  presenter_.OnShow([&](const testsupport::AskedBox&) { shownOnGui = std::this_thread::get_id() == gui; });
  std::atomic<int> answer{0};
  std::atomic<bool> completedOnGui{false};
  std::atomic<bool> posted{false};
  std::atomic<bool> release{false};
  std::thread worker([&] {
    StoreLockGuard lock;
    EXPECT_TRUE(platform::MustPostMessageBoxes());
    platform::PostMessageBox(u"update", u"Velmora", platform::MB_YESNO, [&](int a) {
      completedOnGui = std::this_thread::get_id() == gui;
      answer = a;
    });
    posted = true;  // returned at once, with the lock held
    while (!release) std::this_thread::yield();
  });
  // The post returns without the GUI thread's event loop running.
  for (int i = 0; i < 20000 && !posted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(posted);
  // IDYES is not zero, so 0 means that the box has not been answered yet.
  EXPECT_EQ(answer, 0);
  // Must come before the guard below: the worker holds the lock until it sees this flag, and
  // waiting for the lock first would never end.
  release = true;
  {
    StoreLockGuard lock;  // the GUI thread gets the lock once the worker lets go
  }
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
  EXPECT_EQ(answer, platform::IDYES);
  EXPECT_TRUE(shownOnGui);
  EXPECT_TRUE(completedOnGui);
}

TEST_F(PostedMessageBoxTest, DeferredBoxReleasedOnAWorkerIsShownOnTheGuiThread) {
  platform::SetMessageBoxPoster(platform::MakeQtMessageBoxPoster());
  const std::thread::id gui = std::this_thread::get_id();
  std::atomic<bool> shownOnGui{false};
  std::atomic<int> shown{0};
  presenter_.OnShow([&](const testsupport::AskedBox&) {
    shownOnGui = std::this_thread::get_id() == gui;
    ++shown;
  });
  std::thread worker([&] {
    StoreLockGuard lock;
    // Under the lock the box is put off and the call returns 0 instead of an answer. When the
    // guard lets go, the box passes through the poster to the GUI thread.
    EXPECT_EQ(ShowMessageOutsideStoreLock(u"save failed", u"Velmora", platform::MB_OK), 0);
  });
  worker.join();
  // The worker has finished, but this thread has not processed events yet, so nothing can have
  // been shown.
  EXPECT_EQ(shown, 0);
  ASSERT_TRUE(PumpUntil([&] { return shown.load() == 1; }));
  EXPECT_TRUE(shownOnGui);
}

}  // namespace
