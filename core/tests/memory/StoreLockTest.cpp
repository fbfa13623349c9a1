/*
 * Exercises the process-wide store lock and the message boxes raised while it is held. A thread
 * may take the lock several times, and its depth is counted for that thread alone. A box asked for
 * under the lock is kept until the thread's outermost release and then shown; without the lock it
 * is shown at once. A scripted presenter stands in for the user and records what was asked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "core/memory/CMMBlock.h"
#include "core/memory/StoreLock.h"
#include "platform/MemoryMapping.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using namespace std::chrono_literals;

TEST(StoreLock, IsReentrantAndCountsItsDepthPerThread) {
  StoreLock& lock = StoreLock::Instance();
  EXPECT_EQ(&lock, &StoreLock::Instance());
  EXPECT_EQ(StoreLock::Depth(), 0);
  {
    StoreLockGuard outer;
    std::lock_guard inner(lock);
    EXPECT_EQ(StoreLock::Depth(), 2);
    // Starts at -1 so that the 0 read by the other thread is a real result and not the initial
    // value.
    int otherDepth = -1;
    std::thread([&] { otherDepth = StoreLock::Depth(); }).join();
    EXPECT_EQ(otherDepth, 0);
  }
  EXPECT_EQ(StoreLock::Depth(), 0);
}

TEST(StoreLock, ExcludesOtherThreads) {
  std::promise<void> entered;
  std::promise<void> release;
  std::thread holder([&] {
    StoreLockGuard guard;
    entered.set_value();
    release.get_future().wait();
  });
  // Waits until the holder really owns the lock; otherwise the second thread could take it first
  // and the timeout below would not occur.
  entered.get_future().wait();
  auto tryLock = std::async(std::launch::async, [] { StoreLockGuard guard; });
  EXPECT_EQ(tryLock.wait_for(100ms), std::future_status::timeout);
  // The release must come before the future goes out of scope, since the destructor of a future
  // from std::async waits for its task.
  release.set_value();
  EXPECT_EQ(tryLock.wait_for(10s), std::future_status::ready);
  holder.join();
}

TEST(StoreLock, BoxWithoutTheLockIsShownAtOnce) {
  testsupport::ScriptedPresenter presenter;
  presenter.Script({platform::IDNO});
  EXPECT_EQ(ShowMessageOutsideStoreLock(u"Текст", u"Заголовок", platform::MB_YESNO),
            platform::IDNO);
  EXPECT_EQ(presenter.Asked().size(), 1u);
}

TEST(StoreLock, BoxUnderTheLockWaitsForTheOutermostRelease) {
  testsupport::ScriptedPresenter presenter;
  {
    StoreLockGuard outer;
    {
      StoreLockGuard inner;
      // No answer can exist yet, so the call returns 0. The end of the inner guard must not show
      // the box, as the depth is still 1.
      EXPECT_EQ(ShowMessageOutsideStoreLock(u"Первое", u"Заголовок", platform::MB_ICONERROR), 0);
    }
    ShowMessageOutsideStoreLock(u"Второе", u"Заголовок", platform::MB_ICONINFORMATION);
    EXPECT_TRUE(presenter.Asked().empty());
  }
  auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, u"Первое");
  EXPECT_EQ(asked[0].caption, u"Заголовок");
  EXPECT_EQ(asked[0].flags, platform::MB_ICONERROR);
  EXPECT_EQ(asked[1].text, u"Второе");
  EXPECT_EQ(asked[1].Icon(), platform::MB_ICONINFORMATION);
}

TEST(StoreLock, BoxesAreKeptPerThread) {
  testsupport::ScriptedPresenter presenter;
  StoreLockGuard guard;
  ShowMessageOutsideStoreLock(u"под замком", u"c", platform::MB_OK);
  // Another thread that holds nothing shows its box at once; ours stays kept.
  std::thread([] { ShowMessageOutsideStoreLock(u"без замка", u"c", platform::MB_OK); }).join();
  auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"без замка");
}

// The presenter answers while another thread waits for the store lock: a failed growth raises
// its box under the lock, and the box must come only once the lock is free again.
TEST(StoreLock, PresenterAnswersWhileAnotherThreadTakesTheLock) {
  testsupport::ScriptedPresenter presenter;
  bool otherGotTheLock = false;
  std::thread other;
  presenter.OnShow([&](const testsupport::AskedBox&) {
    // Shared ownership keeps the promise alive for the thread even if the wait below times out and
    // this callback returns first.
    auto locked = std::make_shared<std::promise<void>>();
    auto done = locked->get_future();
    other = std::thread([locked] {
      StoreLockGuard guard;
      locked->set_value();
    });
    otherGotTheLock = done.wait_for(10s) == std::future_status::ready;
  });
  CMMBlock block;
  ASSERT_TRUE(block.Allocate(100, true));
  {
    StoreLockGuard caller;
    // Declared after the guard, so it is destroyed before the guard's release brings up the box
    // and runs the callback.
    platform::ScopedMapFailure failure;
    EXPECT_FALSE(block.Grow(20'000'000));
    EXPECT_TRUE(presenter.Asked().empty());
  }
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_TRUE(otherGotTheLock);
  if (other.joinable()) other.join();
}

}  // namespace
