#include "ui/drawing/SerialPaint.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

thread_local bool t_onPaintThread = false;  // the calling thread is one of the paint threads

std::atomic<int64_t> g_paintsOnPaintThreads{0};

// A thread of the program's own kept for painting, so that the fonts and glyphs the painting
// loads stay in one thread's caches. It is never a thread of the toolkit's shared pool, which
// the raster engine fills its spans on and waits for.
class PaintWorker {
 public:
  ~PaintWorker() { Stop(); }

  // Runs `paint` on the worker's thread and waits for it; one paint at a time.
  void Run(const std::function<void()>& paint) {
    std::unique_lock one = Start(paint);
    Finish(one);
  }

  // Hands `paint` to the worker's thread; the worker is the caller's until Finish.
  std::unique_lock<std::mutex> Start(const std::function<void()>& paint) {
    std::unique_lock one(serial_);
    const std::lock_guard lock(mutex_);
    job_ = &paint;
    if (!thread_.joinable()) {
      StopWithTheApplication();
      thread_ = std::jthread([this] { Loop(); });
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

  // Ends the worker's thread and joins it; a later paint starts it again.
  void Stop() {
    std::jthread ending;
    {
      const std::lock_guard lock(mutex_);
      registered_ = false;
      stopping_ = true;
      ending = std::move(thread_);
      wake_.notify_all();
    }
    if (ending.joinable()) ending.join();
    const std::lock_guard lock(mutex_);
    stopping_ = false;
  }

 private:
  // The thread's caches of fonts go before the application's font database does: the worker
  // stops when the application ends. Called with `mutex_` held.
  void StopWithTheApplication();

  void Loop() {
    t_onPaintThread = true;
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
  }

  std::mutex serial_;  // held by a caller for the whole of its paint
  std::mutex mutex_;   // guards the fields below
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void()>* job_ = nullptr;
  std::exception_ptr failure_;
  std::jthread thread_;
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

// With a single core, where a paint thread could only take turns with the caller, the paints
// run on the calling thread, one at a time as on the paint thread.
bool SingleCore() { return QThread::idealThreadCount() < 2; }

std::recursive_mutex& InPlaceTurn() {
  static std::recursive_mutex turn;
  return turn;
}

}  // namespace

void PaintSerially(const std::function<void()>& paint) {
  if (t_onPaintThread) {
    paint();
  } else if (SingleCore()) {
    const std::lock_guard turn(InPlaceTurn());
    paint();
  } else {
    Worker().Run(paint);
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
  if (SingleCore()) {
    const std::lock_guard turn(InPlaceTurn());
    run(0, paints.size());
    return;
  }
  if (paints.size() < 2) {
    if (!paints.empty()) Worker(0).Run(paints.front());
    return;
  }
  const std::function<void()> second = [&] { run(half, paints.size()); };
  std::unique_lock other = Worker(1).Start(second);
  std::exception_ptr failure;
  try {
    Worker(0).Run([&] { run(0, half); });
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
