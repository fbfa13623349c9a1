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
  Load().StartOnce([] { FcInit(); });
}

void WaitForFontConfig() { Load().Wait(); }
