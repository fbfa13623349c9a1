#include "ui/drawing/SerialPaint.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace {

thread_local bool t_onPaintThread = false;  // the calling thread is one of the paint threads

std::atomic<int64_t> g_paintsOnPaintThreads{0};

// A task kept on the toolkit's shared pool for painting, so that the fonts and glyphs the
// painting loads stay in one thread's caches.
//
// Why on that pool: the raster engine fills large spans, gradients and conversions in place only
// on a thread of the shared pool; on any other thread it splits them onto the pool and waits for
// the pieces, a hand-over for every batch of spans. Why it gives its place back: for as long as
// the task runs it does not count among the pool's threads (releaseThread at its start,
// reserveThread as it ends), so the pool keeps every thread it has for the toolkit, on any number
// of cores: a fill that the GUI thread or any other thread outside the pool hands to it never
// waits for the thread that a paint, running or idle, holds.
class PaintWorker {
 public:
  ~PaintWorker() { Stop(); }

  // Runs `paint` on the worker's thread and waits for it; one paint at a time.
  void Run(QThreadPool& pool, const std::function<void()>& paint) {
    std::unique_lock one = Start(pool, paint);
    Finish(one);
  }

  // Hands `paint` to the worker's thread; the worker is the caller's until Finish.
  std::unique_lock<std::mutex> Start(QThreadPool& pool, const std::function<void()>& paint) {
    std::unique_lock one(serial_);
    const std::lock_guard lock(mutex_);
    job_ = &paint;
    StopWithTheApplication();
    if (!running_) {
      running_ = true;
      pool_ = &pool;
      // First in the pool's queue if every thread is busy; the release then starts it at once.
      pool.start([this] { Loop(); }, INT_MAX);
      pool.releaseThread();
    } else {
      wake_.notify_one();
    }
    return one;
  }

  // Waits for the paint handed over by Start, then frees the worker; its exception reaches
  // the caller.
  void Finish(std::unique_lock<std::mutex>& one) {
    std::exception_ptr failure;
    {
      std::unique_lock lock(mutex_);
      finished_.wait(lock, [this] { return job_ == nullptr; });
      failure = std::exchange(failure_, nullptr);
    }
    one.unlock();
    if (failure) std::rethrow_exception(failure);
  }

  // Ends the worker's task and waits until its thread is the pool's again; a later paint starts
  // it again.
  void Stop() {
    std::unique_lock lock(mutex_);
    registered_ = false;
    stopping_ = true;
    wake_.notify_all();
    finished_.wait(lock, [this] { return !running_; });
    stopping_ = false;
  }

 private:
  // The application waits for the pool's threads when it ends, and the thread's caches of fonts
  // go with the thread before the application's font database does: the task ends first.
  // Called with `mutex_` held.
  void StopWithTheApplication();

  void Loop() {
    t_onPaintThread = true;
    std::array<char, 16> poolName{};
    ::pthread_getname_np(::pthread_self(), poolName.data(), poolName.size());
    ::pthread_setname_np(::pthread_self(), "velmora-paint");
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return job_ != nullptr || stopping_; });
      if (job_ == nullptr) break;
      const std::function<void()>& job = *job_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        job();
      } catch (...) {
        failure = std::current_exception();
      }
      g_paintsOnPaintThreads.fetch_add(1, std::memory_order_relaxed);
      lock.lock();
      failure_ = failure;
      job_ = nullptr;
      finished_.notify_all();
    }
    ::pthread_setname_np(::pthread_self(), poolName.data());
    t_onPaintThread = false;
    pool_->reserveThread();  // the thread counts among the pool's again
    running_ = false;
    finished_.notify_all();
  }

  std::mutex serial_;  // held by a caller for the whole of its paint
  std::mutex mutex_;   // guards the fields below
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void()>* job_ = nullptr;
  std::exception_ptr failure_;
  QThreadPool* pool_ = nullptr;  // the pool the task runs on
  bool running_ = false;         // the task is started and has not ended
  bool stopping_ = false;
  bool registered_ = false;  // a stop is registered with the application
};

// The workers: the first paints every serial paint, the second the second half of paints run
// side by side.
PaintWorker& Worker(int index = 0) {
  static PaintWorker workers[2];
  return workers[index];
}

void PaintWorker::StopWithTheApplication() {
  if (registered_ || QCoreApplication::instance() == nullptr) return;
  registered_ = true;
  qAddPostRoutine([] {
    Worker(0).Stop();
    Worker(1).Stop();
  });
}

// The pool the workers run on, or null where the paints run on the caller: with a single core,
// where a paint thread could only take turns with the caller, and once the application is
// closing down and the pool is gone.
QThreadPool* PaintPool() {
  if (QThread::idealThreadCount() < 2) return nullptr;
  return QThreadPool::globalInstance();
}

std::recursive_mutex& InPlaceTurn() {
  static std::recursive_mutex turn;
  return turn;
}

}  // namespace

void PaintSerially(const std::function<void()>& paint) {
  if (t_onPaintThread) {
    paint();
  } else if (QThreadPool* pool = PaintPool()) {
    Worker().Run(*pool, paint);
  } else {
    const std::lock_guard turn(InPlaceTurn());
    paint();
  }
}

void PaintSideBySide(const std::vector<std::function<void()>>& paints) {
  const size_t half = (paints.size() + 1) / 2;
  const auto run = [&paints](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) paints[i]();
  };
  if (t_onPaintThread) {
    run(0, paints.size());
    return;
  }
  QThreadPool* pool = PaintPool();
  if (pool == nullptr) {
    const std::lock_guard turn(InPlaceTurn());
    run(0, paints.size());
    return;
  }
  if (paints.size() < 2) {
    if (!paints.empty()) Worker(0).Run(*pool, paints.front());
    return;
  }
  const std::function<void()> second = [&] { run(half, paints.size()); };
  std::unique_lock other = Worker(1).Start(*pool, second);
  std::exception_ptr failure;
  try {
    Worker(0).Run(*pool, [&] { run(0, half); });
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    Worker(1).Finish(other);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}
int64_t PaintsOnPaintThreads() { return g_paintsOnPaintThreads.load(std::memory_order_relaxed); }

void PaintBalanced(const std::vector<WeighedPaint>& paints) {
  std::vector<const WeighedPaint*> heaviestFirst;
  heaviestFirst.reserve(paints.size());
  for (const WeighedPaint& paint : paints) heaviestFirst.push_back(&paint);
  std::stable_sort(heaviestFirst.begin(), heaviestFirst.end(),
                   [](const WeighedPaint* a, const WeighedPaint* b) { return a->weight > b->weight; });
  std::array<std::vector<const WeighedPaint*>, 2> halves;
  std::array<int64_t, 2> weights{};
  for (const WeighedPaint* paint : heaviestFirst) {
    const size_t lighter = weights[0] <= weights[1] ? 0 : 1;
    halves[lighter].push_back(paint);
    weights[lighter] += paint->weight;
  }
  std::vector<std::function<void()>> sides;
  for (const std::vector<const WeighedPaint*>& half : halves) {
    if (half.empty()) continue;
    sides.emplace_back([&half] {
      for (const WeighedPaint* paint : half) paint->paint();
    });
  }
  PaintSideBySide(sides);
}
