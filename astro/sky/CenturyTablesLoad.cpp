#include "astro/sky/CenturyTablesLoad.h"

#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/ephemeris/DamagedDataFile.h"
#include "astro/ephemeris/DamagedDataFiles.h"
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

// Waits for `load`; a data file whose reading ended it is named in the box of damaged files,
// and the table stays as the load found it.
void WaitNamingADamagedFile(WorkerLoad& load) {
  try {
    load.Wait();
  } catch (const DamagedDataFile& damaged) {
    ShowDamagedDataFiles({damaged.Path()});
  }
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

void WaitForSkyCenturies() { WaitNamingADamagedFile(SkyLoad()); }

void WaitForVoidMoonCenturies() { WaitNamingADamagedFile(VoidMoonLoad()); }
