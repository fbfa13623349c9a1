#include "support/BenchArchive.h"

#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "platform/KnownFolders.h"

bool SetUpFromTheArchive(benchmark::State& state) {
  static const bool ready = [] {
    if (CSxArr::Instance().Open(ModuleFilePath()) != CSxArr::kOk) return false;
    platform::SetProgramFolder(u"/nonexistent/");
    SetUpEphemerisFiles();
    return LoadSkyCenturies();
  }();
  if (!ready) state.SkipWithError("this program is not packed with the ephemeris and tables");
  return ready;
}
