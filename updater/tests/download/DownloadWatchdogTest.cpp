/*
 * Drives the download watchdog with a scripted clock, a recording dialog and a presenter that
 * keeps the boxes. Step looks at the state once and returns kWatching, 0 for a complete file or -1
 * after an abort, so the limits are tested to the millisecond without a thread. One test runs the
 * real thread, and the last two call AbortDownload directly. They all share the process's one
 * download state, which SetUp resets and ties to the test's own dialog.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/memory/StoreLock.h"
#include "platform/OsPath.h"
#include "platform/TickClock.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadState.h"
#include "updater/download/DownloadWatchdog.h"

namespace {

namespace fs = std::filesystem;

// Takes the dialog's place in the state and notes what an abort asks of it. The fields are atomic
// because the watchdog's thread can make these calls.
class RecordingDialog : public DownloadDialogSteps {
 public:
  void EndDialog(int result) override { ended = result; }
  void StopWatchdog() override { ++stops; }
  // Starts at -100 so that "never ended" cannot be mistaken for the result 0 that an abort passes.
  std::atomic<int> ended{-100};
  std::atomic<int> stops{0};
};

class DownloadWatchdogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    now_ = 1000;
    DownloadState& state = State();
    StoreLockGuard lock;
    state.dialog = &dialog_;
    state.tempPath.clear();
    state.runEnded = false;
    ResetDownloadState(state);
  }
  void TearDown() override {
    StoreLockGuard lock;
    // dialog_ is destroyed with the fixture while the state lives on, so the pointer must be taken
    // back first.
    State().dialog = nullptr;
  }
  static DownloadState& State() { return TheDownloadState(); }

  std::atomic<uint32_t> now_{1000};
  platform::ScopedTickClock clock_{[this] { return now_.load(); }};
  testsupport::ScriptedPresenter boxes_;
  RecordingDialog dialog_;
};

// The limit itself is still allowed: at 301000 exactly 300000 ms have passed since the reset and
// the watch goes on, at 301001 it aborts.
TEST_F(DownloadWatchdogTest, WithoutAHeaderItWaitsFiveMinutes) {
  now_ = 1000 + 300000;
  EXPECT_EQ(DownloadWatchdog::Step(State()), DownloadWatchdog::kWatching);
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(dialog_.ended, -100);
  now_ = 1000 + 300001;
  EXPECT_EQ(DownloadWatchdog::Step(State()), -1);
  ASSERT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(boxes_.Asked()[0].text, u"Не удалось выполнить загрузку файла.");
  EXPECT_EQ(boxes_.Asked()[0].caption, u"Ошибка загрузки");
  EXPECT_EQ(boxes_.Asked()[0].flags, 0x40u);
  EXPECT_EQ(dialog_.ended, 0);
  EXPECT_EQ(dialog_.stops, 1);
  // The abort reset the clocks; a further abort of the run shows no box.
  EXPECT_EQ(State().resetClock, now_.load());
  // The first abort marked the run as ended, which is what keeps this one silent.
  AbortDownload(true);
  EXPECT_EQ(boxes_.Asked().size(), 1u);
}

// Once a size is known the silence is counted from activityClock. At 1400000 the reset at 1000
// lies far more than five minutes back, so kWatching there also shows that the shorter limit no
// longer applies.
TEST_F(DownloadWatchdogTest, AfterAHeaderItWaitsFifteenMinutesOfSilence) {
  {
    StoreLockGuard lock;
    State().size = 1000;
    State().chunkCount = 2;
    State().activityClock = 500000;
  }
  now_ = 500000 + 900000;
  EXPECT_EQ(DownloadWatchdog::Step(State()), DownloadWatchdog::kWatching);
  now_ = 500000 + 900001;
  EXPECT_EQ(DownloadWatchdog::Step(State()), -1);
  EXPECT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(State().size, 0u);
}

// The clock values are unsigned, so 50 minus 4000000000 wraps to 294967346, far beyond the limit.
// Without the reset, a clock that went back would look like a long silence and abort the download.
TEST_F(DownloadWatchdogTest, AClockThatWentBackResetsBoth) {
  {
    StoreLockGuard lock;
    State().resetClock = 4000000000u;
    State().activityClock = 100;
  }
  now_ = 50;
  EXPECT_EQ(DownloadWatchdog::Step(State()), DownloadWatchdog::kWatching);
  EXPECT_EQ(State().resetClock, 50u);
  EXPECT_EQ(State().activityClock, 50u);
  EXPECT_TRUE(boxes_.Asked().empty());
}

// The end mark alone is not enough: with 2 of 3 chunks the watch goes on, with 3 of 3 the step
// returns 0.
TEST_F(DownloadWatchdogTest, EndWithEveryChunkCompletes) {
  {
    StoreLockGuard lock;
    State().size = 10;
    State().chunkCount = 3;
    State().received = 2;
    State().endReceived = true;
  }
  now_ = 1000 + 10;
  EXPECT_EQ(DownloadWatchdog::Step(State()), DownloadWatchdog::kWatching);  // a chunk missing
  {
    StoreLockGuard lock;
    State().received = 3;
  }
  // Long past both limits, so the result 0 shows that completion counts before elapsed time.
  now_ = 4000000;
  EXPECT_EQ(DownloadWatchdog::Step(State()), 0);
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(DownloadWatchdogTest, TheLastChunkAtTheLimitKeepsTheCheckedFile) {
  // The last chunk lands while the watchdog reads the clock that has reached the limit.
  const fs::path temp = testsupport::MakeScratchFolder("download") / "MRT1.TMP";
  std::ofstream(temp) << "whole";
  {
    StoreLockGuard lock;
    State().tempPath = platform::FromOsPath(temp.string());
    State().size = 5;
    State().chunkCount = 2;
    State().received = 1;
    State().endReceived = true;
    State().activityClock = 1000;
  }
  bool landed = false;
  // The clock's callback serves as the hook for the race: the last chunk arrives in the middle of
  // Step's reading of the time. Step has to judge the state as it is after that reading; with the
  // earlier view it would abort and delete a file that is already whole.
  platform::ScopedTickClock lastChunk([&] {
    if (!landed) {
      landed = true;
      // The store lock can be taken again by the thread that holds it, so this works even if Step
      // calls the clock under the lock.
      StoreLockGuard lock;
      State().received = 2;
      State().completed = true;
    }
    return uint32_t(1000 + 900001);
  });
  EXPECT_EQ(DownloadWatchdog::Step(State()), 0);
  EXPECT_TRUE(landed);
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_EQ(State().tempPath, platform::FromOsPath(temp.string()));
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(dialog_.ended, -100);
  EXPECT_EQ(dialog_.stops, 0);
}

TEST_F(DownloadWatchdogTest, TheThreadStopsAtOnceOrEndsWithItsResult) {
  {
    DownloadWatchdog watchdog;
    watchdog.Start(State());
    EXPECT_TRUE(watchdog.Running());
    const auto start = std::chrono::steady_clock::now();
    watchdog.Stop();
    watchdog.Join();
    // Stop has to wake the thread from its pause; the bound on the time would catch one that
    // sleeps the pause out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_FALSE(watchdog.Running());
    EXPECT_EQ(watchdog.Result(), DownloadWatchdog::kWatching);
  }
  // The limit has passed before Start, so the thread aborts and finishes by itself, and Join
  // returns without a Stop.
  now_ = 1000 + 300001;
  DownloadWatchdog watchdog;
  watchdog.Start(State());
  watchdog.Join();
  EXPECT_EQ(watchdog.Result(), -1);
  EXPECT_EQ(dialog_.ended, 0);
  {
    StoreLockGuard lock;
    // The abort has reset the transfer, so no chunk is expected and the end mark alone completes
    // it. The same object is started again here, which must replace the old result of -1.
    State().endReceived = true;
    State().runEnded = false;
  }
  watchdog.Start(State());
  watchdog.Join();
  EXPECT_EQ(watchdog.Result(), 0);
}

TEST_F(DownloadWatchdogTest, CancelDeletesTheTemporaryFileWithoutABox) {
  const fs::path temp = testsupport::MakeScratchFolder("download") / "update.tmp";
  std::ofstream(temp) << "part";
  {
    StoreLockGuard lock;
    State().tempPath = platform::FromOsPath(temp.string());
    State().tempFile = CFileDescriptor(
        open(platform::ToOsPath(State().tempPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(State().tempFile.IsOpen());
    // The target's path is not part of what an abort undoes, so it is set here to be found
    // unchanged afterwards.
    State().targetPath = u"/opt/program";
  }
  AbortDownload(false);
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(State().tempPath.empty());
  EXPECT_FALSE(State().tempFile.IsOpen());
  EXPECT_EQ(State().targetPath, u"/opt/program");
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(dialog_.ended, 0);
}

// A failure can come before the dialog is entered in the state. The reset, the ended run and the
// box must not depend on it, and dialog_ stays at -100 because nothing refers to it.
TEST_F(DownloadWatchdogTest, AnAbortWithoutADialogOnlyResetsAndShows) {
  {
    StoreLockGuard lock;
    State().dialog = nullptr;
    State().size = 5;
  }
  AbortDownload(true);
  EXPECT_EQ(State().size, 0u);
  EXPECT_TRUE(State().runEnded);
  EXPECT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(dialog_.ended, -100);
}

}  // namespace
