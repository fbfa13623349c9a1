#include "astro/atlas/AtlasLoading.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "astro/atlas/AtlasFiles.h"
#include "astro/atlas/AtlasTables.h"
#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/CDataFileByteReader.h"

namespace {

void LoadOne(CSxArr* archive, const char* path, bool (*load)(CByteReader&)) {
  CDataFile file;
  file.SetArchive(archive);
  if (!file.Open(path)) return;
  CDataFileByteReader in(file);
  load(in);
  file.Close();
}

// The load on the worker; its thread is joined by the first waiter, or at exit.
struct AtlasLoad {
  std::mutex lock;
  std::jthread worker;  // guarded by lock
};

AtlasLoad& Load() {
  static AtlasLoad load;
  return load;
}

std::atomic<bool> g_running{false};  // a started load not yet joined
thread_local bool t_loading = false;  // this thread is the worker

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
  // The tables are made before the load's state, so that they outlive its worker at exit.
  AtlasDictionary();
  AtlasZoneGroups();
  AtlasRegions();
  AtlasTowns();
  AtlasLoad& load = Load();
  std::lock_guard guard(load.lock);
  g_running.store(true, std::memory_order_release);
  load.worker = std::jthread([archive] {
    t_loading = true;
    LoadAtlasFiles(archive);
  });
}

void WaitForAtlasFiles() {
  if (t_loading || !g_running.load(std::memory_order_acquire)) return;
  AtlasLoad& load = Load();
  std::lock_guard guard(load.lock);
  if (load.worker.joinable()) load.worker.join();
  g_running.store(false, std::memory_order_release);
}
