#include "astro/atlas/AtlasTables.h"

CWordDict& AtlasDictionary() {
  static CWordDict dictionary;
  return dictionary;
}

std::vector<CZoneCorrGroup>& AtlasZoneGroups() {
  static std::vector<CZoneCorrGroup> groups;
  return groups;
}

std::vector<CAtlasRegion>& AtlasRegions() {
  static std::vector<CAtlasRegion> regions;
  return regions;
}

std::vector<CAtlasTown>& AtlasTowns() {
  static std::vector<CAtlasTown> towns;
  return towns;
}

const std::u16string& AtlasName(std::u16string& name, uint32_t index) {
  if (name.empty()) name = std::u16string(AtlasDictionary().GetWord(index));
  return name;
}
