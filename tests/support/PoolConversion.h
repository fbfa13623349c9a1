#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <memory>

namespace testsupport {

// The toolkit waiting for its shared pool: a conversion of a large image on a thread of its own
// (neither the GUI thread nor one of the pool), which the raster engine splits onto the shared
// pool and waits for. It starts when made.
class PoolConversion {
 public:
  PoolConversion()
      : source_(1200, 1200, QImage::Format_ARGB32_Premultiplied),
        thread_(QThread::create([this] { converted_ = source_.convertToFormat(QImage::Format_RGB32); })) {
    source_.fill(0x80402010u);
    thread_->start();
  }
  ~PoolConversion() { thread_->wait(); }
  PoolConversion(const PoolConversion&) = delete;
  PoolConversion& operator=(const PoolConversion&) = delete;

  // True when the conversion has ended within `milliseconds`.
  bool EndsWithin(int milliseconds) { return thread_->wait(QDeadlineTimer(milliseconds)); }

 private:
  QImage source_;
  QImage converted_;
  std::unique_ptr<QThread> thread_;
};

// While it lives, the toolkit's shared pool has at most `threads` threads.
class ScopedPoolThreads {
 public:
  explicit ScopedPoolThreads(int threads) : before_(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
  }
  ~ScopedPoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(before_); }
  ScopedPoolThreads(const ScopedPoolThreads&) = delete;
  ScopedPoolThreads& operator=(const ScopedPoolThreads&) = delete;

 private:
  int before_;
};

}  // namespace testsupport
