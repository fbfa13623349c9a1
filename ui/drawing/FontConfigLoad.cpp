#include "ui/drawing/FontConfigLoad.h"

#include <fontconfig/fontconfig.h>

#include "core/WorkerLoad.h"

namespace {

// The one load of the process.
WorkerLoad& Load() {
  static WorkerLoad load;
  return load;
}

}  // namespace

void StartLoadingFontConfig() {
  // The toolkit's own FcInit later finds the configuration made.
  static const bool started = [] {
    Load().Start([] { FcInit(); });
    return true;
  }();
  static_cast<void>(started);
}

void WaitForFontConfig() { Load().Wait(); }
