#include "astro/sky/CenturyTablesLoad.h"

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/sky/SkyCenturies.h"
#include "core/WorkerLoad.h"

namespace {

// The one load of the process.
WorkerLoad& Load() {
  static WorkerLoad load;
  return load;
}

}  // namespace

void StartLoadingCenturyTables() {
  Load().Start([] {
    LoadSkyCenturies();
    LoadVoidMoonCenturies();
  });
}

void WaitForCenturyTables() { Load().Wait(); }
