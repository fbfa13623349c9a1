#include "core/WorkerLoad.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

thread_local const WorkerLoad* t_ownLoad = nullptr;  // the load this thread is the worker of

// Raises the calling thread's niceness (which it took from the thread that made it) by 10.
void LowerThisThreadsPriority() {
  const auto thread = static_cast<id_t>(::gettid());
  errno = 0;
  const int niceness = ::getpriority(PRIO_PROCESS, thread);
  if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(niceness + 10, 19));
}

}  // namespace

void WorkerLoad::Start(std::function<void()> work, Priority priority) {
  std::lock_guard guard(lock_);
  if (running_.load()) return;
  running_.store(true, std::memory_order_release);
  worker_ = std::jthread([this, priority, work = std::move(work)] {
    t_ownLoad = this;
    if (priority == Priority::kBackground) LowerThisThreadsPriority();
    try {
      work();
    } catch (...) {
      failure_ = std::current_exception();
    }
  });
}

void WorkerLoad::StartOnce(std::function<void()> work, Priority priority) {
  std::call_once(startedOnce_, [&] { Start(std::move(work), priority); });
}

void WorkerLoad::Wait() {
  if (t_ownLoad == this || !running_.load(std::memory_order_acquire)) return;
  std::exception_ptr failure;
  {
    std::lock_guard guard(lock_);
    if (worker_.joinable()) {
      worker_.join();
      failure = std::exchange(failure_, nullptr);
    }
    running_.store(false, std::memory_order_release);
  }
  if (failure) std::rethrow_exception(failure);
}
