#include "astro/atlas/AtlasLoading.h"

#include <atomic>

#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/CDataFileByteReader.h"
#include "core/WorkerLoad.h"

namespace {

void LoadOne(CSxArr* archive, const char* path, bool (*load)(CByteReader&)) {
  CDataFile file;
  file.SetArchive(archive);
  if (!file.Open(path)) return;
  CDataFileByteReader in(file);
  load(in);
  file.Close();
}

// The load on the worker, made only by the first start: the tables are made before it, so that
// they outlive its worker at exit.
WorkerLoad& Load() {
  static WorkerLoad load;
  return load;
}

std::atomic<bool> g_started{false};  // the load has been made

}  // namespace

void LoadAtlasFiles(CSxArr* archive) {
  AtlasDictionary().Free();
  AtlasZoneGroups().clear();
  AtlasRegions().clear();
  AtlasTowns().clear();
  LoadOne(archive, "ATLAS\\Towns.dic", LoadAtlasDictionary);
  LoadOne(archive, "ATLAS\\Corr.fil", LoadAtlasCorrections);
  LoadOne(archive, "ATLAS\\Regions.fil", LoadAtlasRegions);
  LoadOne(archive, "ATLAS\\Towns.fil", LoadAtlasTowns);
}

void StartLoadingAtlasFiles(CSxArr* archive) {
  WaitForAtlasFiles();
  AtlasDictionary();
  AtlasZoneGroups();
  AtlasRegions();
  AtlasTowns();
  WorkerLoad& load = Load();
  g_started.store(true, std::memory_order_release);
  // The first record window reads no atlas: the load runs on what its making leaves.
  load.Start([archive] { LoadAtlasFiles(archive); }, WorkerLoad::Priority::kBackground);
}

void WaitForAtlasFiles() {
  if (g_started.load(std::memory_order_acquire)) Load().Wait();
}
