#include "ui/drawing/SerialPaint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "tests/support/PoolConversion.h"
#include "tests/support/ScopedCores.h"

namespace {

// A thread of the toolkit's shared pool, where the raster engine fills in place; not the GUI
// thread.
bool PoolPaintThread(QThread* thread) {
  return thread != nullptr && thread != qApp->thread() &&
         QThreadPool::globalInstance()->contains(thread);
}

// Long enough for any conversion to end on a loaded machine: a bound on a hang, not a speed.
constexpr int kHang = 20000;

// With a single core the paints run on the caller.
#define SKIP_ON_A_SINGLE_CORE() \
  if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "a single core: the paints run in place"

}  // namespace

TEST(SerialPaintTest, RunsOnAPoolThreadThatThePoolDoesNotCountAndReturnsWhenDone) {
  SKIP_ON_A_SINGLE_CORE();
  bool ran = false;
  QThread* thread = nullptr;
  int counted = -1;
  const int64_t before = PaintsOnPaintThreads();
  PaintSerially([&] {
    thread = QThread::currentThread();
    counted = QThreadPool::globalInstance()->activeThreadCount();
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(PoolPaintThread(thread));
  EXPECT_EQ(PaintsOnPaintThreads(), before + 1);
  // Neither the running paint nor the idle paint thread counts among the pool's threads.
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

TEST(SerialPaintTest, APaintNeverTakesThePoolsLastThreadWhileTheToolkitWaitsForIt) {
  SKIP_ON_A_SINGLE_CORE();
  QThreadPool* pool = QThreadPool::globalInstance();
  const testsupport::ScopedPoolThreads one(1);
  {
    // What a held thread does to the toolkit: with the pool's only thread taken, the
    // conversion cannot end until the thread is given back.
    QSemaphore holding;
    QSemaphore release;
    pool->start([&] {
      holding.release();
      release.acquire();
    });
    holding.acquire();
    testsupport::PoolConversion conversion;
    EXPECT_FALSE(conversion.EndsWithin(300));
    release.release();
    EXPECT_TRUE(conversion.EndsWithin(kHang));
  }
  // A paint that waits for the toolkit's conversion, then the paint thread idle.
  bool ended = false;
  PaintSerially([&] {
    testsupport::PoolConversion conversion;
    ended = conversion.EndsWithin(kHang);
  });
  EXPECT_TRUE(ended);
  testsupport::PoolConversion afterwards;
  EXPECT_TRUE(afterwards.EndsWithin(kHang));
}

TEST(SerialPaintTest, PaintsSideBySideNeverTakeThePoolsThreadsWhileTheToolkitWaitsForThem) {
  SKIP_ON_A_SINGLE_CORE();
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    const testsupport::ScopedPoolThreads pool(threads);
    std::atomic<int> ended = 0;
    const auto paint = [&] {
      testsupport::PoolConversion conversion;
      if (conversion.EndsWithin(kHang)) ++ended;
    };
    PaintSideBySide({paint, paint});
    EXPECT_EQ(ended.load(), 2);
    testsupport::PoolConversion afterwards;
    EXPECT_TRUE(afterwards.EndsWithin(kHang));
  }
}

TEST(SerialPaintTest, OnASingleCoreThePaintsRunOnTheCaller) {
  const testsupport::ScopedCores one(1);
  ASSERT_EQ(QThread::idealThreadCount(), 1);
  const int64_t before = PaintsOnPaintThreads();
  std::set<QThread*> threads;
  PaintSerially([&] { threads.insert(QThread::currentThread()); });
  PaintSideBySide({[&] { threads.insert(QThread::currentThread()); },
                   [&] { threads.insert(QThread::currentThread()); }});
  PaintBalanced({{2, [&] { threads.insert(QThread::currentThread()); }},
                 {1, [&] { threads.insert(QThread::currentThread()); }}});
  EXPECT_EQ(threads, std::set<QThread*>{QThread::currentThread()});
  EXPECT_EQ(PaintsOnPaintThreads(), before);
}

TEST(SerialPaintTest, ANestedCallRunsInPlace) {
  QThread* outer = nullptr;
  QThread* inner = nullptr;
  PaintSerially([&] {
    outer = QThread::currentThread();
    PaintSerially([&] { inner = QThread::currentThread(); });
  });
  EXPECT_NE(outer, nullptr);
  EXPECT_EQ(inner, outer);
}

TEST(SerialPaintTest, AnExceptionReachesTheCaller) {
  EXPECT_THROW(PaintSerially([] { throw std::runtime_error("paint failed"); }), std::runtime_error);
  int after = 0;
  PaintSerially([&] { after = 1; });
  EXPECT_EQ(after, 1);
}

TEST(SerialPaintTest, PaintsRunOnOneThreadWhileThePoolRunsOthers) {
  QThreadPool* pool = QThreadPool::globalInstance();
  std::set<QThread*> painters;
  for (int round = 0; round < 4; ++round) {
    // Every pool thread busy and then idle again, as the raster engine leaves them.
    QSemaphore started;
    QSemaphore release;
    QSemaphore done;
    const int others = pool->maxThreadCount();
    for (int i = 0; i < others; ++i) {
      pool->start([&] {
        started.release();
        release.acquire();
        done.release();
      });
    }
    const bool together = started.tryAcquire(others, kHang);
    release.release(others);
    done.acquire(others);
    ASSERT_TRUE(together);
    PaintSerially([&] { painters.insert(QThread::currentThread()); });
  }
  EXPECT_EQ(painters.size(), 1u);
}

TEST(SerialPaintTest, PaintsFromTwoThreadsNeverOverlap) {
  std::atomic<int> inside = 0;
  std::atomic<bool> overlapped = false;
  const auto paint = [&] {
    if (++inside > 1) overlapped = true;
    QThread::usleep(200);
    --inside;
  };
  std::unique_ptr<QThread> other(QThread::create([&] {
    for (int i = 0; i < 50; ++i) PaintSerially(paint);
  }));
  other->start();
  for (int i = 0; i < 50; ++i) PaintSerially(paint);
  other->wait();
  EXPECT_FALSE(overlapped);
}

TEST(SerialPaintTest, PaintsSideBySideRunOnTwoPoolThreadsAtOnce) {
  SKIP_ON_A_SINGLE_CORE();
  // Each half waits for the other to start: run one after the other, they would never end.
  QSemaphore first;
  QSemaphore second;
  std::set<QThread*> threads;
  std::mutex lock;
  const auto note = [&] {
    const std::lock_guard guard(lock);
    threads.insert(QThread::currentThread());
  };
  PaintSideBySide({[&] {
                     note();
                     first.release();
                     EXPECT_TRUE(second.tryAcquire(1, 10000));
                   },
                   [&] {
                     note();
                     second.release();
                     EXPECT_TRUE(first.tryAcquire(1, 10000));
                   }});
  EXPECT_EQ(threads.size(), 2u);
  for (QThread* thread : threads) EXPECT_TRUE(PoolPaintThread(thread));
  QThread* serial = nullptr;
  PaintSerially([&] { serial = QThread::currentThread(); });
  EXPECT_EQ(threads.count(serial), 1u);  // the first half ran on the serial paints' thread
}

TEST(SerialPaintTest, PaintsSideBySideRunEachOnceAndPassOnAnException) {
  SKIP_ON_A_SINGLE_CORE();
  std::atomic<int> runs{0};
  std::vector<std::function<void()>> paints;
  for (int i = 0; i < 5; ++i) paints.push_back([&] { ++runs; });
  PaintSideBySide(paints);
  EXPECT_EQ(runs.load(), 5);
  paints.back() = [] { throw std::runtime_error("second half failed"); };
  EXPECT_THROW(PaintSideBySide(paints), std::runtime_error);
  QThread* single = nullptr;
  PaintSideBySide({[&] {
    ++runs;
    single = QThread::currentThread();
  }});
  EXPECT_TRUE(PoolPaintThread(single));
  EXPECT_EQ(runs.load(), 10);
  PaintSerially([&] { PaintSideBySide({[&] { ++runs; }, [&] { ++runs; }}); });  // on a paint thread
  EXPECT_EQ(runs.load(), 12);
}

TEST(SerialPaintTest, PaintsBalancedRunInTwoHalvesOfAboutTheSameWeight) {
  SKIP_ON_A_SINGLE_CORE();
  // 5 + 2 against 4 + 3: each half on its own thread, heaviest first.
  std::mutex lock;
  std::vector<std::pair<QThread*, int>> ran;
  std::vector<WeighedPaint> paints;
  for (const int weight : {2, 5, 3, 4}) {
    paints.push_back({weight, [&, weight] {
                        std::lock_guard guard(lock);
                        ran.emplace_back(QThread::currentThread(), weight);
                      }});
  }
  PaintBalanced(paints);
  ASSERT_EQ(ran.size(), 4u);
  std::map<QThread*, std::vector<int>> byThread;
  for (const auto& [thread, weight] : ran) byThread[thread].push_back(weight);
  std::set<std::vector<int>> halves;
  for (const auto& [thread, weights] : byThread) halves.insert(weights);
  EXPECT_EQ(halves, (std::set<std::vector<int>>{{5, 2}, {4, 3}}));
}
