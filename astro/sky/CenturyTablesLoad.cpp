#include "astro/sky/CenturyTablesLoad.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/sky/SkyCenturies.h"

namespace {

// The one load of the process; its thread is joined by the first waiter, or at exit.
struct TablesLoad {
  std::mutex lock;
  std::jthread worker;               // guarded by lock
  std::atomic<bool> running{false};  // a started load not yet joined
};

TablesLoad& Load() {
  static TablesLoad load;
  return load;
}

thread_local bool t_loading = false;  // this thread is the worker

}  // namespace

void StartLoadingCenturyTables() {
  TablesLoad& load = Load();
  std::lock_guard guard(load.lock);
  if (load.running.load()) return;
  load.running.store(true);
  load.worker = std::jthread([] {
    t_loading = true;
    LoadSkyCenturies();
    LoadVoidMoonCenturies();
  });
}

void WaitForCenturyTables() {
  TablesLoad& load = Load();
  if (t_loading || !load.running.load(std::memory_order_acquire)) return;
  std::lock_guard guard(load.lock);
  if (load.worker.joinable()) load.worker.join();
  load.running.store(false, std::memory_order_release);
}
