// A load on a worker: one at a time, the first waiter joins it, and the worker's own waits return.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <algorithm>
#include <stdexcept>

#include "core/WorkerLoad.h"

namespace {

TEST(WorkerLoad, AWaitWithoutAStartReturns) {
  WorkerLoad load;
  load.Wait();
}

TEST(WorkerLoad, AWaitReturnsOnlyWhenTheLoadHasEnded) {
  WorkerLoad load;
  std::atomic<bool> ended = false;
  load.Start([&ended] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ended = true;
  });
  load.Wait();
  EXPECT_TRUE(ended);
}

TEST(WorkerLoad, AStartWhileALoadRunsDoesNothingAndAStartAfterItRunsAgain) {
  WorkerLoad load;
  std::atomic<bool> release = false;
  std::atomic<int> runs = 0;
  load.Start([&] {
    while (!release) std::this_thread::yield();
    ++runs;
  });
  load.Start([&runs] { runs += 10; });
  release = true;
  load.Wait();
  EXPECT_EQ(runs, 1);
  load.Start([&runs] { ++runs; });
  load.Wait();
  EXPECT_EQ(runs, 2);
}

TEST(WorkerLoad, StartOnceRunsTheFirstLoadOnlyEvenAfterItEnded) {
  WorkerLoad load;
  std::atomic<int> runs = 0;
  load.StartOnce([&runs] { ++runs; });
  load.Wait();
  load.StartOnce([&runs] { runs += 10; });
  load.Wait();
  EXPECT_EQ(runs, 1);
  // A plain start still runs.
  load.Start([&runs] { ++runs; });
  load.Wait();
  EXPECT_EQ(runs, 2);
}

TEST(WorkerLoad, TheWorkersOwnWaitReturnsAtOnce) {
  WorkerLoad load;
  std::atomic<bool> waited = false;
  load.Start([&] {
    load.Wait();
    waited = true;
  });
  load.Wait();
  EXPECT_TRUE(waited);
}

// The niceness of the calling thread.
int ThisThreadsNiceness() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

TEST(WorkerLoad, ABackgroundWorkerRunsTenStepsNicerThanItsStarterAndANormalOneAsIt) {
  const int own = ThisThreadsNiceness();
  struct Case {
    WorkerLoad::Priority priority;
    int expected;
  };
  for (const Case& entry : {Case{WorkerLoad::Priority::kNormal, own},
                            Case{WorkerLoad::Priority::kBackground, std::min(own + 10, 19)}}) {
    WorkerLoad load;
    int seen = -100;
    load.Start([&seen] { seen = ThisThreadsNiceness(); }, entry.priority);
    load.Wait();
    EXPECT_EQ(seen, entry.expected);
  }
  EXPECT_EQ(ThisThreadsNiceness(), own);  // the starter keeps its own
}

TEST(WorkerLoad, AnExceptionOfTheLoadReachesTheFirstWaiterOnly) {
  WorkerLoad load;
  load.Start([] { throw std::runtime_error("damaged"); });
  try {
    load.Wait();
    ADD_FAILURE() << "the first waiter got no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "damaged");
  }
  load.Wait();  // kept for the first waiter only
  // The load starts again and ends well.
  std::atomic<int> runs = 0;
  load.Start([&runs] { ++runs; });
  load.Wait();
  EXPECT_EQ(runs, 1);
}

}  // namespace
