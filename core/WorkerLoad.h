#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A load that runs on a worker thread while the program goes on; its first waiter joins the
// worker (or the destructor does, at exit). A wait on the worker itself returns at once, so the
// load may call code that waits for it. An exception that ends the load is kept for the first
// waiter.
class WorkerLoad {
 public:
  // How the worker competes for the processor with the program's other threads.
  enum class Priority {
    kNormal,
    kBackground,  // a niceness 10 above the caller's: it runs on what the others leave
  };
  // Starts `work` on a worker thread; nothing when a load already runs.
  void Start(std::function<void()> work, Priority priority = Priority::kNormal);
  // Starts `work` as Start does at the first StartOnce of this load only; later calls do
  // nothing, even once it has ended, and a concurrent one returns when it has started.
  void StartOnce(std::function<void()> work, Priority priority = Priority::kNormal);
  // Waits until a started load has ended; returns at once when none runs and on the worker.
  // The exception that ended the load is thrown to the waiter that joined it, the first.
  void Wait();

 private:
  std::once_flag startedOnce_;
  std::mutex lock_;
  std::jthread worker_;               // guarded by lock_
  std::exception_ptr failure_;        // what ended the load; written by the worker before it ends
  std::atomic<bool> running_{false};  // a started load not yet joined
};
