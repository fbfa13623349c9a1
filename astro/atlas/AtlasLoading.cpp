#include "astro/atlas/AtlasLoading.h"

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
