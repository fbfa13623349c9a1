#include "ui/drawing/SerialPaint.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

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
    const std::lock_guard one(serial_);
    std::unique_lock lock(mutex_);
    job_ = &paint;
    if (!running_) {
      running_ = true;
      StopWithTheApplication();
      pool.start([this] { Loop(); });
    } else {
      wake_.notify_one();
    }
    finished_.wait(lock, [this] { return job_ == nullptr; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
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

// Made after the pool, so that at the latest it stops its thread before the pool waits for its
// threads among the static objects.
PaintWorker& Worker() {
  static PaintWorker worker;
  return worker;
}

void PaintWorker::StopWithTheApplication() {
  if (registered_ || QCoreApplication::instance() == nullptr) return;
  registered_ = true;
  qAddPostRoutine([] { Worker().Stop(); });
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
