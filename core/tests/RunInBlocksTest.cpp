#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/RunInBlocks.h"

namespace {

TEST(RunInBlocks, EachItemOnceInContiguousBlocksTheFirstOnTheCallingThread) {
  struct Case {
    int count;
    int threads;
  };
  for (const Case& test : {Case{70, 2}, Case{70, 4}, Case{3, 8}, Case{1, 4}, Case{5, 0},
                           Case{0, 4}}) {
    SCOPED_TRACE(testing::Message() << test.count << " items, " << test.threads << " threads");
    std::mutex lock;
    std::vector<int> visits(size_t(test.count), 0);
    std::vector<std::pair<int, int>> blocks;
    std::thread::id first;
    RunInBlocks(test.count, test.threads, [&](int index, int begin, int end) {
      const std::lock_guard guard(lock);
      if (index == 0) first = std::this_thread::get_id();
      blocks.push_back({begin, end});
      for (int i = begin; i < end; ++i) ++visits[size_t(i)];
    });
    EXPECT_EQ(visits, std::vector<int>(size_t(test.count), 1));
    if (test.count == 0) {
      EXPECT_TRUE(blocks.empty());
      continue;
    }
    EXPECT_EQ(first, std::this_thread::get_id());
    EXPECT_LE(int(blocks.size()), std::max(1, std::min(test.threads, test.count)));
    for (const auto& [begin, end] : blocks) EXPECT_LT(begin, end);
  }
}

TEST(RunInBlocks, AWorkersExceptionReachesTheCallerOnceEveryBlockIsDone) {
  if (ProcessorCores() < 2) GTEST_SKIP() << "one core: no worker thread";
  std::atomic<int> done{0};
  EXPECT_THROW(RunInBlocks(40, 2,
                           [&](int index, int begin, int end) {
                             if (index == 1) throw std::runtime_error("second block");
                             done += end - begin;
                           }),
               std::runtime_error);
  EXPECT_EQ(done.load(), 20);
}

TEST(MapInBlocks, GivesEachItemsResultInItemOrder) {
  for (const int threads : {1, 3}) {
    const std::vector<int> squares =
        MapInBlocks<int>(9, threads, [](int i) { return i * i; });
    EXPECT_EQ(squares, (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49, 64}));
  }
  EXPECT_TRUE(MapInBlocks<int>(0, 2, [](int i) { return i; }).empty());
}

}  // namespace
