#include "astro/sky/CenturyTablesLoad.h"

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/sky/SkyCenturies.h"
#include "core/WorkerLoad.h"

namespace {

// The one load of each table in the process.
WorkerLoad& SkyLoad() {
  static WorkerLoad load;
  return load;
}

WorkerLoad& VoidMoonLoad() {
  static WorkerLoad load;
  return load;
}

}  // namespace

void StartLoadingCenturyTables() {
  // The two loads share no table: each worker reaches only its own.
  VoidMoonLoad().Start([] { LoadVoidMoonCenturies(); });
  SkyLoad().Start([] { LoadSkyCenturies(); });
}

void WaitForCenturyTables() {
  WaitForSkyCenturies();
  WaitForVoidMoonCenturies();
}

void WaitForSkyCenturies() { SkyLoad().Wait(); }

void WaitForVoidMoonCenturies() { VoidMoonLoad().Wait(); }
