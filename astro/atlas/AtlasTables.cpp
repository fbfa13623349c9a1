/*
 * Hands out the four global atlas tables, each a static local made on the first call, and fills
 * region and town names from the dictionary on demand.
 */
#include "astro/atlas/AtlasTables.h"

#include "astro/atlas/AtlasLoading.h"

CWordDict& AtlasDictionary() {
  WaitForAtlasFiles();
  static CWordDict dictionary;
  return dictionary;
}

std::vector<CZoneCorrGroup>& AtlasZoneGroups() {
  WaitForAtlasFiles();
  static std::vector<CZoneCorrGroup> groups;
  return groups;
}

std::vector<CAtlasRegion>& AtlasRegions() {
  WaitForAtlasFiles();
  static std::vector<CAtlasRegion> regions;
  return regions;
}

std::vector<CAtlasTown>& AtlasTowns() {
  WaitForAtlasFiles();
  static std::vector<CAtlasTown> towns;
  return towns;
}

const std::u16string& AtlasName(std::u16string& name, uint32_t index) {
  // A word that comes back empty is looked up again at the next call.
  if (name.empty()) name = std::u16string(AtlasDictionary().GetWord(index));
  return name;
}
