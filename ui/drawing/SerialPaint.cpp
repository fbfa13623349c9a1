#include "ui/drawing/SerialPaint.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// One thread of the global pool kept for painting while paints keep coming, so the fonts and
// glyphs the painting loads stay in one thread's caches instead of one set per pool thread.
class PaintWorker {
 public:
  // How long the worker waits for the next paint before it hands its thread back to the pool,
  // the pool's own expiry for idle threads.
  static constexpr std::chrono::seconds kIdleTimeout{30};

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
    if (!running_) {
      running_ = true;
      StopWithTheApplication();
      pool.start([this] { Loop(); });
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

  // Ends the worker's loop and waits until its thread is back in the pool; a later paint
  // starts it again.
  void Stop() {
    std::unique_lock lock(mutex_);
    registered_ = false;
    stopping_ = true;
    wake_.notify_all();
    finished_.wait(lock, [this] { return !running_; });
    stopping_ = false;
  }

 private:
  // The application waits for the pool's threads when it is destroyed: the worker leaves first.
  // Called with `mutex_` held.
  void StopWithTheApplication();

  void Loop() {
    std::unique_lock lock(mutex_);
    while (wake_.wait_for(lock, kIdleTimeout, [this] { return job_ != nullptr || stopping_; }) &&
           job_ != nullptr) {
      const std::function<void()>& job = *job_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        job();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
      job_ = nullptr;
      finished_.notify_all();
    }
    running_ = false;
    finished_.notify_all();
  }

  std::mutex serial_;  // held by a caller for the whole of its paint
  std::mutex mutex_;   // guards the fields below
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void()>* job_ = nullptr;
  std::exception_ptr failure_;
  bool running_ = false;
  bool stopping_ = false;
  bool registered_ = false;  // a stop is registered with the application
};

// The workers: the first paints every serial paint, the second the second half of paints run
// side by side. Made after the pool, so that at the latest they stop their threads before the
// pool waits for its threads among the static objects.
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

}  // namespace

void PaintSerially(const std::function<void()>& paint) {
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool == nullptr || pool->contains(QThread::currentThread())) {
    paint();
    return;
  }
  Worker().Run(*pool, paint);
}

void PaintSideBySide(const std::vector<std::function<void()>>& paints) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const size_t half = (paints.size() + 1) / 2;
  const auto run = [&paints](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) paints[i]();
  };
  if (pool == nullptr || pool->contains(QThread::currentThread())) {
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
