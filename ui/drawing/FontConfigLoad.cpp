#include "ui/drawing/FontConfigLoad.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace {

// The one load of the process; its thread is joined by the first waiter, or at exit.
struct ConfigLoad {
  std::mutex lock;
  std::jthread worker;  // guarded by lock
  bool started = false;  // guarded by lock
};

ConfigLoad& Load() {
  static ConfigLoad load;
  return load;
}

}  // namespace

void StartLoadingFontConfig() {
  ConfigLoad& load = Load();
  std::lock_guard guard(load.lock);
  if (load.started) return;
  load.started = true;
  // The toolkit's own FcInit later finds the configuration made.
  load.worker = std::jthread([] { FcInit(); });
}

void WaitForFontConfig() {
  ConfigLoad& load = Load();
  std::lock_guard guard(load.lock);
  if (load.worker.joinable()) load.worker.join();
}
