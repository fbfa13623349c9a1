#include "core/WorkerLoad.h"

#include <utility>

namespace {

thread_local const WorkerLoad* t_ownLoad = nullptr;  // the load this thread is the worker of

}  // namespace

void WorkerLoad::Start(std::function<void()> work) {
  std::lock_guard guard(lock_);
  if (running_.load()) return;
  running_.store(true, std::memory_order_release);
  worker_ = std::jthread([this, work = std::move(work)] {
    t_ownLoad = this;
    work();
  });
}

void WorkerLoad::Wait() {
  if (t_ownLoad == this || !running_.load(std::memory_order_acquire)) return;
  std::lock_guard guard(lock_);
  if (worker_.joinable()) worker_.join();
  running_.store(false, std::memory_order_release);
}
